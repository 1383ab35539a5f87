#pragma once
// The Bullet side of PhysicsWorld: the dynamics world, one record per body and per static
// collider, and the bookkeeping that keeps them in step with the scene. Internal to the physics
// module; game code uses PhysicsWorld, Rigidbody and the colliders.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/physics/body_record.h"
#include "platform/physics/contact_tracker.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/static_record.h"

namespace platform {

class Collider;
class GameObject;
class Rigidbody;
class Scene;

class BulletWorld {
 public:
  BulletWorld(Scene& scene, const PhysicsSettings& settings);
  ~BulletWorld();
  BulletWorld(const BulletWorld&) = delete;
  BulletWorld& operator=(const BulletWorld&) = delete;

  // Membership, called by the components as they are enabled, disabled and moved.
  void AddBody(Rigidbody& rb);
  void RemoveBody(Rigidbody& rb);
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  /// The collider's object (or a parent) was moved under another parent.
  void ColliderMoved(Collider& collider);
  /// The collider's shape or trigger flag changed.
  void ColliderChanged(Collider& collider);
  /// The collider's friction or bounciness changed: its Bullet object takes the new values.
  void MaterialChanged(Collider& collider);

  /// Builds what is pending and brings every body in line with its transform. Before steps and
  /// queries; Rigidbody getters call it for their own body.
  void Sync();
  /// The record of `rb` with its Bullet body built and in line with the transform; null when
  /// the body is not in the world.
  BodyRecord* Ready(Rigidbody& rb);

  // Changes to a built body's settings (Rigidbody setters).
  void ApplyKinematic(BodyRecord& record);
  void ApplyMass(BodyRecord& record);
  void ApplyMotionSettings(BodyRecord& record);
  /// The body's friction and bounciness from its solid colliders; a body whose colliders differ
  /// asks Bullet for the per-contact material callback.
  void ApplyMaterials(BodyRecord& record);
  /// Places the body where its transform is, keeping or clearing the velocities.
  void Teleport(BodyRecord& record, bool keepVelocity);
  /// Wakes every dynamic body whose bounds touch [min, max] (grown by a few centimetres).
  void WakeAround(const btVector3& min, const btVector3& max, const btCollisionObject* except);

  /// One Bullet step of `dt` seconds; the pairs that began touching are kept for TakeEvents.
  void Step(float dt);
  std::vector<ContactTracker::Event> TakeEvents() { return std::move(events_); }
  /// See PhysicsWorld::Rebuild.
  void Rebuild();

  std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance, unsigned layerMask,
                                    bool hitTriggers);
  std::vector<Collider*> OverlapSphere(const glm::vec3& centre, float radius, unsigned layerMask,
                                       bool includeTriggers);
  /// See Collider::ClosestPoint and GetWorldBounds; false when the collider has no shape.
  bool ClosestPoint(const Collider& collider, const btVector3& point, btVector3& closest);
  bool WorldBounds(const Collider& collider, btVector3& min, btVector3& max);

  btVector3 gravity() const { return world_->getGravity(); }
  void SetGravity(const btVector3& gravity);

  /// True while Bullet runs a step or a query.
  bool inside() const { return depth_ > 0; }
  /// Logs and returns true when `what` would change the world from inside Bullet.
  bool Refuse(const char* what) const;

  const PhysicsSettings& settings() const { return settings_; }

 private:
  class PairFilter;

  void CreateWorld();
  void DestroyWorld();

  /// The body that `collider` belongs to by the hierarchy (nearest Rigidbody in the world on
  /// its object or above), or null.
  Rigidbody* OwnerOf(const Collider& collider) const;
  /// Moves `collider` to the body (or static record) it now belongs to.
  void Resolve(Collider& collider);
  void Attach(Collider& collider, Rigidbody* owner);
  void Detach(Collider& collider);

  void BuildBody(BodyRecord& record, bool wake, bool sleeping = false);
  void TearDownBody(BodyRecord& record, bool wake);
  void BuildStatic(StaticRecord& record, bool wake);
  void TearDownStatic(StaticRecord& record, bool wake);
  /// Bring one record in line with its transforms; true when that built, moved or woke anything.
  bool SyncBody(BodyRecord& record);
  bool SyncStatic(StaticRecord& record);
  void ApplyPendingMove(BodyRecord& record);
  /// The body's pose to its transform after a step; true when it slept through the step.
  bool WriteBack(BodyRecord& record, uint64_t step);
  /// The body's pose to its transform (and the transform's revisions noted as ours).
  void WriteTransform(BodyRecord& record);
  float EffectiveMass(BodyRecord& record);
  /// Logs a collider's shape problem once (until it changes).
  void Report(Collider& collider, const std::string& why);

  /// Collision object and compound child index of a built collider.
  bool Locate(const Collider& collider, const btCollisionObject*& object, int& child) const;
  /// Shape and world transform of child `child` of `object` (-1: the object's own shape).
  static bool ChildGeometry(const btCollisionObject& object, int child,
                            const btCollisionShape*& shape, btTransform& world);

  Scene& scene_;
  PhysicsSettings settings_;
  std::unique_ptr<PairFilter> filter_;
  std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;

  std::vector<std::unique_ptr<BodyRecord>> bodies_;
  std::vector<std::unique_ptr<StaticRecord>> statics_;
  ContactTracker contacts_;
  std::vector<ContactTracker::Event> events_;
  uint64_t steps_ = 0;  ///< steps taken, across rebuilds
  int depth_ = 0;
};

}  // namespace platform
