#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.h"

namespace platform {

/// Position, rotation and scale of a game object relative to its parent. Every game object has
/// exactly one, created with it. Units: metres, radians inside quaternions, degrees in Euler
/// helpers.
class Transform final : public Component {
 public:
  glm::vec3 localPosition() const { return localPosition_; }
  glm::quat localRotation() const { return localRotation_; }
  glm::vec3 localScale() const { return localScale_; }
  void SetLocalPosition(const glm::vec3& p);
  void SetLocalRotation(const glm::quat& q);
  void SetLocalScale(const glm::vec3& s);
  /// Euler angles in degrees, applied Z, then X, then Y (as level content is authored).
  glm::vec3 localEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);

  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 eulerAngles() const;
  /// Approximate world scale (ignores shear), as engines usually report it.
  glm::vec3 lossyScale() const;
  void SetPosition(const glm::vec3& p);
  void SetRotation(const glm::quat& q);
  void SetEulerAngles(const glm::vec3& degrees);

  const glm::mat4& localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
  glm::vec3 TransformPoint(const glm::vec3& p) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
  glm::vec3 TransformDirection(const glm::vec3& d) const { return rotation() * d; }

  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }

  /// Turns so that forward (+Z) points at `target` with `worldUp` as up.
  void LookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});
  /// Rotates by Euler degrees, about local axes by default or world axes.
  void Rotate(const glm::vec3& eulerDegrees, bool worldSpace = false);
  /// Rotates about an axis through `point` (world space), in degrees.
  void RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
  void Translate(const glm::vec3& delta, bool worldSpace = false);

  /// Grows whenever the world matrix of this transform may have changed.
  uint64_t revision() const { return revision_; }

  void Fields(FieldVisitor& v) override;

  static glm::quat EulerToQuat(const glm::vec3& degrees);
  static glm::vec3 QuatToEuler(const glm::quat& q);

 private:
  friend class GameObject;
  friend class Scene;
  void MarkDirty();

  glm::vec3 localPosition_{0};
  glm::quat localRotation_{1, 0, 0, 0};
  glm::vec3 localScale_{1};
  mutable glm::mat4 world_{1};
  mutable bool dirty_ = true;
  uint64_t revision_ = 0;
};

}  // namespace platform
