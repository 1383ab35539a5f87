/*
 * Turns a pointer press into OnPointerDown calls on a single scene object. ProcessInput casts one
 * ray through the pointer, and when that finds no object taking taps, NearTarget probes rings of
 * further rays around it. Deliver then calls the behaviours of whichever object was chosen.
 * Subsystems and camera are looked up afresh on each press, and a missing one ends the pick
 * quietly.
 */
#include "platform/physics/pointer_raycaster.h"

#include <cmath>
#include <exception>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"

namespace platform {

namespace {

constexpr float kReferenceWidth = 720;
/// Rings of rays around the pointer, inner to outer, and the rays on each: spaced so that
/// something a few pixels across is not missed between two rays of the outer ring.
constexpr int kRings = 4;
constexpr int kRaysOnOuterRing = 32;

bool TakesTaps(const GameObject& go) {
  for (const auto& c : go.components()) {
    const auto* b = dynamic_cast<const Behaviour*>(c.get());
    if (b && !b->destroyQueued() && b->isActiveAndEnabled() && b->TakesTaps()) return true;
  }
  return false;
}

void Deliver(GameObject& target) {
  // Walks a copy, so a handler that adds or removes components cannot invalidate the loop. The
  // state checks run per behaviour because an earlier handler may have disabled or destroyed a
  // later one.
  for (auto& c : std::vector(target.components())) {
    auto* b = dynamic_cast<Behaviour*>(c.get());
    if (!b || b->destroyQueued() || !b->isActiveAndEnabled()) continue;
    try {
      b->OnPointerDown();
    } catch (const std::exception& e) {
      Log::Error("OnPointerDown of '", target.name, "' threw: ", e.what());
    }
  }
}

}  // namespace

GameObject* PointerRaycaster::NearTarget(const Camera& camera, glm::vec2 pointer) const {
  PhysicsWorld* world = engine_.GetSubsystem<PhysicsWorld>();
  // Scales with the window: a near radius of 20 becomes 30 pixels at a width of 1080.
  const float radius = nearRadius_ * static_cast<float>(engine_.screen().width) / kReferenceWidth;
  if (!world || radius <= 0) return nullptr;
  GameObject* found = nullptr;
  for (int ring = 1; ring <= kRings; ++ring) {
    const float r = radius * static_cast<float>(ring) / kRings;
    // Gives 8, 16, 24 and 32 rays, keeping the spacing along every ring equal.
    const int rays = kRaysOnOuterRing * ring / kRings;
    for (int i = 0; i < rays; ++i) {
      // Odd rings are turned by half a step, so their rays do not line up with those of even
      // rings.
      const float angle = 6.2831853f * (static_cast<float>(i) + 0.5f * (ring % 2)) / rays;
      const glm::vec2 point = pointer + r * glm::vec2(std::cos(angle), std::sin(angle));
      const auto hit = world->Raycast(camera.ScreenPointToRay(point), camera.farClipPlane,
                                      camera.cullingMask, true);
      if (!hit || !TakesTaps(*hit->gameObject)) continue;
      if (found && found != hit->gameObject) return nullptr;  // two are that near: no guess
      found = hit->gameObject;
    }
  }
  return found;
}

void PointerRaycaster::ProcessInput() {
  Input* input = engine_.GetSubsystem<Input>();
  if (!input || !input->pointer().down || input->pointerTaken()) return;
  PhysicsWorld* world = engine_.GetSubsystem<PhysicsWorld>();
  Camera* camera = Camera::main(engine_.scene());
  if (!world || !camera) return;
  const glm::vec2 pointer = input->pointer().position;
  const auto hit = world->Raycast(camera->ScreenPointToRay(pointer), camera->farClipPlane,
                                  camera->cullingMask, true);
  GameObject* target = hit ? hit->gameObject : nullptr;
  // When NearTarget returns null, the directly hit object stays the target, and its behaviours are
  // still called.
  if (!target || !TakesTaps(*target)) {
    if (GameObject* near = NearTarget(*camera, pointer)) target = near;
  }
  if (target) Deliver(*target);
}

}  // namespace platform
