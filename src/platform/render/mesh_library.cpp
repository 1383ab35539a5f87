/*
 * Builds each built-in mesh on first request and keeps it in one of two static caches, one keyed
 * by shape, the other by quantised box proportions and roundness. One mutex guards both and stays
 * held while a missing mesh is generated, so threads asking together get the same mesh.
 */
#include "platform/render/mesh_library.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

namespace platform {
namespace {

constexpr float kProportionSteps = 32;
constexpr float kRoundnessSteps = 100;

std::mutex& CacheMutex() {
  static std::mutex mutex;
  return mutex;
}

Mesh Generate(MeshShape shape) {
  switch (shape) {
    case MeshShape::Cube:
      return MakeCube();
    case MeshShape::Sphere:
      return MakeSphere();
    case MeshShape::Cylinder:
      return MakeCylinder();
    case MeshShape::Capsule:
      return MakeCapsule();
    case MeshShape::Cone:
      return MakeCone();
    case MeshShape::Plane:
      return MakePlane();
    case MeshShape::RoundedBox:
      return MakeRoundedBox({1, 1, 1}, kDefaultRoundness);
    case MeshShape::Torus:
      return MakeTorus();
    case MeshShape::Star:
      return MakeStar();
  }
  return MakeCube();
}

}  // namespace

std::shared_ptr<const Mesh> SharedShapeMesh(MeshShape shape) {
  static std::map<MeshShape, std::shared_ptr<const Mesh>> cache;
  std::lock_guard lock(CacheMutex());
  auto& slot = cache[shape];
  if (!slot) slot = std::make_shared<const Mesh>(Generate(shape));
  return slot;
}

glm::vec3 RoundedBoxProportions(const glm::vec3& scale) {
  glm::vec3 s = glm::abs(scale);
  float largest = std::max({s.x, s.y, s.z});
  // Negated so that NaN fails the test as well; such scales are treated as a cube.
  if (!(largest > 0) || !std::isfinite(largest)) return glm::vec3(1);
  glm::vec3 out;
  for (int k = 0; k < 3; ++k) {
    const float ratio = std::isfinite(s[k]) ? s[k] / largest : 1.0f;
    // Scale (2, 1, 0.01) has ratios 1, 0.5 and 0.005, which round to 32, 16 and 0 steps; the 0 is
    // raised to 1, giving (1, 0.5, 0.03125).
    out[k] = std::max(1.0f, std::round(ratio * kProportionSteps)) / kProportionSteps;
  }
  return out;
}

std::shared_ptr<const Mesh> SharedRoundedBoxMesh(const glm::vec3& scale, float roundness) {
  static std::map<std::tuple<int, int, int, int>, std::shared_ptr<const Mesh>> cache;
  const glm::vec3 p = RoundedBoxProportions(scale);
  const float r = std::isfinite(roundness) ? std::clamp(roundness, 0.0f, 0.5f) : 0.0f;
  const int rq = static_cast<int>(std::round(r * kRoundnessSteps));
  const auto key = std::tuple{static_cast<int>(std::round(p.x * kProportionSteps)),
                              static_cast<int>(std::round(p.y * kProportionSteps)),
                              static_cast<int>(std::round(p.z * kProportionSteps)), rq};
  std::lock_guard lock(CacheMutex());
  auto& slot = cache[key];
  // Built from the snapped roundness, so the result does not depend on which caller came first:
  // 0.204 and 0.2 both become step 20.
  if (!slot) slot = std::make_shared<const Mesh>(MakeRoundedBox(p, rq / kRoundnessSteps));
  return slot;
}

}  // namespace platform
