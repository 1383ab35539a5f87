/*
 * Checks which mesh a renderer ends up with, the world-space box it reports, loading from content
 * JSON and copying, and then which way a light shines. Fixture tests share a pattern: the
 * constructor registers the render components on a new Engine, Make builds an object in its scene,
 * and ExpectBox compares the resulting bounds. Meshes are compared by pointer, so equality means
 * the same shared mesh rather than similar geometry. Fields and transforms are changed directly
 * between calls, which also checks that the renderer picks up the change without being told.
 */
#include "platform/render/mesh_renderer.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/assets/prefab.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/render/light.h"
#include "platform/render/particle_burst.h"
#include "platform/render/render_components.h"
#include "platform/render/sky_gradient.h"
#include "render_test_support.h"

namespace platform {
namespace {

class MeshRendererTest : public ::testing::Test {
 protected:
  // Runs before each test body, so BuildPrefab can find type names such as "MeshRenderer" in this
  // same engine's registry.
  MeshRendererTest() { RegisterRenderComponents(engine.registry()); }

  // The mesh name doubles as the object's name. An unknown name is accepted here because it is
  // only stored; the fallback shows up when sharedMesh is asked for. The returned component
  // belongs to an object in the fixture's scene, so don't use it beyond the test.
  MeshRenderer& Make(const std::string& mesh, glm::vec3 position = glm::vec3(0),
                     glm::vec3 scale = glm::vec3(1), glm::vec3 euler = glm::vec3(0)) {
    GameObject& go = engine.scene().CreateGameObject(mesh);
    go.transform().SetLocalPosition(position);
    go.transform().SetLocalScale(scale);
    go.transform().SetLocalEulerAngles(euler);
    auto& r = go.AddComponent<MeshRenderer>();
    r.mesh = mesh;
    return r;
  }

  // A failed ASSERT_TRUE leaves only this helper, so lo and hi are not compared unset, but the
  // calling test carries on.
  static void ExpectBox(const MeshRenderer& r, glm::vec3 min, glm::vec3 max) {
    glm::vec3 lo, hi;
    ASSERT_TRUE(r.GetWorldBounds(lo, hi));
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(lo[k], min[k], 1e-4f) << "min axis " << k;
      EXPECT_NEAR(hi[k], max[k], 1e-4f) << "max axis " << k;
    }
  }

