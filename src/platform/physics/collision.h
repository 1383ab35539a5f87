#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "platform/physics/contact_point.h"

namespace platform {

class Collider;
class GameObject;
class Rigidbody;

/// What OnCollisionEnter receives: the other side of a contact that began in the last step.
/// The pointers are valid for the duration of the callback.
class Collision {
 public:
  /// The other collider.
  Collider* collider = nullptr;
  /// The other collider's body, or null for static scenery.
  Rigidbody* rigidbody = nullptr;
  /// The other body's object, or the other collider's object when it has no body.
  GameObject* gameObject = nullptr;
  /// Where the two touch, in the order the physics found them (at least one).
  std::vector<ContactPoint> contacts;
  /// The other side's velocity minus this side's, just before the step in which they met, m/s.
  glm::vec3 relativeVelocity{0};
};

}  // namespace platform
