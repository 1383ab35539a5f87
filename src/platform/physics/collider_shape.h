#pragma once
#include <glm/glm.hpp>
#include <vector>

namespace platform {

enum class ColliderShapeType { Box, Sphere, Capsule, ConvexHull };

/// What a collider looks like to the physics, in its object's local space before scaling
/// (metres). The world scales it by the object's lossy scale when it builds the Bullet shape.
struct ColliderShape {
  ColliderShapeType type = ColliderShapeType::Box;
  glm::vec3 center{0};
  glm::vec3 size{1};              ///< box edge lengths
  float radius = 0.5f;            ///< sphere and capsule
  float height = 2;               ///< capsule, end to end (caps included)
  int direction = 1;              ///< capsule axis: 0 X, 1 Y, 2 Z
  std::vector<glm::vec3> points;  ///< convex hull corners

  bool operator==(const ColliderShape&) const = default;
};

}  // namespace platform
