/*
 * Keeps each object's position, rotation and scale relative to its parent and derives world values
 * from them on demand. Setters store local values and mark the whole subtree dirty; the next
 * matrix read rebuilds the cached matrix, going up through the parents first. World setters
 * convert their input into the parent's space and then use the local setters. World rotation and
 * scale are not cached but multiplied up the parent chain on each call.
 */
#include "platform/core/transform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/core/game_object.h"

namespace platform {

namespace {
// Scales first, then rotates, then translates, since glm::scale multiplies on the right.
glm::mat4 Compose(const glm::vec3& p, const glm::quat& r, const glm::vec3& s) {
  glm::mat4 m = glm::translate(glm::mat4(1), p) * glm::mat4_cast(r);
  return glm::scale(m, s);
}
}  // namespace

// Descends even if already dirty, because the revision of every descendant has to grow on each
// change.
void Transform::MarkDirty() {
  ++revision_;
  dirty_ = true;
  if (!gameObject_) return;
  for (auto& child : gameObject_->children_) child->transform_->MarkDirty();
}

void Transform::SetLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& q) {
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
  localScale_ = s;
  MarkDirty();
}

glm::quat Transform::EulerToQuat(const glm::vec3& d) {
  const glm::vec3 r = glm::radians(d);
  // Z first, then X, then Y (about the fixed parent axes): q = qy * qx * qz.
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 Transform::QuatToEuler(const glm::quat& q) {
  // Inverse of EulerToQuat for the Y-X-Z product.
  const glm::mat3 m = glm::mat3_cast(q);
  // glm indexes column first, so this is the sine of the X angle.
  const float sx = -m[2][1];
  float x, y, z;
  // Near 90 degrees of X the general formulas degenerate; the test also keeps a value rounded past
  // 1 out of asin.
  if (std::abs(sx) < 0.99999f) {
    x = std::asin(sx);
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Y and Z now turn about the same axis, so Z becomes 0 and Y carries both: X 90, Y 30, Z 10
    // comes back as 90, 20, 0.
    x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
  for (int i = 0; i < 3; ++i) {
    // Negative angles move up a full turn, so -30 is reported as 330.
    if (deg[i] < 0) deg[i] += 360;
  }
  return deg;
}

glm::vec3 Transform::localEulerAngles() const {
  return QuatToEuler(localRotation_);
}
void Transform::SetLocalEulerAngles(const glm::vec3& d) {
  SetLocalRotation(EulerToQuat(d));
}

const glm::mat4& Transform::localToWorldMatrix() const {
  if (dirty_) {
    const glm::mat4 local = Compose(localPosition_, localRotation_, localScale_);
    GameObject* parent = gameObject_ ? gameObject_->parent() : nullptr;
    // The recursion also refreshes dirty ancestors, so a clean transform never sits under a dirty
    // one.
    world_ = parent ? parent->transform().localToWorldMatrix() * local : local;
    dirty_ = false;
  }
  return world_;
}

glm::vec3 Transform::position() const {
  return glm::vec3(localToWorldMatrix()[3]);
}

glm::quat Transform::rotation() const {
  GameObject* parent = gameObject_ ? gameObject_->parent() : nullptr;
  return parent ? glm::normalize(parent->transform().rotation() * localRotation_) : localRotation_;
}

glm::vec3 Transform::eulerAngles() const {
  return QuatToEuler(rotation());
}

glm::vec3 Transform::lossyScale() const {
  GameObject* parent = gameObject_ ? gameObject_->parent() : nullptr;
  return parent ? parent->transform().lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const glm::vec3& p) {
  GameObject* parent = gameObject_ ? gameObject_->parent() : nullptr;
  SetLocalPosition(parent ? parent->transform().InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const glm::quat& q) {
  GameObject* parent = gameObject_ ? gameObject_->parent() : nullptr;
  // Takes the parent's turn out: with the parent at Y 90, a wanted world Y of 120 is stored as 30.
  SetLocalRotation(parent ? glm::inverse(parent->transform().rotation()) * q : q);
}

void Transform::SetEulerAngles(const glm::vec3& d) {
  SetRotation(EulerToQuat(d));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1));
}

// Inverts the matrix on every call, and needs a nonzero scale on every axis up the chain.
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(glm::inverse(localToWorldMatrix()) * glm::vec4(p, 1));
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  const glm::vec3 dir = target - position();
  // A target at the object's own position gives no direction, so the rotation stays as it is.
  if (glm::length(dir) < 1e-6f) return;
  const glm::vec3 f = glm::normalize(dir);
  glm::vec3 up = worldUp;
  // An up vector parallel to the view direction cannot fix the roll, so +Z replaces it, as when
  // looking straight up with the default up.
  if (std::abs(glm::dot(f, glm::normalize(up))) > 0.9999f) up = glm::vec3(0, 0, 1);
  // quatLookAtLH looks down +Z, as our forward is +Z.
  SetRotation(glm::quatLookAtLH(f, up));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, bool worldSpace) {
  const glm::quat delta = EulerToQuat(eulerDegrees);
  if (worldSpace) {
    // Multiplying on the left turns about world axes; on the right, as below, about the object's
    // own.
    SetRotation(delta * rotation());
  } else {
    SetLocalRotation(localRotation_ * delta);
  }
}

void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
  const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  // With the point at (1,0,0), axis +Y and 90 degrees, an object at (2,0,0) has offset (1,0,0),
  // which turns to (0,0,-1), so it lands at (1,0,-1).
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::Translate(const glm::vec3& delta, bool worldSpace) {
  // A local delta is rotated but not scaled, so its length stays in world units.
  SetPosition(position() + (worldSpace ? delta : rotation() * delta));
}

void Transform::Fields(FieldVisitor& v) {
  v.Field("position", localPosition_);
  v.Field("rotation", localRotation_);
  v.Field("scale", localScale_);
  // The visitor gets the fields without the setters, so the cache is dropped here in case it
  // changed them.
  MarkDirty();
}

}  // namespace platform
