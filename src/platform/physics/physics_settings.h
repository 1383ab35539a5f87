#pragma once
#include <glm/glm.hpp>

namespace platform {

/// Tuning of the simulation, fixed when the world is created. The defaults keep piles of items
/// still until they are touched.
struct PhysicsSettings {
  glm::vec3 gravity{0, -9.81f, 0};  ///< m/s²
  int solverIterations = 20;
  /// A body slower than both thresholds for a second falls asleep (m/s, rad/s).
  float linearSleepThreshold = 0.12f;
  float angularSleepThreshold = 0.15f;
};

}  // namespace platform
