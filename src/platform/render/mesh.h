#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace platform {

/// One corner of a mesh: position in the mesh's own units, unit normal, texture coordinate.
struct MeshVertex {
  glm::vec3 position{0};
  glm::vec3 normal{0, 1, 0};
  glm::vec2 uv{0};
};

/// Triangles in the mesh's local space, counter-clockwise seen from the front (outside). Meshes
/// are built once and then shared read-only as std::shared_ptr<const Mesh>.
class Mesh {
 public:
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  ///< three per triangle
  glm::vec3 boundsMin{0};         ///< local axis-aligned bounds, kept by RecalculateBounds()
  glm::vec3 boundsMax{0};

  /// Appends a vertex and returns its index. For building meshes before they are shared.
  uint32_t AddVertex(const glm::vec3& position, const glm::vec3& normal, const glm::vec2& uv);
  /// Appends the triangle a, b, c (counter-clockwise from the front).
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
  size_t triangleCount() const { return indices.size() / 3; }
  /// Sets the bounds from the vertices (all zero for an empty mesh).
  void RecalculateBounds();
};

}  // namespace platform
