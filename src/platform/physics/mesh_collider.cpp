/*
 * Turns a collider's settings into the points of a convex hull. A non-empty mesh name picks one of
 * four point sets computed here; an empty name falls back to the corners the object holds itself.
 * Both setters store their value and then report a shape change, while shape() builds a fresh
 * description from the current fields on each call.
 */
#include "platform/physics/mesh_collider.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace platform {

namespace {

// The built-in shapes fit a 1 x 1 x 1 box centred on the origin, like the render meshes.
constexpr int kAround = 24;

// Spaces the points 15 degrees apart. The loop stops before kAround because that angle would
// repeat the first point.
std::vector<glm::vec3> Ring(float y, float radius) {
  std::vector<glm::vec3> out;
  for (int i = 0; i < kAround; ++i) {
    const float a = glm::two_pi<float>() * static_cast<float>(i) / kAround;
    out.emplace_back(radius * std::cos(a), y, radius * std::sin(a));
  }
  return out;
}

std::vector<glm::vec3> Cube() {
  std::vector<glm::vec3> out;
  // The low three bits of i choose the signs of x, y and z: i = 5 (binary 101) gives (0.5, -0.5,
  // 0.5).
  for (int i = 0; i < 8; ++i)
    out.emplace_back(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
  return out;
}

std::vector<glm::vec3> Sphere() {
  std::vector<glm::vec3> out{{0, 0.5f, 0}, {0, -0.5f, 0}};
  constexpr int kRings = 11;
  for (int ring = 1; ring <= kRings; ++ring) {
    // Dividing by kRings + 1 keeps the rings off the poles, which are already in the list. Ring 6
    // of 11 is the equator, with radius 0.5.
    const float polar = glm::pi<float>() * static_cast<float>(ring) / (kRings + 1);
    auto points = Ring(0.5f * std::cos(polar), 0.5f * std::sin(polar));
    out.insert(out.end(), points.begin(), points.end());
  }
  return out;
}

std::vector<glm::vec3> Cylinder() {
  auto out = Ring(-0.5f, 0.5f);
  auto top = Ring(0.5f, 0.5f);
  out.insert(out.end(), top.begin(), top.end());
  return out;
}

std::vector<glm::vec3> Cone() {
  auto out = Ring(-0.5f, 0.5f);
  out.emplace_back(0, 0.5f, 0);
  return out;
}

}  // namespace

const std::vector<glm::vec3>& MeshCollider::BuiltInPoints(const std::string& name) {
  // Built once, on the first call, and kept for the rest of the program, so the returned
  // references stay valid.
  static const std::vector<glm::vec3> cube = Cube(), sphere = Sphere(), cylinder = Cylinder(),
                                      cone = Cone(), none;
  if (name == "cube") return cube;
  if (name == "sphere") return sphere;
  if (name == "cylinder") return cylinder;
  if (name == "cone") return cone;
  return none;
}

void MeshCollider::SetMesh(std::string name) {
  mesh_ = std::move(name);
  ShapeChanged();
}

// While a mesh name is set, the new points are stored but shape() does not use them.
void MeshCollider::SetPoints(std::vector<glm::vec3> points) {
  points_ = std::move(points);
  ShapeChanged();
}

ColliderShape MeshCollider::shape() const {
  ColliderShape s;
  s.type = ColliderShapeType::ConvexHull;
  if (mesh_.empty()) {
    s.points = points_;
    return s;
  }
  s.points = BuiltInPoints(mesh_);
  // Remembers the last name warned about, so repeated shape() calls do not fill the log; a
  // different unknown name warns again.
  if (s.points.empty() && warnedMesh_ != mesh_) {
    warnedMesh_ = mesh_;
    Log::Warning("MeshCollider on '", gameObject().path(), "': no built-in mesh '", mesh_,
                 "' (there are cube, sphere, cylinder and cone)");
  }
  return s;
}

void MeshCollider::ShapeFields(FieldVisitor& v) {
  v.Field("mesh", mesh_);
  v.Field("points", points_);
}

}  // namespace platform
