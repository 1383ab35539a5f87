/*
 * Turns the release of the pointer into a walking order. Update casts a ray from the main camera
 * through the release point, puts the marker on the spot hit and passes the marker's position to
 * the walker. The marker and the walker are each optional, but the walker gets a new goal only
 * when there is a marker.
 */
#include "items/cam.h"

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"

namespace velloran {

void Cam::Update() {
  auto* input = engine().GetSubsystem<platform::Input>();
  if (!input || !input->pointer().up) return;
  platform::Camera* camera = platform::Camera::main(scene());
  auto* physics = engine().GetSubsystem<platform::PhysicsWorld>();
  if (!camera || !physics) return;
  const auto found =
      physics->Raycast(camera->ScreenPointToRay(input->pointer().position),
                       std::numeric_limits<float>::infinity(), static_cast<unsigned>(mask));
  // A miss leaves the marker, the walker and the last stored hit as they were.
  if (!found) return;
  hit = *found;
  if (target) {
    target->transform().SetPosition(hit.point);
    target->SetActive(true);
  }
  if (player) {
    if (target) player->GetTarget(target->transform().position());
    player->onPlace = false;
  }
}

void Cam::Fields(platform::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("target", target);
  v.Field("mask", mask);
  v.Field("player", player);
}

}  // namespace velloran
