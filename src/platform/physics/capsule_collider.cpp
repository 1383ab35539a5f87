/*
 * Stores the capsule's settings and packs them into a ColliderShape on request. A setter that
 * accepts a value reports it through the base class's ShapeChanged; one that refuses a value logs
 * it and leaves the old setting in force, so no rebuild is asked for. The base class compares two
 * such descriptions to notice edits made through a field visit.
 */
#include "platform/physics/capsule_collider.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace platform {

void CapsuleCollider::SetCenter(const glm::vec3& center) {
  center_ = center;
  ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
  // The isfinite test is needed because NaN passes `radius <= 0` as false and would be stored.
  if (!std::isfinite(radius) || radius <= 0) {
    Log::Warning("CapsuleCollider on '", gameObject().path(), "': radius ", radius,
                 " must be positive; keeping ", radius_);
    return;
  }
  radius_ = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  if (!std::isfinite(height) || height < 0) {
    Log::Warning("CapsuleCollider on '", gameObject().path(), "': height ", height,
                 " must be 0 or more; keeping ", height_);
    return;
  }
  height_ = height;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  if (axis < 0 || axis > 2) {
    Log::Warning("CapsuleCollider on '", gameObject().path(), "': direction ", axis,
                 " must be 0 (X), 1 (Y) or 2 (Z); keeping ", direction_);
    return;
  }
  direction_ = axis;
  ShapeChanged();
}

ColliderShape CapsuleCollider::shape() const {
  ColliderShape s;
  s.type = ColliderShapeType::Capsule;
  s.center = center_;
  s.radius = radius_;
  s.height = height_;
  s.direction = direction_;
  return s;
}

// The visitor gets the members themselves, so the setters' range checks do not run here;
// BuildColliderShape checks the ranges again.
void CapsuleCollider::ShapeFields(FieldVisitor& v) {
  v.Field("center", center_);
  v.Field("radius", radius_);
  v.Field("height", height_);
  v.Field("direction", direction_);
}

}  // namespace platform
