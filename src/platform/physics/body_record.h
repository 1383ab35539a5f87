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
class Transform;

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

  // What every step reads for every body, sleeping or not, kept together at the front.
  std::unique_ptr<btRigidBody> body;  ///< empty until built
  Rigidbody* rb = nullptr;
  const Transform* transform = nullptr;  ///< rb's, looked up once
  /// Change detection: the body transform's revision when last read or written.
  uint64_t revision = 0;
  bool dirty = true;      ///< the shape must be (re)built before the next step or query
  bool excluded = false;  ///< left out of the world until it is removed (queued destruction)
  bool activeBeforeStep = false;
  bool followBody = false;   ///< a kinematic MovePosition: the transform follows after the step
  bool movePending = false;  ///< movePosition or moveRotation is set
  bool collidersOffBody = false;  ///< some collider sits on a descendant (see layout)
  bool resting = false;           ///< slept through the last step, and since restFrom
  btVector3 velocityBeforeStep{0, 0, 0};

  /// The last run of steps that the body slept through from start to end (asleep before and
  /// after), by the world's step count: from restFrom on while `resting`, else restFrom to
  /// restTo. Bullet leaves its contacts alone during them.
  uint64_t restFrom = 0;
  uint64_t restTo = 0;
  bool RestedThrough(uint64_t from, uint64_t to) const {
    return restFrom <= from && (resting || restTo >= to);
  }

  /// Every collider that belongs to this body (solid and trigger), in no particular order.
  std::vector<Collider*> colliders;

  // Bullet objects; empty until built.
  std::vector<std::unique_ptr<btCollisionShape>> childShapes;
  std::unique_ptr<btCompoundShape> solidShape;
  std::unique_ptr<btCompoundShape> triggerShape;
  std::unique_ptr<btCollisionObject> trigger;  ///< follows the body; null without triggers
  CollisionHost solidHost;
  CollisionHost triggerHost;
  /// From the object's frame (its position and rotation) to the centre-of-mass frame.
  btTransform principal = btTransform::getIdentity();
  btTransform toObject = btTransform::getIdentity();  ///< principal's inverse
  /// Inertia of the shape for a mass of 1 kg, principal axes.
  btVector3 unitInertia{0.1f, 0.1f, 0.1f};

  // Change detection: what the transforms said when last read or written.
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
  bool sleepingAtRebuild = false;
  bool warnedMass = false;

  bool built() const { return body != nullptr; }
};

}  // namespace platform
