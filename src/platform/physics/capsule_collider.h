#pragma once
#include "platform/physics/collider.h"

namespace platform {

/// A capsule along local axis `direction` (0 X, 1 Y, 2 Z): `height` metres from end to end,
/// caps included, of `radius` metres. The radius scales with the larger of the other two axes.
class CapsuleCollider final : public Collider {
 public:
  /// Centre in the object's local space, metres before scaling.
  glm::vec3 center() const { return center_; }
  void SetCenter(const glm::vec3& center);
  /// Metres, > 0.
  float radius() const { return radius_; }
  void SetRadius(float radius);
  /// End to end, metres, >= 0; below twice the radius the capsule is a ball.
  float height() const { return height_; }
  void SetHeight(float height);
  /// The local axis it lies along.
  int direction() const { return direction_; }
  /// 0, 1 or 2; other values are logged and ignored.
  void SetDirection(int axis);

  ColliderShape shape() const override;

 protected:
  void ShapeFields(FieldVisitor& v) override;

 private:
  glm::vec3 center_{0};
  float radius_ = 0.5f;
  float height_ = 2;
  int direction_ = 1;
};

}  // namespace platform
