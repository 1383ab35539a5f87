#pragma once
#include "platform/physics/collider.h"

namespace platform {

/// A box of `size` metres (before scaling) centred at `center` in the object's local space.
class BoxCollider final : public Collider {
 public:
  /// Centre in the object's local space, metres before scaling.
  glm::vec3 center() const { return center_; }
  void SetCenter(const glm::vec3& center);
  /// Edge lengths, metres, each > 0.
  glm::vec3 size() const { return size_; }
  void SetSize(const glm::vec3& size);

  ColliderShape shape() const override;

 protected:
  void ShapeFields(FieldVisitor& v) override;

 private:
  glm::vec3 center_{0};
  glm::vec3 size_{1};
};

}  // namespace platform
