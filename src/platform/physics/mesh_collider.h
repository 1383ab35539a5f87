#pragma once
#include <string>
#include <vector>

#include "platform/physics/collider.h"

namespace platform {

/// The convex hull of a point set in the object's local space: either a built-in mesh by name
/// ("cube", "sphere", "cylinder", "cone", each fitting a 1 x 1 x 1 box centred on the origin, as
/// the procedural render meshes do) or the corners listed in `points`. Concave shapes are not
/// supported: the hull of their points is used.
class MeshCollider final : public Collider {
 public:
  /// Name of a built-in mesh, or empty to use points().
  const std::string& mesh() const { return mesh_; }
  void SetMesh(std::string name);
  /// Hull corners, metres before scaling (used when mesh() is empty).
  const std::vector<glm::vec3>& points() const { return points_; }
  void SetPoints(std::vector<glm::vec3> points);

  /// The corners of a built-in mesh; empty for an unknown name.
  static const std::vector<glm::vec3>& BuiltInPoints(const std::string& name);

  ColliderShape shape() const override;

 protected:
  void ShapeFields(FieldVisitor& v) override;

 private:
  std::string mesh_;
  std::vector<glm::vec3> points_;
  mutable std::string warnedMesh_;
};

}  // namespace platform
