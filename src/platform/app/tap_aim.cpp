/*
 * Finds a window point where a simulated tap would reach a given object, or explains why there is
 * none. Objects with a RectTransform are judged at the centre of their rect by the event system's
 * hits. Others are sampled: points inside their colliders' bounds are projected through the main
 * camera, and the first whose ray hits the object and that lies clear of the interface is
 * returned. Nothing is stored between calls, and the failure text is filled in just before an
 * empty result is returned.
 */
#include "platform/app/tap_aim.h"

#include <algorithm>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace platform {

namespace {

// The samples sit at 1/6 to 5/6 of each axis, 125 per collider: bounds from 0 to 6 give 1, 2, 3, 4
// and 5. None lies on a face of the box, where a ray could easily miss the shape.
constexpr int kLattice = 5;  ///< sample points per axis of a collider's bounds

bool OnWindow(const Engine& engine, glm::vec2 p) {
  return p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(engine.screen().width) &&
         p.y < static_cast<float>(engine.screen().height);
}

// The rect is x, y, width, height. The far edges are excluded, so two adjacent rects never both
// claim a point: with x 0 and width 100, 99.5 is inside and 100 is not.
bool InRect(const glm::vec4& rect, glm::vec2 p) {
  return p.x >= rect.x && p.y >= rect.y && p.x < rect.x + rect.z && p.y < rect.y + rect.w;
}

bool TakesTouches(const GameObject& object) {
  for (Graphic* g : object.GetComponentsInChildren<Graphic>()) {
    if (g->raycastTarget && g->enabled()) return true;
  }
  return false;
}

// Walks up the parents from go; a null go gives false.
bool IsSelfOrBelow(const GameObject* go, const GameObject& object) {
  for (; go; go = go->parent()) {
    if (go == &object) return true;
  }
  return false;
}

/// The colliders to aim at and the body a hit must belong to (null for static scenery).
std::vector<Collider*> AimColliders(const GameObject& object, Rigidbody*& body) {
  // Comparing against this body leaves out child colliders that belong to another body. For static
  // scenery body is null, and the same test keeps just the colliders attached to none.
  body = object.GetComponentInParent<Rigidbody>();
  std::vector<Collider*> own;
  for (Collider* c : object.GetComponentsInChildren<Collider>()) {
    if (c->attachedRigidbody() == body) own.push_back(c);
  }
  if (!own.empty() || !body) return own;
  // A part of a body without a shape of its own: the body's shapes stand for it.
  std::vector<Collider*> parts;
  for (Collider* c : body->gameObject().GetComponentsInChildren<Collider>()) {
    if (c->attachedRigidbody() == body) parts.push_back(c);
  }
  return parts;
}

}  // namespace

std::optional<glm::vec2> AimTap(Engine& engine, const GameObject& object, std::string& whyNot) {
  if (auto* rect = object.GetComponent<RectTransform>()) {
    const glm::vec2 centre = rect->ScreenCenter();
    if (!OnWindow(engine, centre)) {
      whyNot = "the centre of its rect is off screen";
      return std::nullopt;
    }
    // A widget that takes touches must be the one a touch at its centre reaches; a bare
    // container is tapped wherever it is, as before.
    auto* events = engine.GetSubsystem<EventSystem>();
    // Without an event system, or without a graphic that takes touches, coverage is not checked
    // and the centre is accepted as it is.
    if (!events || !TakesTouches(object)) return centre;
    const auto hits = events->RaycastAll(centre);
    if (hits.empty()) {
      whyNot = "it takes no touches there (hidden or faded out)";
      return std::nullopt;
    }
    // Only the first hit counts, since that is what the touch lands on. A child of the object is
    // accepted too, such as the label on a button.
    if (!IsSelfOrBelow(hits.front().gameObject, object)) {
      whyNot = "'" + hits.front().gameObject->name + "' covers it";
      return std::nullopt;
    }
    return centre;
  }
  Camera* camera = Camera::main(engine.scene());
  if (!camera) {
    whyNot = "no camera draws the 3D world";
    return std::nullopt;
  }
  const glm::vec4 view = camera->pixelRect();
  // Writes the projected point even when it returns false, so callers use it only after a true
  // result. A depth of zero or less means the point is not in front of the camera.
  auto visible = [&](const glm::vec3& world, glm::vec2& screen) {
    const glm::vec3 p = camera->WorldToScreenPoint(world);
    screen = glm::vec2(p.x, p.y);
    return p.z > 0 && InRect(view, screen) && OnWindow(engine, screen);
  };

  Rigidbody* body = nullptr;
  const std::vector<Collider*> colliders = AimColliders(object, body);
  PhysicsWorld* world = engine.GetSubsystem<PhysicsWorld>();
  // With no shape to hit or no physics to ask, the pivot is all there is to aim at; it only has to
  // be on screen and is not tested for cover.
  if (colliders.empty() || !world) {
    glm::vec2 screen;
    if (!visible(object.transform().position(), screen)) {
      whyNot = "it is off screen";
      return std::nullopt;
    }
    return screen;
  }

  auto* events = engine.GetSubsystem<EventSystem>();
  int onScreen = 0, underUi = 0;
  for (Collider* collider : colliders) {
    glm::vec3 lo, hi;
    if (!collider->GetWorldBounds(lo, hi)) continue;
    std::vector<glm::vec3> samples;
    for (int i = 1; i <= kLattice; ++i)
      for (int j = 1; j <= kLattice; ++j)
        for (int k = 1; k <= kLattice; ++k)
          samples.push_back(lo + (hi - lo) * glm::vec3(i, j, k) / float(kLattice + 1));
    const glm::vec3 mid = (lo + hi) * 0.5f;
    // Many samples lie equally far from the middle. The stable sort keeps those in lattice order,
    // so the chosen point is the same on every run.
    std::stable_sort(samples.begin(), samples.end(), [&](const glm::vec3& a, const glm::vec3& b) {
      return glm::length(a - mid) < glm::length(b - mid);
    });
    for (const glm::vec3& sample : samples) {
      glm::vec2 screen;
      if (!visible(sample, screen)) continue;
      ++onScreen;
      // The same ray a real tap casts (the pointer raycaster's), so a hit here is a hit there.
      const auto hit = world->Raycast(camera->ScreenPointToRay(screen), camera->farClipPlane,
                                      camera->cullingMask, true);
      if (!hit || !hit->collider) continue;
      // A hit on any collider of the body counts, even one that was not sampled. Static scenery
      // has no body to compare, so the collider itself must be in the list.
      const bool ours =
          body ? hit->collider->attachedRigidbody() == body
               : std::find(colliders.begin(), colliders.end(), hit->collider) != colliders.end();
      if (!ours) continue;
      if (events && events->IsPointerOverUI(screen)) {
        ++underUi;
        continue;
      }
      return screen;
    }
  }
  // The counts run over all colliders. With 40 samples on screen, 37 blocked by other objects and
  // 3 hitting the object under a graphic, the interface is named as the cause, because those 3
  // would otherwise have worked.
  if (onScreen == 0) {
    whyNot = "it is off screen";
  } else if (underUi > 0) {
    whyNot = "the interface covers every point where it can be seen";
  } else {
    whyNot = "other objects cover it";
  }
  return std::nullopt;
}

}  // namespace platform
