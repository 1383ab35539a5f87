/*
 * Keeps the settings common to the collider shapes and forwards changes to the BulletWorld.
 * Enabling looks up the world and adds the collider; later calls go through only while
 * `registered_` is set and `world_` is cached, so edits made outside the world are just stored.
 * Shape and trigger edits ask for a rebuild, while the friction and bounciness setters ask only
 * for a material update.
 */
#include "platform/physics/collider.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/bullet_world.h"
#include "platform/physics/physics_world.h"

namespace platform {

Collider::~Collider() {
  if (registered_ && world_) world_->bullet().RemoveCollider(*this);
}

// Caches the subsystem only once it is found, so a failed lookup is tried again on the next call.
// The warning is logged once per collider.
BulletWorld* Collider::World() const {
  if (!world_) world_ = engine().GetSubsystem<PhysicsWorld>();
  if (!world_) {
    if (!warnedNoWorld_) {
      warnedNoWorld_ = true;
      Log::Warning("collider on '", gameObject().path(),
                   "': the engine has no PhysicsWorld; it collides with nothing");
    }
    return nullptr;
  }
  return &world_->bullet();
}

void Collider::OnEnable() {
  if (BulletWorld* world = World()) world->AddCollider(*this);
}

void Collider::OnDisable() {
  if (registered_ && world_) world_->bullet().RemoveCollider(*this);
}

void Collider::OnTransformParentChanged() {
  if (registered_ && world_) world_->bullet().ColliderMoved(*this);
}

void Collider::ShapeChanged() {
  if (registered_ && world_) world_->bullet().ColliderChanged(*this);
}

void Collider::SetIsTrigger(bool trigger) {
  // Setting the same value again must not cost a shape rebuild.
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  ShapeChanged();
}

void Collider::SetFriction(float friction) {
  if (!std::isfinite(friction) || friction < 0) {
    Log::Warning("collider on '", gameObject().path(), "': friction ", friction,
                 " must be 0 or more; keeping ", friction_);
    return;
  }
  friction_ = friction;
  if (registered_ && world_) world_->bullet().MaterialChanged(*this);
}

void Collider::SetBounciness(float bounciness) {
  // Unlike friction, which has no upper limit, bounciness above 1 is refused.
  if (!std::isfinite(bounciness) || bounciness < 0 || bounciness > 1) {
    Log::Warning("collider on '", gameObject().path(), "': bounciness ", bounciness,
                 " must be within 0..1; keeping ", bounciness_);
    return;
  }
  bounciness_ = bounciness;
  if (registered_ && world_) world_->bullet().MaterialChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  return body_ ? body_->rb : nullptr;
}

glm::vec3 Collider::ClosestPoint(const glm::vec3& point) const {
  btVector3 closest;
  if (registered_ && world_ && world_->bullet().ClosestPoint(*this, ToBt(point), closest))
    return ToGlm(closest);
  return transform().position();
}

bool Collider::GetWorldBounds(glm::vec3& min, glm::vec3& max) const {
  btVector3 lo, hi;
  // On false, `min` and `max` keep the caller's values.
  if (!registered_ || !world_ || !world_->bullet().WorldBounds(*this, lo, hi)) return false;
  min = ToGlm(lo);
  max = ToGlm(hi);
  return true;
}

void Collider::Fields(FieldVisitor& v) {
  // The visitor may write straight into the members, so the state is captured first and compared
  // afterwards. A visit that only reads, or writes equal values, rebuilds nothing.
  const ColliderShape before = shape();
  const bool wasTrigger = isTrigger_;
  Behaviour::Fields(v);
  v.Field("isTrigger", isTrigger_);
  v.Field("friction", friction_);
  v.Field("bounciness", bounciness_);
  ShapeFields(v);
  if (wasTrigger != isTrigger_ || !(shape() == before)) ShapeChanged();
}

}  // namespace platform
