/*
 * Applies an attractor's force to a body and turns the body's up axis away from the centre, a step
 * per call.
 */
#include "items/gravity_attractor.h"

#include "items/motion_math.h"
#include "platform/core/game_object.h"
#include "platform/physics/rigidbody.h"
#include "platform/time/clock.h"

namespace velloran {

void GravityAttractor::Attract(platform::Transform& body) {
  const glm::vec3 offset = body.position() - transform().position();
  // At the centre itself no outward direction exists, and normalizing would give NaN.
  if (glm::dot(offset, offset) < 1e-12f) return;
  const glm::vec3 direction = glm::normalize(offset);
  if (auto* rigidbody = body.gameObject().GetComponent<platform::Rigidbody>())
    rigidbody->AddForce(direction * gravity);
  const glm::quat current = body.rotation();
  // The shortest rotation from the current up to the outward direction, applied on top of the
  // present one, so the heading is disturbed as little as possible.
  const glm::quat goal = glm::quat(body.up(), direction) * current;
  body.SetRotation(glm::slerp(current, goal, TurnFactor(clock().deltaTime, kTurnRate)));
}

void GravityAttractor::Fields(platform::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("gravity", gravity);
}

}  // namespace velloran
