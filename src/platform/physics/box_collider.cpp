/*
 * Holds a box's centre and size and hands them to the physics as a ColliderShape; each accepted
 * change calls ShapeChanged.
 */
#include "platform/physics/box_collider.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace platform {

void BoxCollider::SetCenter(const glm::vec3& center) {
  center_ = center;
  ShapeChanged();
}

void BoxCollider::SetSize(const glm::vec3& size) {
  // Written as !(x > 0) so that NaN is refused along with zero and negative edges; the sum is
  // tested because one infinite edge makes it infinite.
  if (!(size.x > 0 && size.y > 0 && size.z > 0) || !std::isfinite(size.x + size.y + size.z)) {
    Log::Warning("BoxCollider on '", gameObject().path(), "': size (", size.x, ", ", size.y, ", ",
                 size.z, ") must be positive; keeping the old size");
    return;
  }
  size_ = size;
  ShapeChanged();
}

ColliderShape BoxCollider::shape() const {
  ColliderShape s;
  s.type = ColliderShapeType::Box;
  s.center = center_;
  s.size = size_;
  return s;
}

void BoxCollider::ShapeFields(FieldVisitor& v) {
  v.Field("center", center_);
  v.Field("size", size_);
}

}  // namespace platform
