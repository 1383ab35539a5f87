/*
 * Compares each renderer's present visibility with its stored isVisible_ flag and reports the
 * differences. A pass snapshots the camera frustums, collects the renderers, settles the flags,
 * and then runs the callbacks from a list of changes.
 */
#include "platform/render/visibility_system.h"

#include <array>
#include <glm/glm.hpp>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"

namespace platform {

namespace {

struct View {
  std::array<glm::vec4, 6> planes;
  unsigned mask;
};

void Notify(GameObject& go, bool visible) {
  if (!go.activeInHierarchy()) return;
  // A copy: a callback may add or remove components.
  for (auto& c : std::vector(go.components())) {
    auto* b = dynamic_cast<Behaviour*>(c.get());
    // Checked per component at call time, because an earlier callback in this loop may have
    // disabled or destroyed this one.
    if (!b || b->destroyQueued() || !b->isActiveAndEnabled()) continue;
    if (visible) {
      b->OnBecameVisible();
    } else {
      b->OnBecameInvisible();
    }
  }
}

}  // namespace

void VisibilitySystem::Refresh() {
  Scene& scene = engine_.scene();
  std::vector<View> views;
  for (Camera* camera : Camera::allCameras(scene))
    views.push_back({camera->frustumPlanes(), camera->cullingMask});

  std::vector<Ref<Renderer>> renderers;
  scene.ForEachBehaviour([&](Behaviour& b) {
    if (auto* r = dynamic_cast<Renderer*>(&b)) renderers.emplace_back(r);
  });

  // Decide every state first, then tell: callbacks may move or switch off other renderers, and
  // those changes belong to the next pass.
  std::vector<std::pair<Ref<Renderer>, bool>> changes;
  for (auto& ref : renderers) {
    Renderer& r = *ref;
    bool seen = false;
    glm::vec3 min, max;
    if (r.isActiveAndEnabled() && !r.destroyQueued() && r.GetWorldBounds(min, max)) {
      // Layer 3 gives bit 8, so a camera's mask must contain 8 for it to see this renderer.
      const unsigned bit = 1u << r.gameObject().layer();
      for (const View& view : views) {
        if ((view.mask & bit) && Camera::BoundsInPlanes(view.planes, min, max)) {
          seen = true;
          break;
        }
      }
    }
    if (seen == r.isVisible_) continue;
    // The flag is stored even when nobody is told below, so an object deactivated while seen gets
    // OnBecameVisible again once it returns to view.
    r.isVisible_ = seen;
    if (r.gameObject().activeInHierarchy() && !r.destroyQueued() && !r.gameObject().destroyQueued())
      changes.emplace_back(ref, seen);
  }
  for (auto& [ref, seen] : changes) {
    // An earlier callback may have destroyed this renderer, so the Ref is tested before use.
    if (ref) Notify(ref->gameObject(), seen);
  }
}

}  // namespace platform