  Engine engine;
};

TEST_F(MeshRendererTest, WorldBoundsFollowPositionScaleAndRotation) {
  // The cube spans -0.5 to 0.5 on each axis, so at x = 1 it covers 0.5 to 1.5.
  ExpectBox(Make("cube", {1, 2, 3}), {0.5f, 1.5f, 2.5f}, {1.5f, 2.5f, 3.5f});
  ExpectBox(Make("cube", {0, 0, 0}, {2, 1, 4}), {-1, -0.5f, -2}, {1, 0.5f, 2});
  // A quarter turn about Y swaps the X and Z extents.
  ExpectBox(Make("cube", {0, 0, 0}, {2, 1, 4}, {0, 90, 0}), {-2, -0.5f, -1}, {2, 0.5f, 1});
  // An eighth turn widens a unit cube to its diagonal.
  const float d = std::sqrt(2.0f) * 0.5f;
  ExpectBox(Make("cube", {0, 0, 0}, {1, 1, 1}, {0, 45, 0}), {-d, -0.5f, -d}, {d, 0.5f, d});
  // A flat plane has no height.
  ExpectBox(Make("plane", {0, -1, 0}, {10, 1, 10}), {-5, -1, -5}, {5, -1, 5});
}

TEST_F(MeshRendererTest, WorldBoundsIncludeTheParentsTransform) {
  GameObject& parent = engine.scene().CreateGameObject("Pile");
  parent.transform().SetLocalPosition({10, 0, 0});
  parent.transform().SetLocalScale({2, 2, 2});
  auto& child = Make("sphere", {1, 0, 0});
  // With false the child keeps its local position, now read in the parent's space: the centre
  // lands at 10 + 2 * 1 = 12 and the radius grows to 0.5 * 2 = 1, giving 11 to 13 on X.
  child.gameObject().SetParent(&parent, false);
  ExpectBox(child, {11, -1, -1}, {13, 1, 1});
}

TEST_F(MeshRendererTest, UnknownMeshShowsACubeAndIsLoggedOnce) {
  // Must exist before the first lookup, or the one expected message would be missed. The count
  // then spans two sharedMesh calls and a bounds query.
  testing::LogCapture log;
  auto& r = Make("teapot");
  EXPECT_EQ(r.sharedMesh(), SharedShapeMesh(MeshShape::Cube));
  r.sharedMesh();
  ExpectBox(r, glm::vec3(-0.5f), glm::vec3(0.5f));
  EXPECT_EQ(log.Count("unknown mesh 'teapot'"), 1);
  r.mesh = "sphere";
  EXPECT_EQ(r.sharedMesh(), SharedShapeMesh(MeshShape::Sphere));
}

// Only the ratio of the sides matters: {2, 0.5, 1} and {4, 1, 2} both reduce to {1, 0.25, 0.5},
// while {1, 1, 1} needs another mesh.
TEST_F(MeshRendererTest, RoundedBoxFollowsTheObjectsProportionsNotItsSize) {
  auto& r = Make("roundedBox", {0, 0, 0}, {2, 0.5f, 1});
  const auto first = r.sharedMesh();
  r.transform().SetLocalScale({4, 1, 2});  // same proportions: an item growing or shrinking
  EXPECT_EQ(r.sharedMesh(), first);
  r.transform().SetLocalScale({1, 1, 1});
  EXPECT_NE(r.sharedMesh(), first);
  // The proportions now match the default box exactly, so only the roundness can make the two
  // meshes differ.
  r.roundness = 0.05f;
  EXPECT_NE(r.sharedMesh(), SharedRoundedBoxMesh({1, 1, 1}, kDefaultRoundness));
  // Bounds stay the unit box scaled, whatever the rounding.
  r.transform().SetLocalScale({2, 0.5f, 1});
  ExpectBox(r, {-1, -0.25f, -0.5f}, {1, 0.25f, 0.5f});
}

TEST_F(MeshRendererTest, CustomMeshReplacesTheNamedShape) {
  auto& r = Make("cube");
  auto custom = std::make_shared<Mesh>(MakeStar());
  r.SetCustomMesh(custom);
  EXPECT_EQ(r.sharedMesh(), custom);
  glm::vec3 lo, hi;
  r.GetWorldBounds(lo, hi);
  // The object is unscaled, so its world depth equals the mesh's own. The star is thinner than the
  // cube, which shows the bounds follow the custom mesh too.
  EXPECT_NEAR(hi.z - lo.z, custom->boundsMax.z - custom->boundsMin.z, 1e-5f);
  // The mesh field still says "cube" underneath, so clearing the custom mesh brings the named
  // shape back.
  r.SetCustomMesh(nullptr);
  EXPECT_EQ(r.sharedMesh(), SharedShapeMesh(MeshShape::Cube));
}

// The render components load from content JSON by their registered names, and their fields keep
// the values written there (colours as "#RRGGBB" in sRGB).
TEST_F(MeshRendererTest, ComponentsLoadFromContentJson) {
  const Prefab prefab("Test/Crate", nlohmann::json::parse(R"({
    "name": "Crate",
    "components": [
      { "type": "MeshRenderer", "mesh": "roundedBox", "roundness": 0.3, "color": "#D9A066",
        "castShadows": false, "receiveShadows": false, "emission": 0.5, "texture": "Wood.png" },
      { "type": "Light", "color": "#FFEECC", "intensity": 1.5, "shadows": false,
        "shadowStrength": 0.25 },
      { "type": "ParticleBurst", "count": 30, "loop": true, "rate": 12, "shape": 1,
        "gravity": -2, "destroyObjectWhenDone": true, "seed": 7 },
      { "type": "SkyGradient", "top": [0, 0, 1, 1], "horizon": "#FFFFFF" }
    ]
  })"));
  std::vector<std::string> errors;
  auto root = BuildPrefab(engine, prefab, &errors);
  ASSERT_TRUE(root);
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();

  auto* r = root->GetComponent<MeshRenderer>();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->mesh, "roundedBox");
  EXPECT_FLOAT_EQ(r->roundness, 0.3f);
  // The channel stays in sRGB: 0xD9 / 255 is about 0.851, where a conversion to linear would give
  // about 0.69.
  EXPECT_NEAR(r->color.r, 0xD9 / 255.0f, 1e-6f);
  EXPECT_NEAR(r->color.g, 0xA0 / 255.0f, 1e-6f);
  EXPECT_NEAR(r->color.b, 0x66 / 255.0f, 1e-6f);
  EXPECT_FALSE(r->castShadows);
  EXPECT_FALSE(r->receiveShadows);
  EXPECT_FLOAT_EQ(r->emission, 0.5f);
  EXPECT_EQ(r->texture, "Wood.png");

