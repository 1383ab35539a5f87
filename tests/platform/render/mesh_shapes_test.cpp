/*
 * Measures generated meshes against geometry worked out independently, then checks how the library
 * names and shares them. The kShapes table drives the parameterised tests, which cover extent,
 * normals, winding, closedness and volume, and its names also feed the name-parsing test. IsClosed
 * and SignedVolume belong together, since a volume means little unless the surface is closed.
 * Rounded boxes get tests of their own because their mesh is built in unit space for a given
 * object scale, and is only truly round once that scale is applied.
 */
#include "platform/render/mesh_shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <map>
#include <tuple>

#include "platform/render/mesh_library.h"

namespace platform {
namespace {

constexpr float kPi = glm::pi<float>();

// Volume of a box of sides s with every edge rounded by radius r: the inner box grown by a ball.
float RoundedBoxVolume(glm::vec3 s, float r) {
  // The terms are the inner box, a slab on each face, quarter cylinders along the edges and a ball
  // split over the corners. For a unit cube with r = 0.2 the inner side is 0.6, giving 0.216 +
  // 0.432 + 0.226 + 0.034, about 0.908. r must not exceed half the smallest side, or the inner box
  // turns negative.
  const glm::vec3 in = s - glm::vec3(2 * r);
  return in.x * in.y * in.z + 2 * r * (in.x * in.y + in.y * in.z + in.x * in.z) +
         kPi * r * r * (in.x + in.y + in.z) + 4.0f / 3.0f * kPi * r * r * r;
}

// Signed volume by the divergence theorem: positive when triangles wind outwards.
float SignedVolume(const Mesh& mesh, glm::vec3 scale = glm::vec3(1)) {
  // Each triangle forms a tetrahedron with the origin, and the signed volumes cancel outside the
  // surface. The sum is kept in double to limit rounding over many small terms. A scale with an
  // odd number of negative sides would flip the sign.
  double v = 0;
  for (size_t i = 0; i < mesh.indices.size(); i += 3) {
    const glm::vec3 a = mesh.vertices[mesh.indices[i]].position * scale;
    const glm::vec3 b = mesh.vertices[mesh.indices[i + 1]].position * scale;
    const glm::vec3 c = mesh.vertices[mesh.indices[i + 2]].position * scale;
    v += glm::dot(a, glm::cross(b, c)) / 6.0;
  }
  return static_cast<float>(v);
}

// Every edge of a closed surface is used once in each direction once coincident corners (seams,
// hard edges) are welded.
::testing::AssertionResult IsClosed(const Mesh& mesh) {
  std::map<std::tuple<long, long, long>, int> ids;
  std::vector<int> weld(mesh.vertices.size());
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    // Positions snap to a grid of 0.0001, so copies of a corner that differ by float error share a
    // key: 0.50001 and 0.5 both become 5000.
    const glm::vec3 p = mesh.vertices[i].position * 1e4f;
    const auto key = std::tuple{std::lround(p.x), std::lround(p.y), std::lround(p.z)};
    // The map's size is read before the insertion, so a new key gets the next free id, while a
    // repeated key returns the id it already has.
    weld[i] = ids.emplace(key, static_cast<int>(ids.size())).first->second;
  }
  std::map<std::pair<int, int>, int> edges;
  for (size_t i = 0; i < mesh.indices.size(); i += 3) {
    for (int k = 0; k < 3; ++k) {
      const int a = weld[mesh.indices[i + k]], b = weld[mesh.indices[i + (k + 1) % 3]];
      // Corners closer than the weld grid can merge, so a very thin triangle fails here even if
      // its original area is not zero.
      if (a == b) return ::testing::AssertionFailure() << "degenerate triangle " << i / 3;
      ++edges[{a, b}];
    }
  }
  // An open border has no reverse edge, and a flipped triangle repeats a direction its neighbour
  // already uses, so both fail. A mesh without triangles passes.
  for (const auto& [edge, count] : edges) {
    const auto back = edges.find({edge.second, edge.first});
    if (count != 1 || back == edges.end() || back->second != 1) {
      return ::testing::AssertionFailure()
             << "edge " << edge.first << "-" << edge.second << " used " << count
             << " times, reverse " << (back == edges.end() ? 0 : back->second) << " times";
    }
  }
  return ::testing::AssertionSuccess();
}

struct ShapeCase {
  // Must be the exact name ParseMeshShape accepts, and use only letters, digits or underscores,
  // because it also becomes part of the test name.
  const char* name;
  Mesh (*make)();
  glm::vec3 extent;  // full size of the bounds
  float volume;      // of the ideal shape; 0 for open shapes
  float tolerance;   // relative, for the tessellated volume
};

// These wrappers give every generator the same no-argument signature, so the table can hold them
// as plain function pointers with any arguments already chosen.
Mesh Cube() {
  return MakeCube();
}
Mesh Sphere() {
  return MakeSphere();
}
Mesh Cylinder() {
  return MakeCylinder();
}
Mesh Capsule() {
  return MakeCapsule();
}
Mesh Cone() {
  return MakeCone();
}
Mesh Plane() {
  return MakePlane();
}
Mesh RoundedBox() {
  return MakeRoundedBox({1, 1, 1}, 0.2f);
}
Mesh Torus() {
  return MakeTorus(0.15f);
}
Mesh Star() {
  return MakeStar();
}

// Volumes come from the ideal solids. The capsule is a cylinder of radius 0.25 and height 0.5 plus
// a ball of the same radius, about 0.098 + 0.065. The torus has a tube radius of 0.15 on a ring of
// radius 0.35, reaching 0.5 in all, for about 0.155.
const ShapeCase kShapes[] = {
    {"cube", Cube, {1, 1, 1}, 1.0f, 1e-4f},
    {"sphere", Sphere, {1, 1, 1}, kPi / 6, 0.03f},
    {"cylinder", Cylinder, {1, 1, 1}, kPi / 4, 0.02f},
    {"capsule", Capsule, {0.5f, 1, 0.5f}, kPi * 0.0625f * 0.5f + kPi * 4 / 3 * 0.015625f, 0.03f},
    {"cone", Cone, {1, 1, 1}, kPi / 12, 0.02f},
    {"plane", Plane, {1, 0, 1}, 0, 0},
    {"roundedBox", RoundedBox, {1, 1, 1}, RoundedBoxVolume({1, 1, 1}, 0.2f), 0.02f},
    {"torus", Torus, {1, 0.3f, 1}, 2 * kPi* kPi * 0.35f * 0.0225f, 0.03f},
    {"star", Star, {0.951f, 0.905f, 0.34f}, 0, 0},
};

class MeshShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(MeshShapeTest, FitsTheUnitBoxCentredWithItsExpectedExtent) {
  const ShapeCase& c = GetParam();
  const Mesh mesh = c.make();
  ASSERT_FALSE(mesh.vertices.empty());
  for (const auto& v : mesh.vertices) {
    for (int k = 0; k < 3; ++k) EXPECT_LE(std::abs(v.position[k]), 0.5f + 1e-5f) << c.name;
  }
  const glm::vec3 size = mesh.boundsMax - mesh.boundsMin;
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(size[k], c.extent[k], 2e-3f) << c.name << " axis " << k;
  // Bounds are what RecalculateBounds finds, not a guess.
  Mesh copy = mesh;
  // Recomputing from the same vertices has to agree exactly, so no tolerance is allowed.
  copy.RecalculateBounds();
  EXPECT_EQ(copy.boundsMin, mesh.boundsMin);
  EXPECT_EQ(copy.boundsMax, mesh.boundsMax);
}

TEST_P(MeshShapeTest, NormalsAreUnitAndPointOutOfTheirTriangles) {
  const ShapeCase& c = GetParam();
  const Mesh mesh = c.make();
  for (const auto& v : mesh.vertices) EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << c.name;
  ASSERT_EQ(mesh.indices.size() % 3, 0u);
  for (size_t i = 0; i < mesh.indices.size(); i += 3) {
    // Has to stop the test, since the lines below use these indices to read vertices.
    for (int k = 0; k < 3; ++k) ASSERT_LT(mesh.indices[i + k], mesh.vertices.size());
    const auto& a = mesh.vertices[mesh.indices[i]];
    const auto& b = mesh.vertices[mesh.indices[i + 1]];
    const auto& d = mesh.vertices[mesh.indices[i + 2]];
    const glm::vec3 face = glm::cross(b.position - a.position, d.position - a.position);
    // Also protects the normalize below, which would divide by zero for a triangle without area.
    ASSERT_GT(glm::length(face), 0.0f) << c.name << " triangle " << i / 3 << " has no area";
    // Smooth normals lean, but never away from the face they shade.
    for (const auto* v : {&a, &b, &d}) {
      // A dot product of 0.2 lets a smooth normal lean up to about 78 degrees from its face.
      EXPECT_GT(glm::dot(glm::normalize(face), v->normal), 0.2f) << c.name << " tri " << i / 3;
    }
  }
}

TEST_P(MeshShapeTest, ClosedShapesAreWatertightAndEncloseTheirVolume) {
  const ShapeCase& c = GetParam();
  const Mesh mesh = c.make();
  if (std::string(c.name) == "plane") {
    // The plane's border edges have no partner, so this also shows that IsClosed can fail.
    EXPECT_FALSE(IsClosed(mesh));
    return;
  }
  EXPECT_TRUE(IsClosed(mesh)) << c.name;
  const float volume = SignedVolume(mesh);
  EXPECT_GT(volume, 0) << c.name << " winds inwards";
  // The star carries 0 as well: it must be closed and wind outwards, but its volume is not
  // compared with an ideal one.
  if (c.volume > 0) {
    EXPECT_NEAR(volume, c.volume, c.volume * c.tolerance) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, MeshShapeTest, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MeshShapeNames, EveryShapeRoundTripsAndUnknownNamesAreRefused) {
  for (const auto& c : kShapes) {
    const auto shape = ParseMeshShape(c.name);
    ASSERT_TRUE(shape) << c.name;
    EXPECT_STREQ(MeshShapeName(*shape), c.name);
  }
  // Matching is exact, so a capital letter, a trailing space or a similar spelling is refused.
  for (const char* bad : {"", "Cube", "box", "rounded_box", "cube "}) {
    EXPECT_FALSE(ParseMeshShape(bad)) << "'" << bad << "'";
  }
}

// A stretched rounded box keeps round corners of radius roundness * smallest side once the
// object's scale is applied: the scaled volume matches the ideal shape's.
TEST(RoundedBox, CornersStayRoundUnderTheObjectsScale) {
  const struct {
    glm::vec3 scale;
    float roundness;
  } cases[] = {{{1, 1, 1}, 0.1f},
               {{2.5f, 0.2f, 0.6f}, 0.3f},
               {{1, 3, 1}, 0.5f},
               {{0.4f, 0.4f, 2}, 0.2f},
               {{1, 1, 1}, 0.0f}};
  for (const auto& c : cases) {
    const Mesh mesh = MakeRoundedBox(c.scale, c.roundness);
    EXPECT_TRUE(IsClosed(mesh));
    // For {2.5, 0.2, 0.6} and 0.3 the radius is 0.06. With {1, 3, 1} and 0.5 it is 0.5, which
    // shrinks the inner box to a line and leaves a capsule.
    const float r = c.roundness * std::min({c.scale.x, c.scale.y, c.scale.z});
    const float expected = RoundedBoxVolume(c.scale, r);
    EXPECT_NEAR(SignedVolume(mesh, c.scale), expected, expected * 0.02f)
        << c.scale.x << "x" << c.scale.y << "x" << c.scale.z << " r " << c.roundness;
    // Every vertex, scaled, lies on the rounded surface: radius r from the inner box.
    const glm::vec3 inner = c.scale * 0.5f - glm::vec3(r);
    for (const auto& v : mesh.vertices) {
      const glm::vec3 p = v.position * c.scale;
      const glm::vec3 q = glm::abs(p) - inner;
      // Signed distance to the inner box: the first term measures points outside it, the second
      // goes negative inside. For a unit cube with r = 0.1, the face point (0.5, 0, 0) gives q =
      // (0.1, -0.4, -0.4) and a distance of 0.1.
      const float outside =
          glm::length(glm::max(q, glm::vec3(0))) + std::min(std::max({q.x, q.y, q.z}), 0.0f);
      ASSERT_NEAR(outside, r, 1e-4f);
    }
  }
}

TEST(RoundedBox, OutOfRangeInputsStillGiveAUsableBox) {
  const struct {
    glm::vec3 scale;
    float roundness;
    bool closed;  // a flattened box's rounding is too thin to weld-check
  } cases[] = {{{0, 1, 1}, 0.2f, false},
               {{-2, 1, 1}, 0.2f, true},
               {{1, 1, 1}, 7.0f, true},
               {{1, 1, 1}, -1.0f, true}};
  for (const auto& c : cases) {
    const Mesh mesh = MakeRoundedBox(c.scale, c.roundness);
    if (c.closed) {
      EXPECT_TRUE(IsClosed(mesh)) << c.scale.x << " " << c.roundness;
    }
    // Measured without the scale, because the case with a side of -2 would otherwise mirror the
    // mesh and turn the volume negative.
    EXPECT_GT(SignedVolume(mesh), 0);
    for (const auto& v : mesh.vertices) {
      ASSERT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y) &&
                  std::isfinite(v.position.z) && std::isfinite(v.normal.x) &&
                  std::isfinite(v.normal.y) && std::isfinite(v.normal.z));
    }
  }
}

