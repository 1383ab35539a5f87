/*
 * Generates the built-in shapes as indexed triangles and maps shapes to their content names. The
 * round shapes only list a profile, which Revolve turns about the Y axis; boxes are six grids bent
 * around a smaller inner box, while the plane and star place their vertices directly. Vertices are
 * duplicated wherever neighbouring surfaces need different normals or texture coordinates. Bounds
 * are computed last, once all vertices exist.
 */
#include "platform/render/mesh_shapes.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <string>
#include <vector>

namespace platform {
namespace {

constexpr float kPi = glm::pi<float>();

struct NamedShape {
  MeshShape shape;
  const char* name;
};
// Both name lookups scan this table, so a shape without an entry can be neither parsed nor named.
// Matching is case-sensitive.
constexpr NamedShape kShapes[] = {
    {MeshShape::Cube, "cube"},
    {MeshShape::Sphere, "sphere"},
    {MeshShape::Cylinder, "cylinder"},
    {MeshShape::Capsule, "capsule"},
    {MeshShape::Cone, "cone"},
    {MeshShape::Plane, "plane"},
    {MeshShape::RoundedBox, "roundedBox"},
    {MeshShape::Torus, "torus"},
    {MeshShape::Star, "star"},
};

// A point of a profile turned about the Y axis: distance from the axis, height, and the normal
// in the (radial, up) plane.
struct ProfilePoint {
  float radius;
  float y;
  glm::vec2 normal;
};

// Turns a profile (listed from the bottom up along the outside) about Y. Points repeated with a
// different normal make a hard edge; zero radius points close the surface at the axis.
Mesh Revolve(const std::vector<ProfilePoint>& profile, int segments) {
  Mesh mesh;
  const int rows = static_cast<int>(profile.size());
  for (int i = 0; i < rows; ++i) {
    const auto& p = profile[i];
    const float v = rows > 1 ? static_cast<float>(i) / (rows - 1) : 0.0f;
    // The seam column is emitted twice, with u = 0 and u = 1; sharing it would squeeze the whole
    // texture backwards into the last segment.
    for (int j = 0; j <= segments; ++j) {
      const float u = static_cast<float>(j) / segments;
      const float a = u * 2 * kPi;
      // Turns from +X towards -Z, counter-clockwise seen from above. Together with a bottom-up
      // profile this makes the triangles below face outward.
      const glm::vec3 dir(std::cos(a), 0, -std::sin(a));
      const glm::vec3 normal = glm::normalize(dir * p.normal.x + glm::vec3(0, p.normal.y, 0));
      mesh.AddVertex(dir * p.radius + glm::vec3(0, p.y, 0), normal, {u, v});
    }
  }
  const int stride = segments + 1;
  for (int i = 0; i + 1 < rows; ++i) {
    const auto& lo = profile[i];
    const auto& hi = profile[i + 1];
    if (lo.radius == hi.radius && lo.y == hi.y) continue;  // a hard edge, no surface between
    for (int j = 0; j < segments; ++j) {
      const uint32_t a = i * stride + j, b = a + 1, c = a + stride, d = c + 1;
      // At the axis one edge of the quad shrinks to a point, so the triangle built on that edge is
      // left out and the other one closes the surface.
      if (lo.radius > 0) mesh.AddTriangle(a, b, d);
      if (hi.radius > 0) mesh.AddTriangle(a, d, c);
    }
  }
  mesh.RecalculateBounds();
  return mesh;
}

// Grid coordinates along one side of a rounded box: dense in the rounded bands so that the arc
// is evenly divided by angle, one flat span in the middle.
std::vector<float> BoxAxisNodes(float half, float radius, int cornerSegments) {
  std::vector<float> nodes;
  auto push = [&](float t) {
    // Merges coinciding nodes: when the radius is half the side, both bands meet at 0 and the flat
    // span would have no width.
    if (nodes.empty() || t - nodes.back() > 1e-6f) nodes.push_back(t);
  };
  if (radius <= 0) return {-half, half};
  for (int m = 0; m <= cornerSegments; ++m) {
    // Tangent spacing makes the nodes project onto the arc at equal angles. With half 0.5, radius
    // 0.2 and 3 segments, the angles 45, 30, 15 and 0 degrees give -0.5, -0.415, -0.354 and -0.3.
    const float angle = kPi / 4 * static_cast<float>(cornerSegments - m) / cornerSegments;
    push(-half + radius - radius * std::tan(angle));
  }
  // Mirrors the first band; counting m down keeps the nodes ascending, which the winding of the
  // grid relies on.
  for (int m = cornerSegments; m >= 0; --m) {
    const float angle = kPi / 4 * static_cast<float>(cornerSegments - m) / cornerSegments;
    push(half - radius + radius * std::tan(angle));
  }
  return nodes;
}

}  // namespace

std::optional<MeshShape> ParseMeshShape(std::string_view name) {
  for (const auto& s : kShapes) {
    if (name == s.name) return s.shape;
  }
  return std::nullopt;
}

const char* MeshShapeName(MeshShape shape) {
  for (const auto& s : kShapes) {
    if (s.shape == shape) return s.name;
  }
  return "?";
}

Mesh MakeCube() {
  return MakeRoundedBox({1, 1, 1}, 0);
}

Mesh MakeRoundedBox(const glm::vec3& scale, float roundness, int cornerSegments) {
  // Work in the scaled space of the final object, where corners are round, and divide back.
  glm::vec3 size = glm::abs(scale);
  for (int k = 0; k < 3; ++k) {
    // Zero and NaN sides get a sliver of thickness, because positions are divided by size below.
    if (!(size[k] > 1e-4f)) size[k] = 1e-4f;
  }
  const glm::vec3 half = size * 0.5f;
  // Measured against the smallest side and capped at half of it, so innerHalf can reach zero but
  // not go negative.
  const float radius = std::clamp(roundness, 0.0f, 0.5f) * std::min({size.x, size.y, size.z});
  const glm::vec3 innerHalf = half - glm::vec3(radius);
  cornerSegments = std::max(1, cornerSegments);

  Mesh mesh;
  // Face frames (u, v, n) with u x v = n, so the grid winds counter-clockwise from outside.
  const glm::ivec3 frames[6] = {{1, 2, 0}, {2, 0, 1}, {0, 1, 2}};
  // Faces 0 to 2 look along +X, +Y and +Z; 3 to 5 are their opposites on the same axes.
  for (int f = 0; f < 6; ++f) {
    const glm::ivec3 axes = frames[f % 3];
    const float sign = f < 3 ? 1.0f : -1.0f;
    const int ua = axes.x, va = axes.y, na = axes.z;
    // On the negative side swap u and v to keep the winding outward.
    const int uAxis = sign > 0 ? ua : va;
    const int vAxis = sign > 0 ? va : ua;
    const auto uNodes = BoxAxisNodes(half[uAxis], radius, cornerSegments);
    const auto vNodes = BoxAxisNodes(half[vAxis], radius, cornerSegments);
    // Each face owns its vertices and indexes them from here, so a plain box keeps hard edges.
    const uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
    for (size_t j = 0; j < vNodes.size(); ++j) {
      for (size_t i = 0; i < uNodes.size(); ++i) {
        glm::vec3 q(0);
        q[na] = sign * half[na];
        q[uAxis] = uNodes[i];
        q[vAxis] = vNodes[j];
        glm::vec3 n(0);
        glm::vec3 p = q;
        if (radius > 0) {
          // The nearest point of the inner box is the centre of the rounding, and the surface lies
          // one radius from it. For a unit box with radius 0.2, (0.5, 0.5, 0.3) clamps to (0.3,
          // 0.3, 0.3), the normal is (0.707, 0.707, 0) and the point moves to (0.441, 0.441, 0.3).
          const glm::vec3 inner = glm::clamp(q, -innerHalf, innerHalf);
          n = glm::normalize(q - inner);
          p = inner + n * radius;
        } else {
          n[na] = sign;
        }
        // The object's scale divides positions and multiplies normals back into shape.
        const glm::vec3 unitPos = p / size;
        // Normals scale inversely to positions to stay perpendicular: with size (2, 1, 1), (0.707,
        // 0.707, 0) becomes (0.894, 0.447, 0).
        const glm::vec3 unitNormal = glm::normalize(n * size);
        // Taken from the flat grid node, not the rounded point, so each face spans exactly 0 to 1.
        const glm::vec2 uv((uNodes[i] / size[uAxis]) + 0.5f, (vNodes[j] / size[vAxis]) + 0.5f);
        mesh.AddVertex(unitPos, unitNormal, uv);
      }
    }
    const uint32_t stride = static_cast<uint32_t>(uNodes.size());
    for (uint32_t j = 0; j + 1 < vNodes.size(); ++j) {
      for (uint32_t i = 0; i + 1 < stride; ++i) {
        const uint32_t a = base + j * stride + i, b = a + 1, c = a + stride, d = c + 1;
        mesh.AddTriangle(a, b, d);
        mesh.AddTriangle(a, d, c);
      }
    }
  }
  mesh.RecalculateBounds();
  return mesh;
}

Mesh MakeSphere(int segments, int rings) {
  segments = std::max(3, segments);
  rings = std::max(2, rings);
  std::vector<ProfilePoint> profile;
  for (int i = 0; i <= rings; ++i) {
    const float phi = -kPi / 2 + kPi * static_cast<float>(i) / rings;
    // The cosine of a float quarter turn is not exactly zero, so the poles are set by hand for
    // Revolve to recognise.
    const float r = i == 0 || i == rings ? 0.0f : 0.5f * std::cos(phi);
    profile.push_back({r, 0.5f * std::sin(phi), {std::cos(phi), std::sin(phi)}});
  }
  return Revolve(profile, segments);
}

Mesh MakeCylinder(int segments) {
  segments = std::max(3, segments);
  // Rim points appear twice, facing along the axis and then outward, which gives the caps a sharp
  // edge.
  return Revolve({{0, -0.5f, {0, -1}},
                  {0.5f, -0.5f, {0, -1}},
                  {0.5f, -0.5f, {1, 0}},
                  {0.5f, 0.5f, {1, 0}},
                  {0.5f, 0.5f, {0, 1}},
                  {0, 0.5f, {0, 1}}},
                 segments);
}

Mesh MakeCapsule(int segments, int capRings) {
  segments = std::max(3, segments);
  capRings = std::max(1, capRings);
  constexpr float r = 0.25f;
  std::vector<ProfilePoint> profile;
  for (int i = 0; i <= capRings; ++i) {
    const float phi = -kPi / 2 + kPi / 2 * static_cast<float>(i) / capRings;
    profile.push_back({i == 0 ? 0.0f : r * std::cos(phi),
                       -r + r * std::sin(phi),
                       {std::cos(phi), std::sin(phi)}});
  }
  // Repeats the equator at y = 0.25; joined to the lower cap's last point at y = -0.25, it forms
  // the straight wall.
  for (int i = 0; i <= capRings; ++i) {
    const float phi = kPi / 2 * static_cast<float>(i) / capRings;
    profile.push_back({i == capRings ? 0.0f : r * std::cos(phi),
                       r + r * std::sin(phi),
                       {std::cos(phi), std::sin(phi)}});
  }
  return Revolve(profile, segments);
}

Mesh MakeCone(int segments) {
  segments = std::max(3, segments);
  // The side moves in 0.5 while rising 1, so its perpendicular in (radial, up) is (1, 0.5).
  const glm::vec2 side = glm::normalize(glm::vec2(1.0f, 0.5f));
  return Revolve({{0, -0.5f, {0, -1}},
                  {0.5f, -0.5f, {0, -1}},
                  {0.5f, -0.5f, side},
                  {0.25f, 0.0f, side},
                  {0, 0.5f, side}},
                 segments);
}

Mesh MakePlane() {
  Mesh mesh;
  const glm::vec3 up(0, 1, 0);
  // Corners run counter-clockwise seen from above, so the front faces +Y.
  const uint32_t a = mesh.AddVertex({-0.5f, 0, 0.5f}, up, {0, 0});
  const uint32_t b = mesh.AddVertex({0.5f, 0, 0.5f}, up, {1, 0});
  const uint32_t c = mesh.AddVertex({0.5f, 0, -0.5f}, up, {1, 1});
  const uint32_t d = mesh.AddVertex({-0.5f, 0, -0.5f}, up, {0, 1});
  mesh.AddTriangle(a, b, c);
  mesh.AddTriangle(a, c, d);
  mesh.RecalculateBounds();
  return mesh;
}

Mesh MakeTorus(float tubeRatio, int segments, int tubeSegments) {
  segments = std::max(3, segments);
  tubeSegments = std::max(3, tubeSegments);
  // At 0.25 the ring radius equals the tube radius and the hole closes to a point; a thicker tube
  // would cross the axis.
  const float tube = std::clamp(tubeRatio, 0.02f, 0.25f);
  const float ring = 0.5f - tube;
  std::vector<ProfilePoint> profile;
  // Starts at the outermost point and climbs over the top, keeping the winding outward; the last
  // point repeats the first to close the tube.
  for (int i = 0; i <= tubeSegments; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / tubeSegments;
    profile.push_back({ring + tube * std::cos(a), tube * std::sin(a), {std::cos(a), std::sin(a)}});
  }
  return Revolve(profile, segments);
}

Mesh MakeStar() {
  constexpr int kPoints = 10;  // alternating outer tips and inner corners
  constexpr float kOuter = 0.5f, kInner = 0.21f, kRim = 0.08f, kPuff = 0.17f;
  glm::vec2 rim[kPoints];
  for (int k = 0; k < kPoints; ++k) {
    // Points lie 36 degrees apart, starting straight up: k = 0 is the tip at (0, 0.5), k = 1 an
    // inner corner at 126 degrees.
    const float a = kPi / 2 + 2 * kPi * static_cast<float>(k) / kPoints;
    const float r = k % 2 == 0 ? kOuter : kInner;
    rim[k] = {r * std::cos(a), r * std::sin(a)};
  }
  auto uv = [](glm::vec2 p) { return p + glm::vec2(0.5f); };
  Mesh mesh;
  // Faceted front and back: each facet has its own flat normal for a cut-gem sparkle.
  for (float side : {1.0f, -1.0f}) {
    const glm::vec3 apex(0, 0, side * kPuff);
    for (int k = 0; k < kPoints; ++k) {
      const glm::vec2 p0 = rim[k], p1 = rim[(k + 1) % kPoints];
      glm::vec3 a(p0, side * kRim), b(p1, side * kRim);
      // The rim runs counter-clockwise only when seen from +Z. Swapping the ends for the back
      // fixes its winding and also turns the cross product outward.
      if (side < 0) std::swap(a, b);
      const glm::vec3 n = glm::normalize(glm::cross(a - apex, b - apex));
      // The apex is added anew for each facet, since one shared vertex could hold only one normal.
      const uint32_t i0 = mesh.AddVertex(apex, n, {0.5f, 0.5f});
      const uint32_t i1 = mesh.AddVertex(a, n, uv(glm::vec2(a)));
      const uint32_t i2 = mesh.AddVertex(b, n, uv(glm::vec2(b)));
      mesh.AddTriangle(i0, i1, i2);
    }
  }
  for (int k = 0; k < kPoints; ++k) {
    const glm::vec2 p0 = rim[k], p1 = rim[(k + 1) % kPoints];
    const glm::vec2 edge = p1 - p0;
    // The right-hand side of a counter-clockwise edge is outside: an edge heading (0, 1) gives the
    // normal (1, 0).
    const glm::vec3 n = glm::normalize(glm::vec3(edge.y, -edge.x, 0));
    const uint32_t a = mesh.AddVertex({p0, kRim}, n, uv(p0));
    const uint32_t b = mesh.AddVertex({p0, -kRim}, n, uv(p0));
    const uint32_t c = mesh.AddVertex({p1, -kRim}, n, uv(p1));
    const uint32_t d = mesh.AddVertex({p1, kRim}, n, uv(p1));
    mesh.AddTriangle(a, b, c);
    mesh.AddTriangle(a, c, d);
  }
  mesh.RecalculateBounds();
  return mesh;
}

}  // namespace platform
