/*
 * Moves a body forward at constant speed while turning it gradually towards `point`, so a change
 * of course is a curve. `onPlace` links the parts: GetTarget clears it, a touch of the stop layer
 * sets it, and Update reads it each frame.
 */
#include "items/gg_movement.h"

#include <cmath>

#include "items/motion_math.h"
#include "platform/core/game_object.h"
#include "platform/physics/collision.h"
#include "platform/time/clock.h"

namespace velloran {

void GGMovement::Start() {
  rigidbody = GetComponent<platform::Rigidbody>();
  animator = gameObject().GetComponentInChildren<platform::RunLook>();
}

void GGMovement::GetTarget(glm::vec3 tar) {
  const glm::vec3 here = transform().position();
  const glm::vec3 gap = glm::abs(here - tar);
  // All three axes must pass: with a radius of 0.5, a tap 3 m off in x and z but 0.2 m off in y
  // changes nothing.
  if (gap.x >= radiusNoClick && gap.z >= radiusNoClick && gap.y >= radiusNoClick) {
    target = tar;
    onPlace = false;
  }
}

void GGMovement::OnCollisionEnter(const platform::Collision& collision) {
  if (collision.gameObject && collision.gameObject->layer() == kStopLayer) onPlace = true;
}

void GGMovement::Update() {
  // Set before the early return, so the look also leaves its run when the walk ends.
  if (animator) animator->SetRun(!onPlace);
  if (onPlace || !rigidbody || !point) return;
  const float dt = clock().deltaTime;
  const glm::vec3 from = rigidbody->position();
  const glm::vec3 to = point->transform().position();
  // Normalizing a zero-length gap would give NaN; on the point itself the last direction is kept.
  if (glm::distance(from, to) > 1e-6f) direction = glm::normalize(to - from);
  rigidbody->MovePosition(from + transform().forward() * speed * dt);
  if (glm::dot(direction, direction) > 0) {
    // At rate 10 a 0.02 s frame covers 0.2 of the remaining turn; from 0.1 s up the factor is 1.
    transform().SetRotation(
        glm::slerp(transform().rotation(), LookRotation(direction), TurnFactor(dt, speedRotation)));
  }
}

void GGMovement::Fields(platform::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("speed", speed);
  v.Field("point", point);
  v.Field("radiusNoClick", radiusNoClick);
  v.Field("target", target);
  v.Field("speedRotation", speedRotation);
  v.Field("onPlace", onPlace);
}

}  // namespace velloran
