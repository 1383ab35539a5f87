#pragma once
// The Bullet side of one collider without a body. Internal to the physics module.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>

#include "platform/physics/collision_host.h"

namespace platform {

class Collider;

struct StaticRecord {
  Collider* collider = nullptr;
  bool dirty = true;
  bool excluded = false;

  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;
  CollisionHost host;
  /// The shape's origin in the collider object's frame (centre, hull centroid), metres.
  btVector3 offset{0, 0, 0};

  uint64_t revision = 0;
  glm::vec3 position{0};
  glm::quat rotation{1, 0, 0, 0};
  glm::vec3 scale{1};

  bool built() const { return object != nullptr; }
};

}  // namespace platform
