/*
 * Validates and stores a ball's centre and radius and hands them out as a ColliderShape; an
 * accepted change ends in ShapeChanged.
 */
#include "platform/physics/sphere_collider.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace platform {

void SphereCollider::SetCenter(const glm::vec3& center) {
  center_ = center;
  ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
  // The finite test is needed because NaN <= 0 is false and would pass the second test alone.
  if (!std::isfinite(radius) || radius <= 0) {
    Log::Warning("SphereCollider on '", gameObject().path(), "': radius ", radius,
                 " must be positive; keeping ", radius_);
    return;
  }
  radius_ = radius;
  ShapeChanged();
}

ColliderShape SphereCollider::shape() const {
  ColliderShape s;
  s.type = ColliderShapeType::Sphere;
  s.center = center_;
  s.radius = radius_;
  return s;
}

void SphereCollider::ShapeFields(FieldVisitor& v) {
  v.Field("center", center_);
  v.Field("radius", radius_);
}

}  // namespace platform
