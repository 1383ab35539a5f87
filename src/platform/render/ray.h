#pragma once
#include <glm/glm.hpp>

namespace platform {

/// A half-line in world space: `origin` in metres, `direction` a unit vector. Cameras make them
/// from screen points; physics casts them.
struct Ray {
  glm::vec3 origin{0};
  glm::vec3 direction{0, 0, 1};

  /// The point `distance` metres along the ray.
  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace platform