TEST(MeshLibrary, ShapesAreMadeOnceAndShared) {
  EXPECT_EQ(SharedShapeMesh(MeshShape::Sphere), SharedShapeMesh(MeshShape::Sphere));
  EXPECT_NE(SharedShapeMesh(MeshShape::Sphere), SharedShapeMesh(MeshShape::Cube));
}

TEST(MeshLibrary, RoundedBoxesAreSharedByProportionAndRoundness) {
  const auto a = SharedRoundedBoxMesh({1, 2, 1}, 0.2f);
  EXPECT_EQ(a, SharedRoundedBoxMesh({2, 4, 2}, 0.2f)) << "same proportions, bigger";
  // The short sides come to 1 / 2.01, about 0.4975 instead of 0.5, and must still snap to the same
  // shared mesh.
  EXPECT_EQ(a, SharedRoundedBoxMesh({1, 2.01f, 1}, 0.201f)) << "within a rounding step";
  EXPECT_NE(a, SharedRoundedBoxMesh({1, 2, 1}, 0.3f));
  // The sides have the same lengths in another order, so the axes must stay distinct in the
  // lookup.
  EXPECT_NE(a, SharedRoundedBoxMesh({2, 1, 1}, 0.2f));
}

TEST(MeshLibrary, ProportionsAreSnappedAndSafe) {
  const struct {
    glm::vec3 scale;
    // The largest side becomes 1 and signs are dropped. A zero side is raised to 1/32, while an
    // all-zero or NaN scale falls back to a cube. For {1, 1.01, 1}, 1 / 1.01 is about 0.99 and
    // snaps to 1.
    glm::vec3 expected;
  } cases[] = {
      {{2, 4, 2}, {0.5f, 1, 0.5f}}, {{-2, 4, 2}, {0.5f, 1, 0.5f}}, {{0, 1, 1}, {1.0f / 32, 1, 1}},
      {{0, 0, 0}, {1, 1, 1}},       {{NAN, 1, 1}, {1, 1, 1}},      {{1, 1.01f, 1}, {1, 1, 1}},
  };
  for (const auto& c : cases) {
    const glm::vec3 p = RoundedBoxProportions(c.scale);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], c.expected[k], 1e-6f) << c.scale[k];
  }
}

}  // namespace
}  // namespace platform
