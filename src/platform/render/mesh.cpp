/*
 * Appends vertices and triangles and measures the enclosing box; appending leaves the bounds
 * alone, so builders recalculate them last.
 */
#include "platform/render/mesh.h"

namespace platform {

uint32_t Mesh::AddVertex(const glm::vec3& position, const glm::vec3& normal, const glm::vec2& uv) {
  vertices.push_back({position, normal, uv});
  return static_cast<uint32_t>(vertices.size() - 1);
}

void Mesh::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
  indices.insert(indices.end(), {a, b, c});
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    boundsMin = boundsMax = glm::vec3(0);
    return;
  }
  // Starting from a real vertex, not zero, keeps the origin out of boxes that lie away from it.
  boundsMin = boundsMax = vertices.front().position;
  for (const auto& v : vertices) {
    boundsMin = glm::min(boundsMin, v.position);
    boundsMax = glm::max(boundsMax, v.position);
  }
}

}  // namespace platform
