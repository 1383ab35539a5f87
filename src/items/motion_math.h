#pragma once
// Small rotation helpers shared by the motion helpers.
#include <algorithm>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace velloran {

/// A per-frame turn factor (frame time times a rate) held within [0, 1]: a slow frame finishes
/// the turn, it never turns past the goal.
inline float TurnFactor(float deltaTime, float rate) {
  return std::clamp(deltaTime * rate, 0.0f, 1.0f);
}

/// The rotation whose forward (+Z) is `direction` and whose up is as close to `up` as it can be.
inline glm::quat LookRotation(glm::vec3 direction, glm::vec3 up = {0, 1, 0}) {
  const glm::vec3 z = glm::normalize(direction);
  glm::vec3 x = glm::cross(up, z);
  if (glm::dot(x, x) < 1e-8f) x = glm::cross(glm::vec3(1, 0, 0), z);
  x = glm::normalize(x);
  const glm::vec3 y = glm::cross(z, x);
  return glm::quat_cast(glm::mat3(x, y, z));
}

}  // namespace velloran
