#pragma once
// Bullet shapes for collider descriptions, and geometry on them. Internal to the physics module.
#include <btBulletCollisionCommon.h>

#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>

#include "platform/physics/collider_shape.h"

namespace platform {

struct BuiltShape {
  std::unique_ptr<btCollisionShape> shape;
  /// The shape's origin in the collider object's (unscaled) frame, metres.
  btVector3 offset{0, 0, 0};
  /// Cubic metres; spreads a body's mass over its colliders.
  float volume = 0;
};

/// The Bullet shape of `desc` with the object's `scale` baked in. Nothing for shapes too small
/// to simulate or with unusable settings; `why` then says what is wrong.
std::optional<BuiltShape> BuildColliderShape(const ColliderShape& desc, const glm::vec3& scale,
                                             std::string& why);

/// The point of `shape`, placed at `world`, nearest to `point`; `point` itself when inside.
btVector3 ClosestPointOnShape(const btCollisionShape& shape, const btTransform& world,
                              const btVector3& point);

}  // namespace platform
