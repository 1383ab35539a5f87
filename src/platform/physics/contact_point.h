#pragma once
#include <glm/glm.hpp>

namespace platform {

class Collider;

/// One point where two colliders touch, as seen by the receiving side.
struct ContactPoint {
  glm::vec3 point{0};    ///< world position, metres (between the two surfaces)
  glm::vec3 normal{0};   ///< unit world normal pointing from the other collider towards this one
  float separation = 0;  ///< distance between the surfaces, metres (negative when overlapping)
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

}  // namespace platform
