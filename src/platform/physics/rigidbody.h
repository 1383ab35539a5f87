#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/core/component.h"

namespace platform {

class BulletWorld;
class Collider;
class PhysicsWorld;
struct BodyRecord;

/// How AddForce and AddTorque change a body's motion.
enum class ForceMode {
  Force,           ///< newtons (N·m for torque), spread over the next step; mass matters
  Acceleration,    ///< m/s² (rad/s²), spread over the next step; mass ignored
  Impulse,         ///< N·s (N·m·s), at once; mass matters
  VelocityChange,  ///< m/s (rad/s), at once; mass ignored
};

/// World axes along which a body may not move or about which it may not turn. Bit flags,
/// combined with | (values as in level content).
enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 1 << 1,
  FreezePositionY = 1 << 2,
  FreezePositionZ = 1 << 3,
  FreezeRotationX = 1 << 4,
  FreezeRotationY = 1 << 5,
  FreezeRotationZ = 1 << 6,
  FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
  FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
/// True when every flag of `flags` is set in `value`.
constexpr bool HasFlags(RigidbodyConstraints value, RigidbodyConstraints flags) {
  return (value & flags) == flags;
}

/// Kept for content and the renderer; the simulation itself steps at the fixed rate only.
enum class RigidbodyInterpolation { None = 0, Interpolate = 1, Extrapolate = 2 };

/// Discrete tests contacts once per step; Continuous also sweeps fast bodies so that they do not
/// pass through thin things.
enum class CollisionDetectionMode { Discrete = 0, Continuous = 1 };

/// A simulated body. Its shape is formed by the colliders on its object and on descendants that
/// have no body of their own nearer to them. Units: metres, kilograms, seconds, radians.
///
/// The transform and the body stay in step: after each fixed step a dynamic body writes its
/// pose to its transform; a transform moved by game code teleports the body at the next step
/// (or query); a kinematic body follows its transform. All members are for the main thread;
/// they refuse (with a log line) to change the world while Bullet is inside a step or query.
class Rigidbody final : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  /// Kilograms, > 0. Other values are logged and ignored.
  float mass() const { return mass_; }
  void SetMass(float kilograms);
  /// Whether the world's gravity pulls the body. Switching wakes it.
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  /// A kinematic body is moved only by its transform (or MovePosition); it pushes dynamic bodies
  /// and is not pushed. Switching keeps the pose and clears the velocities.
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool kinematic);
  /// Axes frozen in world space (bit flags).
  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints constraints);
  /// Linear damping, 1/s: the speed falls by about `drag` × speed each second. >= 0.
  float drag() const { return drag_; }
  void SetDrag(float drag);
  /// Angular damping, 1/s, >= 0.
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  /// Stored for the renderer and content; the simulation does not interpolate.
  RigidbodyInterpolation interpolation() const { return interpolation_; }
  void SetInterpolation(RigidbodyInterpolation mode) { interpolation_ = mode; }
  /// Continuous sweeps the body when it moves more than about half its thickness in a step.
  CollisionDetectionMode collisionDetectionMode() const { return detection_; }
  void SetCollisionDetectionMode(CollisionDetectionMode mode);

  /// Velocity of the centre of mass, m/s. Setting it on a kinematic body has no effect.
  glm::vec3 velocity() const;
  void SetVelocity(const glm::vec3& metresPerSecond);
  /// World-space angular velocity, rad/s.
  glm::vec3 angularVelocity() const;
  void SetAngularVelocity(const glm::vec3& radiansPerSecond);

  /// The pose of the body's object (its transform's origin, not the centre of mass): world
  /// position in metres and world rotation.
  glm::vec3 position() const;
  glm::quat rotation() const;
  /// Teleports the body and its transform at once (no sweep, velocity kept), so that queries
  /// see it there before the next step.
  void SetPosition(const glm::vec3& position);
  void SetRotation(const glm::quat& rotation);
  /// The centre of mass in world space, from the volumes of the solid colliders (the object's
  /// origin when it has none).
  glm::vec3 worldCenterOfMass() const;

  /// Moves the body to `position` at the next step: a kinematic body sweeps there (pushing what
  /// is in the way), a dynamic one is teleported.
  void MovePosition(const glm::vec3& position);
  void MoveRotation(const glm::quat& rotation);

  /// Adds a push through the centre of mass (see ForceMode for units). Wakes the body; ignored
  /// for kinematic bodies.
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  /// Adds a turning push about the centre of mass, world axes.
  void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  /// The blast of an explosion at `centre`: a push of strength `force` (in the units of `mode`)
  /// that falls off linearly with the distance from `centre` to the nearest point of the body's
  /// colliders, to nothing at `radius` metres (no fall-off when `radius` <= 0). It points from
  /// the centre, lowered by `upwardsModifier` metres, to the centre of mass.
  void AddExplosionForce(float force, const glm::vec3& centre, float radius,
                         float upwardsModifier = 0, ForceMode mode = ForceMode::Force);

  /// A resting body sleeps until something touches or moves it; a sleeping body costs nothing
  /// and does not move at all.
  bool IsSleeping() const;
  /// Puts the body to sleep now, stopping it.
  void Sleep();
  /// Wakes the body (it falls asleep again after a second at rest).
  void WakeUp();

  /// The colliders that currently make up this body (solid and trigger), in hierarchy order.
  std::vector<Collider*> attachedColliders() const;

  /// Settings and the current velocities (so that a copy moves on as the original did).
  void Fields(FieldVisitor& v) override;

 private:
  friend class BulletWorld;
  void EngineAwake() override;
  void EngineEnable() override;
  void EngineDisable() override;

  /// The world, looked up on first use; null (logged once) when the engine has none.
  BulletWorld* World() const;
  /// Pushes drag, gravity, constraints and detection mode to the Bullet body, when there is one.
  void ApplyMotionSettings();
  /// A drag must be finite and 0 or more; otherwise logs and returns false.
  bool AcceptDrag(float value, const char* what, float kept) const;
  /// The body's Bullet state when it is in the world, after pending shape work.
  BodyRecord* LiveRecord() const;

  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
  CollisionDetectionMode detection_ = CollisionDetectionMode::Discrete;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  // Used while the body is out of the world (and to seed it when it enters).
  glm::vec3 velocity_{0};
  glm::vec3 angularVelocity_{0};

  mutable PhysicsWorld* world_ = nullptr;
  mutable bool warnedNoWorld_ = false;
  BodyRecord* record_ = nullptr;
};

}  // namespace platform
