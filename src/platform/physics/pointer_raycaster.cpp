/*
 * Turns a press of the pointer into OnPointerDown calls on the object under it. The cheap input
 * checks come first, so the ray is cast only on a frame with an untaken press, and a missing
 * subsystem or camera simply ends the call.
 */
#include "platform/physics/pointer_raycaster.h"

#include <exception>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"

namespace platform {

void PointerRaycaster::ProcessInput() {
  Input* input = engine_.GetSubsystem<Input>();
  if (!input || !input->pointer().down || input->pointerTaken()) return;
  PhysicsWorld* world = engine_.GetSubsystem<PhysicsWorld>();
  Camera* camera = Camera::main(engine_.scene());
  if (!world || !camera) return;
  const Ray ray = camera->ScreenPointToRay(input->pointer().position);
  // The far clip plane bounds the ray's length.
  const auto hit = world->Raycast(ray, camera->farClipPlane, camera->cullingMask, true);
  if (!hit) return;
  GameObject& target = *hit->gameObject;
  for (auto& c : std::vector(target.components())) {
    auto* b = dynamic_cast<Behaviour*>(c.get());
    // Tested just before each call, so a behaviour that an earlier handler disabled or queued for
    // destruction is skipped.
    if (!b || b->destroyQueued() || !b->isActiveAndEnabled()) continue;
    try {
      b->OnPointerDown();
    } catch (const std::exception& e) {
      Log::Error("OnPointerDown of '", target.name, "' threw: ", e.what());
    }
  }
}

}  // namespace platform
