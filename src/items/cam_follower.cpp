/*
 * Each frame, moves its object a fixed share of the way to the player, then turns it towards the
 * planet from the new position.
 */
#include "items/cam_follower.h"

namespace velloran {

void CamFollower::Update() {
  if (player) {
    const glm::vec3 here = transform().position();
    // With the player standing 10 m away, the step is 0.1 m and the next 0.099 m, so the motion
    // slows as the gap closes.
    transform().SetPosition(here + (player->transform().position() - here) * kFollow);
  }
  if (planet) transform().LookAt(planet->transform().position());
}

void CamFollower::Fields(platform::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("player", player);
  v.Field("planet", planet);
}

}  // namespace velloran
