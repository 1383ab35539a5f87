#pragma once
// The Bullet side of one Rigidbody. Internal to the physics module.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "platform/physics/collision_host.h"

namespace platform {

class Collider;
class Rigidbody;

struct BodyRecord {
  /// Where a collider sits in its body's frame, and the transform revision it was read at.
  struct ChildLayout {
    Collider* collider = nullptr;
    bool onBodyObject = false;  ///< moves with the body's own transform, nothing to compare
    uint64_t revision = 0;
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1};
  };

  Rigidbody* rb = nullptr;
  /// Every collider that belongs to this body (solid and trigger), in no particular order.
  std::vector<Collider*> colliders;

  bool dirty = true;      ///< the shape must be (re)built before the next step or query
  bool excluded = false;  ///< left out of the world until it is removed (queued destruction)

  // Bullet objects; empty until built.
  std::vector<std::unique_ptr<btCollisionShape>> childShapes;
  std::unique_ptr<btCompoundShape> solidShape;
  std::unique_ptr<btCompoundShape> triggerShape;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCollisionObject> trigger;  ///< follows the body; null without triggers
  CollisionHost solidHost;
  CollisionHost triggerHost;
  /// From the object's frame (its position and rotation) to the centre-of-mass frame.
  btTransform principal = btTransform::getIdentity();
  btTransform toObject = btTransform::getIdentity();  ///< principal's inverse
  /// Inertia of the shape for a mass of 1 kg, principal axes.
  btVector3 unitInertia{0.1f, 0.1f, 0.1f};

  // Change detection: what the transforms said when last read or written.
  uint64_t revision = 0;
  glm::vec3 position{0};
  glm::quat rotation{1, 0, 0, 0};
  glm::vec3 lossyScale{1};
  std::vector<ChildLayout> layout;
  /// The parent's world-to-local placement, kept while the parent (by id) and its revision
  /// stay the same, so that writing a pose back costs no matrix inverse.
  uint64_t parentId = 0;
  uint64_t parentRevision = ~uint64_t{0};
  glm::mat4 parentToLocal{1};
  glm::quat parentInverseRotation{1, 0, 0, 0};

  // Per step.
  std::optional<glm::vec3> movePosition;
  std::optional<glm::quat> moveRotation;
  btVector3 velocityBeforeStep{0, 0, 0};
  bool activeBeforeStep = false;
  bool followBody = false;  ///< a kinematic MovePosition: the transform follows after the step
  bool sleepingAtRebuild = false;
  bool warnedMass = false;

  bool built() const { return body != nullptr; }
};

}  // namespace platform
