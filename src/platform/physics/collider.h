#pragma once
#include <glm/glm.hpp>
#include <string>

#include "platform/core/behaviour.h"
#include "platform/physics/collider_shape.h"

namespace platform {

class BulletWorld;
class PhysicsWorld;
class Rigidbody;
struct BodyRecord;
struct StaticRecord;

/// Base of the collider shapes. A collider belongs to the nearest Rigidbody on its object or
/// above it and becomes part of that body's compound shape, placed by its own transform (lossy
/// scale included); with no body above it, it is static scenery. A trigger collider is not
/// solid: it reports what enters it (OnTriggerEnter) instead of stopping it.
///
/// Enabling, disabling, adding, removing and reparenting colliders rebuild the affected shapes
/// before the next step or query. Members are for the main thread.
class Collider : public Behaviour {
 public:
  ~Collider() override;

  /// A trigger reports what enters it and stops nothing. Switching rebuilds the shape.
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  /// Surface friction, 0..1 and up (about 0.6 for most items); a contact uses the average of
  /// both sides.
  float friction() const { return friction_; }
  void SetFriction(float friction);
  /// Restitution, 0 (no bounce) to 1; a contact uses the average of both sides.
  float bounciness() const { return bounciness_; }
  void SetBounciness(float bounciness);

  /// The body this collider is part of, or null for static scenery (and while disabled).
  Rigidbody* attachedRigidbody() const;

  /// The point of this collider nearest to `point` (both world space, metres); `point` itself
  /// when it is inside. Without a usable shape (disabled, scaled to nothing) the object's
  /// position.
  glm::vec3 ClosestPoint(const glm::vec3& point) const;
  /// World axis-aligned bounds of the built shape; false when the collider has none.
  bool GetWorldBounds(glm::vec3& min, glm::vec3& max) const;

  /// The shape in the object's local space, before scaling.
  virtual ColliderShape shape() const = 0;

  /// The common settings, then the shape's own (ShapeFields); a change rebuilds the shape.
  void Fields(FieldVisitor& v) final;

  /// Join and leave the world as the collider is enabled, disabled, moved in the hierarchy.
  void OnEnable() final;
  void OnDisable() final;
  void OnTransformParentChanged() final;

 protected:
  Collider() = default;
  /// Lists the shape's own fields.
  virtual void ShapeFields(FieldVisitor& v) = 0;
  /// Shape setters call this so that the world rebuilds the shape.
  void ShapeChanged();
  bool RunsEachFrame() const override { return false; }

 private:
  friend class BulletWorld;
  BulletWorld* World() const;

  bool isTrigger_ = false;
  float friction_ = 0.6f;
  float bounciness_ = 0;

  mutable PhysicsWorld* world_ = nullptr;
  mutable bool warnedNoWorld_ = false;
  bool registered_ = false;
  std::string problem_;  ///< the last shape problem reported, to log it once
  BodyRecord* body_ = nullptr;
  StaticRecord* static_ = nullptr;
};

}  // namespace platform
