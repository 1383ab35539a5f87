#pragma once
// Built-in meshes are generated on first use and shared by every renderer that shows them.
#include <glm/glm.hpp>
#include <memory>

#include "platform/render/mesh.h"
#include "platform/render/mesh_shapes.h"

namespace platform {

/// The shared mesh of a built-in shape with its default detail. A rounded box here uses the
/// default roundness on a cube. Thread-safe; the mesh lives until the process ends.
std::shared_ptr<const Mesh> SharedShapeMesh(MeshShape shape);

/// The shared rounded box for an object whose world size is `scale` (only its proportions
/// matter) with corner `roundness` (fraction of the smallest side, 0..0.5). Proportions and
/// roundness are rounded to a few steps so that similar boxes share one mesh. Thread-safe.
std::shared_ptr<const Mesh> SharedRoundedBoxMesh(const glm::vec3& scale, float roundness);

/// The proportions key used for rounded boxes: `scale` divided by its largest component and
/// snapped to 1/32 steps (zero or invalid components become the smallest step).
glm::vec3 RoundedBoxProportions(const glm::vec3& scale);

/// Corner roundness used when a rounded box does not set its own.
inline constexpr float kDefaultRoundness = 0.2f;

}  // namespace platform
