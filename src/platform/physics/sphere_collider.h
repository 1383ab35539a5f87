#pragma once
#include "platform/physics/collider.h"

namespace platform {

/// A ball of `radius` metres at `center`; scaled by the largest axis of the object's scale.
class SphereCollider final : public Collider {
 public:
  /// Centre in the object's local space, metres before scaling.
  glm::vec3 center() const { return center_; }
  void SetCenter(const glm::vec3& center);
  /// Metres, > 0.
  float radius() const { return radius_; }
  void SetRadius(float radius);

  ColliderShape shape() const override;

 protected:
  void ShapeFields(FieldVisitor& v) override;

 private:
  glm::vec3 center_{0};
  float radius_ = 0.5f;
};

}  // namespace platform
