/*
 * Works out the CanvasGroup settings in force at an object by walking up through its parents on
 * each call, so a changed group counts at the next query. With no live group on the way, the alpha
 * is 1 and both flags are true.
 */
#include "platform/ui/canvas_group.h"

#include "platform/core/game_object.h"

namespace platform {

namespace {
// Calls `fn` for each live group from `go` upwards until one ignores its parents.
template <typename Fn>
void ForEachGroup(const GameObject& go, Fn&& fn) {
  for (const GameObject* g = &go; g; g = g->parent()) {
    bool stop = false;
    for (CanvasGroup* group : g->GetComponents<CanvasGroup>()) {
      if (!group->isActiveAndEnabled()) continue;
      fn(*group);
      // The walk stops only after the other groups on this object have been visited too, whatever
      // their order.
      stop = stop || group->ignoreParentGroups;
    }
    if (stop) return;
  }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject& go) {
  float a = 1;
  // Groups of 0.5 and 0.8 give 0.4; the product is not clamped.
  ForEachGroup(go, [&](const CanvasGroup& g) { a *= g.alpha; });
  return a;
}

bool CanvasGroup::EffectiveInteractable(const GameObject& go) {
  bool yes = true;
  ForEachGroup(go, [&](const CanvasGroup& g) { yes = yes && g.interactable; });
  return yes;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const GameObject& go) {
  bool yes = true;
  ForEachGroup(go, [&](const CanvasGroup& g) { yes = yes && g.blocksRaycasts; });
  return yes;
}

void CanvasGroup::Fields(FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("alpha", alpha);
  v.Field("interactable", interactable);
  v.Field("blocksRaycasts", blocksRaycasts);
  v.Field("ignoreParentGroups", ignoreParentGroups);
}

}  // namespace platform