  auto* light = root->GetComponent<Light>();
  ASSERT_TRUE(light);
  EXPECT_FLOAT_EQ(light->intensity, 1.5f);
  EXPECT_FALSE(light->shadows);
  EXPECT_FLOAT_EQ(light->shadowStrength, 0.25f);

  auto* burst = root->GetComponent<ParticleBurst>();
  ASSERT_TRUE(burst);
  EXPECT_EQ(burst->count, 30);
  EXPECT_TRUE(burst->loop);
  // The JSON gives the shape as the number 1, so reordering the enum would change what existing
  // content shows.
  EXPECT_EQ(burst->shape, ParticleShape::Star);
  EXPECT_FLOAT_EQ(burst->gravity, -2);
  EXPECT_TRUE(burst->destroyObjectWhenDone);

  auto* sky = root->GetComponent<SkyGradient>();
  ASSERT_TRUE(sky);
  EXPECT_EQ(sky->top, glm::vec4(0, 0, 1, 1));
  // A six-digit colour carries no alpha, and it must come out as 1.
  EXPECT_EQ(sky->horizon, glm::vec4(1));
}

TEST_F(MeshRendererTest, InstantiateCopiesTheFields) {
  auto& r = Make("torus");
  r.color = {0.1f, 0.2f, 0.3f, 0.4f};
  r.castShadows = false;
  r.emission = 2;
  // The source is a live object, so the values set above must be copied, not the component's
  // defaults.
  GameObject& copy = engine.scene().Instantiate(r.gameObject());
  auto* c = copy.GetComponent<MeshRenderer>();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->mesh, "torus");
  EXPECT_EQ(c->color, r.color);
  EXPECT_FALSE(c->castShadows);
  EXPECT_FLOAT_EQ(c->emission, 2);
}

TEST(LightTest, ShinesAlongItsForwardAxis) {
  Engine engine;
  GameObject& go = engine.scene().CreateGameObject("Sun");
  auto& light = go.AddComponent<Light>();
  EXPECT_NEAR(glm::distance(light.direction(), glm::vec3(0, 0, 1)), 0, 1e-6f);
  // A quarter turn about X takes +Z to -Y, so a positive pitch aims the light downwards.
  go.transform().SetLocalEulerAngles({90, 0, 0});  // pitched down
  EXPECT_NEAR(glm::distance(light.direction(), glm::vec3(0, -1, 0)), 0, 1e-5f);
  // Zero scale would wipe out a direction taken through the full matrix, and normalising that
  // gives NaN, which fails the check. Only the length is tested here, not the heading.
  go.transform().SetLocalScale({0, 0, 0});  // a collapsed object still gives a unit direction
  EXPECT_NEAR(glm::length(light.direction()), 1, 1e-5f);
}

}  // namespace
}  // namespace platform
