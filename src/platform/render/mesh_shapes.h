#pragma once
// Procedural meshes for the toy-like look. Each fits a 1 x 1 x 1 box centred on the origin (the
// plane is 1 x 1 and flat) and is scaled by its object's transform.
#include <glm/glm.hpp>
#include <optional>
#include <string_view>

#include "platform/render/mesh.h"

namespace platform {

enum class MeshShape { Cube, Sphere, Cylinder, Capsule, Cone, Plane, RoundedBox, Torus, Star };

/// The shape named as in content ("cube", "roundedBox"...); nothing for an unknown name.
std::optional<MeshShape> ParseMeshShape(std::string_view name);
const char* MeshShapeName(MeshShape shape);

/// Side 1, flat faces.
Mesh MakeCube();
/// Diameter 1.
Mesh MakeSphere(int segments = 24, int rings = 12);
/// Diameter 1, height 1 along Y, flat caps.
Mesh MakeCylinder(int segments = 32);
/// Diameter 0.5, height 1 along Y (two half spheres joined by a cylinder).
Mesh MakeCapsule(int segments = 24, int capRings = 6);
/// Base diameter 1 at y = -0.5, apex at y = 0.5.
Mesh MakeCone(int segments = 32);
/// 1 x 1 in the XZ plane, facing +Y.
Mesh MakePlane();
/// A box with rounded edges and corners. `scale` is the size the object will be scaled to, so
/// that the rounding stays circular on stretched boxes; `roundness` is the corner radius as a
/// fraction of the smallest side (0 gives a plain box, 0.5 the roundest).
Mesh MakeRoundedBox(const glm::vec3& scale, float roundness, int cornerSegments = 3);
/// Lying in the XZ plane, outer diameter 1; `tubeRatio` is the tube radius (0.02 to 0.25).
Mesh MakeTorus(float tubeRatio = 0.15f, int segments = 40, int tubeSegments = 16);
/// A five-pointed star facing +Z, tip up, outer radius 0.5, with puffed faceted faces.
Mesh MakeStar();

}  // namespace platform
