/*
 * Carries a tap on a level item from its guards to the item's removal. An accepted tap is
 * announced through the item set, runs the kind's own action, then goes through the virtual
 * removal and effect steps. Star blasts enter by a separate path that shares the same shrink, list
 * removal and effect placement. Two flags keep the stages apart: `hasClick` bars a second tap,
 * `hasRemoved` marks a removal already under way.
 */
#include "items/game_item.h"

#include <algorithm>
#include <cmath>

#include "game/game_control.h"
#include "items/game_item_root.h"
#include "items/item_removal.h"
#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/tween/tween.h"
#include "platform/ui/event_system.h"
#include "ui/audio_manager.h"

namespace velloran {

using platform::GameObject;
using platform::Log;

void GameItem::OnPointerDown() {
  GameItemRoot* root = GameItemRoot::Instance.get();
  if (!root || !root->hasReady) return;
  GameControl* control = GameControl::Instance.get();
  if (!control || !control->isGaming || control->stopGameItemTouch) return;
  if (IsPointerOverUI()) {
    Log::Debug("点击到UI");
    return;
  }
  if (hasClick || GameControl::IsPause()) return;

  hasClick = true;
  // Set before the signal fires, because listeners such as a clock read `clickItem` to copy the
  // item while it still has its body.
  root->clickItem = &gameObject();
  root->onClickGameItem.Invoke();
  if (onClick) onClick();
  DestroySelf();
  SetItemClickEffect();
}

void GameItem::DestroySelf() {
  RemoveBodyAndShrink(kShrinkSeconds);
  GameControl* control = GameControl::Instance.get();
  // Uncounted kinds, such as bombs, skip both the list and the counter here.
  if (hasAddGameItemCount) {
    LeaveItemSet();
    if (control) control->clickItemCount += 1;
  }
  if (control) control->RefreshGameItemCountText();
  if (AudioManager::Instance) AudioManager::Instance->PlayClickItemSound();
  SetItemDestroyEffect();
}

void GameItem::DoStarEffect() {
  // `RemoveBodyAndShrink` sets this flag, so two blasts in one step raise the counter by one, not
  // two.
  if (hasRemoved) return;
  RemoveBodyAndShrink(kShrinkSeconds);
  // A blast counts whatever it takes, bombs included.
  LeaveItemSet();
  if (GameControl* control = GameControl::Instance.get()) {
    control->clickItemCount += 1;
    control->RefreshGameItemCountText();
  }
  SetItemDestroyEffect();
}

void GameItem::PulseHint() {
  for (platform::MeshRenderer* renderer :
       gameObject().GetComponentsInChildren<platform::MeshRenderer>()) {
    platform::Ref<platform::MeshRenderer> lit(renderer);
    // The resting glow is read at the start of each pulse, so a pulse must end before the next
    // begins; the cat's watch leaves 2 s between pulses of 0.8 s.
    const float base = renderer->emission;
    platform::Tween::Value(*renderer, 0, 1, kHintSeconds,
                           [lit, base](float t) {
                             // Half a sine wave: base at t = 0, base + 1 at t = 0.5, back to about
                             // base at t = 1.
                             if (lit) lit->emission = base + std::sin(t * 3.14159265f);
                           })
        .Ease(platform::Ease::Linear)
        .OnComplete([lit, base] {
          // Rounded pi leaves a tiny remainder at t = 1; this restores the exact value.
          if (lit) lit->emission = base;
        });
  }
}

void GameItem::ResetData() {
  // `hasRemoved` stays as it is, so an item already on its way out still refuses taps.
  hasClick = false;
  if (auto* body = gameObject().GetComponent<platform::Rigidbody>()) {
    body->SetVelocity(glm::vec3(0));
    body->SetAngularVelocity(glm::vec3(0));
  }
}

void GameItem::SetItemDestroyEffect() {
  if (GameControl* control = GameControl::Instance.get()) PlaceEffect(control->ItemDestroyEffect);
}

void GameItem::SetItemClickEffect() {
  if (GameControl* control = GameControl::Instance.get()) PlaceEffect(control->ItemClickEffect);
}

void GameItem::RemoveBodyAndShrink(float seconds, bool unscaled) {
  hasRemoved = true;
  // The qualifier is needed: unqualified, the name would find this member instead of the shared
  // function.
  velloran::RemoveBodyAndShrink(gameObject(), seconds, unscaled);
}

void GameItem::LeaveItemSet() {
  if (GameItemRoot* root = GameItemRoot::Instance.get()) {
    std::erase_if(root->gameItems,
                  [this](const platform::Ref<GameItem>& item) { return item.get() == this; });
  }
}

void GameItem::PlaceEffect(const std::string& asset) {
  if (asset.empty()) return;
  GameControl* control = GameControl::Instance.get();
  if (!control || !control->itemPosition) return;
  auto prefab = engine().assets().Load(asset);
  // Parented to `itemPosition`, not the holder, which is shrinking and about to be destroyed.
  GameObject* effect = prefab ? scene().Instantiate(*prefab, control->itemPosition.get()) : nullptr;
  if (!effect) {
    Log::Warning("GameItem: effect '", asset, "' could not be built; none shown");
    return;
  }
  effect->transform().SetPosition(transform().position());
  effect->transform().SetRotation(glm::quat(1, 0, 0, 0));
}

bool GameItem::IsPointerOverUI() {
  auto* input = engine().GetSubsystem<platform::Input>();
  // Only the press itself is tested: phones test the first touch in its began phase, desktops
  // the frame the primary button went down.
  if (!input || !input->pointer().down) return false;
  return IsPointerOverUI(input->pointer().position);
}

bool GameItem::IsPointerOverUI(glm::vec2 screenPoint) {
  auto* events = engine().GetSubsystem<platform::EventSystem>();
  return events && events->IsPointerOverUI(screenPoint);
}

void GameItem::Fields(platform::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("hasClick", hasClick);
  v.Field("hasAddGameItemCount", hasAddGameItemCount);
}

}  // namespace velloran
