#pragma once
#include <glm/glm.hpp>

namespace platform {

class Collider;
class GameObject;
class Rigidbody;

/// The nearest thing a ray met. The pointers are valid until the next change to the scene.
struct RaycastHit {
  glm::vec3 point{0};   ///< world, metres
  glm::vec3 normal{0};  ///< unit world surface normal at the point
  float distance = 0;   ///< metres from the ray's origin
  Collider* collider = nullptr;
  /// The collider's body, or null for static scenery.
  Rigidbody* rigidbody = nullptr;
  /// The body's object, or the collider's object when it has no body.
  GameObject* gameObject = nullptr;
};

}  // namespace platform
