/*
 * Chooses the mesh an object shows and derives its world bounds from that same choice. A custom
 * mesh wins over the named shape, and an unknown name falls back to a cube.
 */
#include "platform/render/mesh_renderer.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"

namespace platform {

std::shared_ptr<const Mesh> MeshRenderer::sharedMesh() const {
  if (custom_) return custom_;
  const auto shape = ParseMeshShape(mesh);
  if (!shape) {
    // Only a change of bad name logs again, so calling this every frame does not flood the log.
    if (warnedName_ != mesh) {
      warnedName_ = mesh;
      Log::Warning("MeshRenderer on '", gameObject().name, "': unknown mesh '", mesh,
                   "', showing a cube");
    }
    return SharedShapeMesh(MeshShape::Cube);
  }
  if (*shape != MeshShape::RoundedBox) return SharedShapeMesh(*shape);
  // Snapped before comparing, so tiny scale changes usually match the cached proportions and skip
  // the library's lock and lookup.
  const glm::vec3 proportions = RoundedBoxProportions(transform().lossyScale());
  if (!cached_ || cachedName_ != mesh || cachedRoundness_ != roundness ||
      cachedProportions_ != proportions) {
    cached_ = SharedRoundedBoxMesh(proportions, roundness);
    cachedName_ = mesh;
    cachedRoundness_ = roundness;
    cachedProportions_ = proportions;
  }
  return cached_;
}

bool MeshRenderer::GetWorldBounds(glm::vec3& min, glm::vec3& max) const {
  const auto m = sharedMesh();
  TransformBounds(transform(), m->boundsMin, m->boundsMax, min, max);
  return true;
}

void MeshRenderer::Fields(FieldVisitor& v) {
  Renderer::Fields(v);
  v.Field("mesh", mesh);
  v.Field("roundness", roundness);
  v.Field("color", color);
  v.Field("texture", texture);
  v.Field("castShadows", castShadows);
  v.Field("receiveShadows", receiveShadows);
  v.Field("emission", emission);
}

}  // namespace platform
