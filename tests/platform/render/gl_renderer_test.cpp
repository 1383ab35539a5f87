/*
 * Renders small scenes through the real window and GL renderer, saves each frame as a PNG, and
 * judges the picture by sampling pixels where known world or screen points fall. The fixture
 * builds a camera, a sun, a ground plane and a crate; tests change these, shoot a frame, then
 * compare colours and read the renderer's counters for the latest frame. Colour checks allow a
 * margin, or compare two samples, because lighting and edges shift exact values. Changes to the
 * scene, the settings or the overlay must come before the shot that is meant to show them.
 */
#include "platform/render/gl_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "platform/assets/assets.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_burst.h"
#include "platform/render/screenshot.h"
#include "platform/render/sky_gradient.h"
#include "render_test_support.h"

namespace platform {
namespace {

// Takes 0xRRGGBB and gives an opaque colour: 0x9BD770 becomes (155, 215, 112) / 255 with alpha 1.
glm::vec4 Hex(unsigned rgb) {
  return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, 1};
}

// Channels are 0 to 255, held as int so that sums such as top.r + 20 stay plain arithmetic. luma
// weighs them by how bright they look, which lets lit and shaded samples be compared by one
// number.
struct Rgb {
  int r, g, b;
  float luma() const { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }
};

// Lets failure messages show the sampled colour.
std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// The palette's sky, grass and wood around a crate on the ground under a warm sun.
class GlRendererTest : public testing::DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    // A failed ASSERT in the base SetUp leaves only that function. Going on from here would use an
    // engine, window or renderer that may not exist.
    if (HasFatalFailure()) return;
    Scene& scene = engine->scene();
    GameObject& cam = scene.CreateGameObject("Camera");
    cam.tag = "MainCamera";
    cam.transform().SetLocalPosition({0, 3.4f, -7.5f});
    cam.transform().LookAt({0, 0.7f, 0});
    camera = &cam.AddComponent<Camera>();
    camera->fieldOfView = 50;
    camera->clearFlags = CameraClearFlags::Skybox;

    GameObject& sun = scene.CreateGameObject("Sun");
    sun.transform().SetLocalEulerAngles({50, 30, 0});
    light = &sun.AddComponent<Light>();

    ground = &Add("Ground", "plane", {0, 0, 0}, {100, 1, 100}, Hex(0x9BD770));
    // Centred at 0.6 with a height of 1.2, the crate stands exactly on the ground. CrossesCrate
    // relies on the uniform scale of 1.2.
    crate = &Add("Crate", "roundedBox", {0, 0.6f, 0}, {1.2f, 1.2f, 1.2f}, Hex(0xD9A066));
    crate->transform().SetLocalEulerAngles({0, 20, 0});
  }

  // The returned reference points at the component on the new object, so a test can change its
  // colour, mesh or texture between frames.
  MeshRenderer& Add(const char* name, const char* mesh, glm::vec3 position, glm::vec3 scale,
                    glm::vec4 color) {
    GameObject& go = engine->scene().CreateGameObject(name);
    go.transform().SetLocalPosition(position);
    go.transform().SetLocalScale(scale);
    auto& r = go.AddComponent<MeshRenderer>();
    r.mesh = mesh;
    r.color = color;
    return r;
  }

  // Renders a frame and reads it back; also keeps it as a PNG for people to look at.
  Bitmap Shoot(const std::string& name) {
    // The frame has to be drawn first, since the screenshot saves what the window holds. Reading
    // the PNG back means the tests judge the same file that people can open.
    engine->Frame();
    const std::string file = std::string(VELLORAN_TEST_BINARY_DIR) + "/" + name + ".png";
    EXPECT_TRUE(SaveScreenshotPng(file));
    auto back = LoadBitmapFile(file);
    EXPECT_TRUE(back) << "the screenshot PNG does not decode";
    return back ? *back : Bitmap{};
  }

  // Whether the line from `from` towards `to` passes through the crate's box shrunk or grown by
  // `grow` metres (the crate is turned about Y only).
  bool CrossesCrate(glm::vec3 from, glm::vec3 to, float grow) const {
    // In the crate's own space its turn and scale vanish and the box spans -0.5 to 0.5 on each
    // axis, so three pairs of parallel planes are enough to test against.
    const glm::mat4 toLocal = glm::inverse(crate->transform().localToWorldMatrix());
    const glm::vec3 a(toLocal * glm::vec4(from, 1)), b(toLocal * glm::vec4(to, 1));
    // Metres become local units by dividing by the scale: a grow of -0.15 gives a half size of 0.5
    // - 0.125 = 0.375.
    const glm::vec3 half = glm::vec3(0.5f) + grow / 1.2f;
    // t runs from 0 at `from` to 1 at `to`. Each axis narrows the range in which the line is
    // inside, so a box beyond either end does not count.
    float t0 = 0, t1 = 1;
    for (int k = 0; k < 3; ++k) {
      const float d = b[k] - a[k];
      // A line parallel to this pair of planes would divide by almost zero. It either misses the
      // box outright or is not limited by this axis.
      if (std::abs(d) < 1e-9f) {
        if (std::abs(a[k]) > half[k]) return false;
        continue;
      }
      float lo = (-half[k] - a[k]) / d, hi = (half[k] - a[k]) / d;
      // Going in the negative direction, the line meets the far plane first.
      if (lo > hi) std::swap(lo, hi);
      t0 = std::max(t0, lo);
      t1 = std::min(t1, hi);
    }
    // An empty range means that the line left one pair of planes before it entered another.
    return t0 <= t1;
  }

  // A point on the ground the camera sees and the crate certainly shades: the way to the light
  // crosses the crate well inside its rounded surface, the way to the camera misses it.
  glm::vec3 ShadowSpot() const {
    // direction() is the way the light travels, so the way back to the sun is its negative.
    const glm::vec3 toLight = -light->direction();
    const glm::vec3 eye = camera->transform().position();
    // Walks rings outwards from the crate in steps of 0.05, each in steps of 0.1 radians, and
    // takes the first hit. The two grow values leave a margin on both sides: the shadow must hold
    // for a smaller crate, and the view must be clear past a larger one.
    for (float r = 0.6f; r < 3; r += 0.05f) {
      for (float a = 0; a < 6.28f; a += 0.1f) {
        const glm::vec3 p(r * std::cos(a), 0.001f, r * std::sin(a));
        if (CrossesCrate(p, p + toLight * 10.0f, -0.15f) && !CrossesCrate(p, eye, 0.05f)) return p;
      }
    }
    // The test is marked as failed but goes on, with the origin as its spot.
    ADD_FAILURE() << "no visible shaded ground near the crate";
    return {};
  }

  // The colour where a world point is drawn.
  Rgb At(const Bitmap& image, glm::vec3 world) const {
    // Only x and y are used; the depth is dropped. Nothing checks that the point is visible, so
    // the sample shows whatever is nearest along that line of sight.
    const glm::vec3 s = camera->WorldToScreenPoint(world);
    return At(image, glm::vec2(s));
  }
  static Rgb At(const Bitmap& image, glm::vec2 pixelsFromBottomLeft) {
    // Screen points count from the bottom and image rows from the top: in a picture 1280 high, y =
    // 1275 is row 4. Fractions are cut off, so 200.5 reads column 200.
    const auto p = image.At(static_cast<int>(pixelsFromBottomLeft.x),
                            image.height - 1 - static_cast<int>(pixelsFromBottomLeft.y));
    return {p[0], p[1], p[2]};
  }

  // Borrowed from the objects made in SetUp, and not to be deleted here.
  Camera* camera = nullptr;
  Light* light = nullptr;
  MeshRenderer* ground = nullptr;
  MeshRenderer* crate = nullptr;
};

TEST_F(GlRendererTest, DrawsTheSkyTheLitCrateTheGroundAndTheShadow) {
  const Bitmap shot = Shoot("render_crate_on_grass");
  ASSERT_EQ(shot.width, 720);
  ASSERT_EQ(shot.height, 1280);

  // The sky: #8EC5FF at the top, paler towards the horizon.
  const Rgb top = At(shot, glm::vec2(360, 1275));
  EXPECT_NEAR(top.r, 0x8E, 6) << top;
  EXPECT_NEAR(top.g, 0xC5, 6) << top;
  EXPECT_NEAR(top.b, 0xFF, 6) << top;
  // A ground point 200 units ahead stands in for the horizon, and 40 pixels above it is sky.
  const glm::vec3 horizon = camera->WorldToScreenPoint({0, 0, 200});
  const Rgb low = At(shot, glm::vec2(360, horizon.y + 40));
  EXPECT_GT(low.r, top.r + 20) << "the sky pales towards the horizon: " << low;

  // The crate's front face, facing the camera: warm wood, lit.
  const Rgb wood = At(shot, glm::vec3(0, 0.75f, -0.45f));
  // The sampled point lies a little inside the crate, so its pixel shows the face in front of it.
  EXPECT_GT(wood.r, wood.g) << wood;
  EXPECT_GT(wood.g, wood.b + 30) << wood;
  EXPECT_GT(wood.r, 150) << wood;

  // Sunlit grass in front of the crate, and its shadow behind it (the sun shines from behind
  // the camera's left, so the shadow falls back and to the right).
  const Rgb grass = At(shot, glm::vec3(-2.5f, 0, -2.0f));
  EXPECT_GT(grass.g, grass.r + 20) << grass;
  EXPECT_GT(grass.g, grass.b + 40) << grass;
  const Rgb shade = At(shot, ShadowSpot());
  EXPECT_GT(shade.g, shade.b) << "still grass: " << shade;
  EXPECT_LT(shade.luma(), grass.luma() * 0.85f) << "shadow " << shade << " vs lit " << grass;

  EXPECT_EQ(renderer->stats().cameras, 1);
  // The ground and the crate.
  EXPECT_EQ(renderer->stats().objectsDrawn, 2);
  EXPECT_EQ(renderer->stats().shadowCasters, 1) << "the ground plane does not cast";
}

TEST_F(GlRendererTest, ShadowsGoWithTheLightsSwitch) {
  // One spot serves both shots, so the light's switch is the only difference between the samples.
  const glm::vec3 spot = ShadowSpot();
  const Rgb before = At(Shoot("render_shadow_on"), spot);
  light->shadows = false;
  const Rgb after = At(Shoot("render_shadow_off"), spot);
  EXPECT_GT(after.luma(), before.luma() * 1.1f) << before << " -> " << after;
  EXPECT_EQ(renderer->stats().shadowCasters, 0);
}

// The cheap quality keeps the look: the same shadow on the same grass, a little coarser.
TEST_F(GlRendererTest, LowQualityShadesLikeHighQuality) {
  // Open grass away from the shadow, the lit reference for both qualities.
  const glm::vec3 grassSpot(-2.5f, 0, -2.0f);
  ApplyRenderQuality(renderer->settings(), RenderQuality::High);
  const Bitmap high = Shoot("render_quality_high");
  ApplyRenderQuality(renderer->settings(), RenderQuality::Low);
  const Bitmap low = Shoot("render_quality_low");
  // Low quality still draws the shadow instead of dropping it.
  EXPECT_EQ(renderer->stats().shadowCasters, 1);
  const Rgb lowGrass = At(low, grassSpot), lowShade = At(low, ShadowSpot());
  const Rgb highShade = At(high, ShadowSpot());
  EXPECT_LT(lowShade.luma(), lowGrass.luma() * 0.85f) << lowShade << " vs lit " << lowGrass;
  // Shade may differ more than open grass, 12 against 4, because the coarser shadow changes its
  // values most.
  EXPECT_NEAR(lowShade.luma(), highShade.luma(), 12.0f) << lowShade << " vs " << highShade;
  EXPECT_NEAR(lowGrass.luma(), At(high, grassSpot).luma(), 4.0f);
}

// The shadow map is kept while nothing moves, and follows a caster the frame it moves.
TEST_F(GlRendererTest, AKeptShadowMapFollowsACasterThatMoves) {
  // Has to be found before the crate moves, because ShadowSpot works from where the crate is now.
  const glm::vec3 spot = ShadowSpot();
  const Bitmap first = Shoot("render_kept_shadow_1");
  const Bitmap second = Shoot("render_kept_shadow_2");
  EXPECT_EQ(first.rgba, second.rgba) << "a still scene draws the same with the kept map";
  const Rgb lit = At(first, glm::vec3(-2.5f, 0, -2.0f));
  EXPECT_LT(At(second, spot).luma(), lit.luma() * 0.85f);

  crate->transform().SetLocalPosition({6, 0.6f, 4});
  const Rgb moved = At(Shoot("render_kept_shadow_moved"), spot);
  // The spot must come back to within 5 percent of the open grass; a stale map would leave it
  // dark.
  EXPECT_GT(moved.luma(), lit.luma() * 0.95f) << "the old shadow is gone: " << moved;
}

// Below a render scale of 1 the scene is drawn smaller and stretched; the overlay stays sharp.
TEST_F(GlRendererTest, AReducedRenderScaleStretchesTheSceneUnderASharpOverlay) {
  // The 720 x 1280 window then gets its scene from a picture of 360 x 640.
  renderer->settings().renderScale = 0.5f;
  renderer->AddOverlay(0, [](Draw2D& d) {
    // Covers columns 100 to 200. At half size, columns 200 and 201 would share one pixel, so this
    // edge shows whether the overlay is drawn at full size.
    d.DrawImage({{{100, 1000}, {101, 100}}}, {}, Hex(0x3D3552));
  });
  const Bitmap shot = Shoot("render_half_scale");
  ASSERT_EQ(shot.width, 720);
  const Rgb top = At(shot, glm::vec2(360, 1275));
  EXPECT_NEAR(top.b, 0xFF, 6) << "sky: " << top;
  const Rgb wood = At(shot, glm::vec3(0, 0.75f, -0.45f));
  EXPECT_GT(wood.g, wood.b + 30) << "the crate where it stands: " << wood;
  const Rgb grass = At(shot, glm::vec3(-2.5f, 0, -2.0f));
  EXPECT_GT(grass.g, grass.r + 20) << grass;
  EXPECT_LT(At(shot, ShadowSpot()).luma(), grass.luma() * 0.85f) << "and its shadow";
  // An overlay edge on an odd pixel is one pixel wide, not smeared over two.
  const Rgb inside = At(shot, glm::vec2(200.5f, 1050)), outside = At(shot, glm::vec2(201.5f, 1050));
  EXPECT_NEAR(inside.r, 0x3D, 2) << inside;
  EXPECT_GT(outside.b, 200) << outside;
}

// Before the first frame and in the first frames the renderer readies its programs, targets and
// meshes in pixels the frame then covers: none of them may show it or leave a GL state behind.
class WarmUpTest : public GlRendererTest, public ::testing::WithParamInterface<RenderQuality> {};

TEST_P(WarmUpTest, TheFirstFramesLookLikeTheLaterOnes) {
  ApplyRenderQuality(renderer->settings(), GetParam());
  renderer->Prepare();
  // Added after Prepare, so the first frames meet a see-through sphere that was not in the scene
  // while the renderer got ready.
  Add("Glass", "sphere", {1.6f, 0.8f, 0}, {0.9f, 0.9f, 0.9f}, {0.6f, 0.8f, 1.0f, 0.5f});
  const std::string name = GetParam() == RenderQuality::Low ? "low" : "high";
  std::vector<Bitmap> first;
  for (int frame = 0; frame < 8; ++frame)
    first.push_back(Shoot("render_warm_up_" + name + "_" + std::to_string(frame)));
  // The ninth frame is the reference for the eight before it.
  const Bitmap later = Shoot("render_warm_up_" + name + "_later");
  // Empty pictures would match each other and let the comparison pass without showing anything.
  ASSERT_GT(later.width, 0);
  for (size_t frame = 0; frame < first.size(); ++frame) {
    ASSERT_EQ(first[frame].rgba.size(), later.rgba.size());
    size_t differing = 0;
    // Counting the differing bytes gives one failure per frame instead of one for each byte.
    for (size_t i = 0; i < later.rgba.size(); ++i)
      differing += first[frame].rgba[i] != later.rgba[i];
    EXPECT_EQ(differing, 0u) << "frame " << frame + 1;
  }
  // A run without shadows would leave part of the work untested.
  EXPECT_GT(renderer->stats().shadowCasters, 0);
}

INSTANTIATE_TEST_SUITE_P(Qualities, WarmUpTest,
                         ::testing::Values(RenderQuality::Low, RenderQuality::High),
                         [](const auto& info) {
                           // Names the two runs Low and High in place of a bare index.
                           return std::string(info.param == RenderQuality::Low ? "Low" : "High");
                         });

TEST(RenderQualityTest, PickedByTheDriverUnlessTheSettingSays) {
  struct Case {
    const char* glRenderer;
    bool software;
  };
  // The Radeon string mentions LLVM just as the llvmpipe one does, so that word alone must not
  // mark a software driver. An empty name counts as hardware.
  for (const Case& c :
       {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, Case{"softpipe", true},
        Case{"Google SwiftShader", true}, Case{"Software Rasterizer", true},
        Case{"Mali-G78", false}, Case{"Adreno (TM) 650", false},
        Case{"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)", false}, Case{"", false}}) {
    EXPECT_EQ(GlRenderer::IsSoftwareRasteriser(c.glRenderer), c.software) << c.glRenderer;
  }
  // The second argument says whether the driver is software. An empty setting or "auto" follows
  // it, while "high" and "low" win over it.
  EXPECT_EQ(ChooseRenderQuality("", true), RenderQuality::Low);
  EXPECT_EQ(ChooseRenderQuality("auto", false), RenderQuality::High);
  EXPECT_EQ(ChooseRenderQuality("high", true), RenderQuality::High);
  EXPECT_EQ(ChooseRenderQuality("low", false), RenderQuality::Low);
}

TEST_F(GlRendererTest, SolidColourCamerasAndSkyGradientsClearAsTold) {
  camera->clearFlags = CameraClearFlags::SolidColor;
  camera->clearColor = Hex(0xFFF4E0);
  // Near the upper left corner, where no object covers the clear colour.
  const Rgb cream = At(Shoot("render_solid"), glm::vec2(5, 1275));
  EXPECT_NEAR(cream.r, 0xFF, 2);
  EXPECT_NEAR(cream.g, 0xF4, 2);
  EXPECT_NEAR(cream.b, 0xE0, 2);

  // The clear flags still say SolidColor here, so this also shows that the gradient takes
  // precedence over them.
  auto& sky = camera->gameObject().AddComponent<SkyGradient>();
  sky.top = Hex(0xB8A4FF);
  sky.horizon = Hex(0xFFD166);
  const Bitmap shot = Shoot("render_gradient");
  const Rgb top = At(shot, glm::vec2(5, 1279));
  EXPECT_NEAR(top.r, 0xB8, 6) << top;
  EXPECT_NEAR(top.b, 0xFF, 6) << top;
}

TEST_F(GlRendererTest, CamerasDrawInDepthOrderIntoTheirRects) {
  // A second camera on top, in the lower-left quarter, clearing to coral.
  GameObject& go = engine->scene().CreateGameObject("Inset");
  go.transform().SetLocalPosition({0, 20, 0});  // looks away from everything
  auto& inset = go.AddComponent<Camera>();
  inset.depth = 5;
  // Fractions of the window: 360 x 320 pixels from the lower left corner. (100, 100) falls inside
  // and (500, 100) outside.
  inset.rect = {0, 0, 0.5f, 0.25f};
  inset.clearFlags = CameraClearFlags::SolidColor;
  inset.clearColor = Hex(0xFF8A7A);
  const Bitmap shot = Shoot("render_two_cameras");
  const Rgb inside = At(shot, glm::vec2(100, 100));
  EXPECT_NEAR(inside.r, 0xFF, 2);
  EXPECT_NEAR(inside.g, 0x8A, 2);
  const Rgb outside = At(shot, glm::vec2(500, 100));
  EXPECT_GT(outside.g, outside.r) << "the main camera's grass: " << outside;
  EXPECT_EQ(renderer->stats().cameras, 2);

  // Depth decides, not creation order: lowered below the main camera, it is painted over.
  inset.depth = -5;
  // The main camera now draws later and clears the full window, so its grass replaces the coral.
  const Rgb hidden = At(Shoot("render_two_cameras_swapped"), glm::vec2(100, 100));
  EXPECT_GT(hidden.g, hidden.r) << hidden;
}

// A camera whose whole rect a later camera clears is skipped; one that shows anywhere is not.
TEST_F(GlRendererTest, OnlyACameraPaintedOverEverywhereIsSkipped) {
  GameObject& go = engine->scene().CreateGameObject("Cover");
  go.transform().SetLocalPosition({0, 20, 0});
  go.transform().SetLocalEulerAngles({-90, 0, 0});  // up at the empty sky
  auto& cover = go.AddComponent<Camera>();
  cover.depth = 5;
  cover.clearFlags = CameraClearFlags::SolidColor;
  cover.clearColor = Hex(0xFF8A7A);
  const Rgb covered = At(Shoot("render_covered_camera"), glm::vec2(360, 640));
  EXPECT_NEAR(covered.r, 0xFF, 2) << covered;
  EXPECT_NEAR(covered.g, 0x8A, 2) << covered;
  // The cover itself sees only empty sky, so a count above zero could come only from the main
  // camera.
  EXPECT_EQ(renderer->stats().objectsDrawn, 0) << "the main camera drew under the cover";
  // A skipped camera is still counted.
  EXPECT_EQ(renderer->stats().cameras, 2);

  struct Case {
    const char* name;
    glm::vec4 rect;
    CameraClearFlags flags;
  };
  // The strip ends at 0.98 * 1280, about row 1254, and leaves some 25 rows of the main camera in
  // view. The depth-only camera clears no colour, so the picture beneath stays.
  for (const Case& c :
       {Case{"a strip short of the top", {0, 0, 1, 0.98f}, CameraClearFlags::SolidColor},
        Case{"a depth-only camera", {0, 0, 1, 1}, CameraClearFlags::Depth}}) {
    SCOPED_TRACE(c.name);
    cover.rect = c.rect;
    cover.clearFlags = c.flags;
    Shoot("render_partly_covered_camera");
    EXPECT_EQ(renderer->stats().objectsDrawn, 2) << "the main camera still shows";
  }
}

TEST_F(GlRendererTest, CullingLayersHideObjectsFromACamera) {
  crate->gameObject().SetLayer(9);
  // Every bit is set except bit 9, the layer the crate has just been given.
  camera->cullingMask = ~(1u << 9);
  const Rgb where = At(Shoot("render_culled"), glm::vec3(0, 0.75f, -0.45f));
  EXPECT_EQ(renderer->stats().objectsDrawn, 1);
  EXPECT_GT(where.g, where.r) << "grass behind where the crate was: " << where;
}

TEST_F(GlRendererTest, SeeThroughAndGlowingRenderersBlendAndShine) {
  // Hex gives alpha 1, so the colour is rebuilt with 0.35 to make the crate see-through.
  crate->color = glm::vec4(glm::vec3(Hex(0x4FA3E0)), 0.35f);  // pale ice-like
  const Rgb ice = At(Shoot("render_transparent"), glm::vec3(0, 0.75f, -0.45f));
  EXPECT_GT(ice.b, ice.r) << ice;
  EXPECT_GT(ice.g, 120) << "the grass behind shows through: " << ice;

  // Back to alpha 1. The dull and glowing shots then differ in emission alone.
  crate->color = Hex(0x6B6B7B);
  const Rgb dull = At(Shoot("render_dull"), glm::vec3(0, 0.75f, -0.45f));
  crate->emission = 1;
  const Rgb glow = At(Shoot("render_glow"), glm::vec3(0, 0.75f, -0.45f));
  EXPECT_GT(glow.luma(), dull.luma() + 30) << dull << " -> " << glow;
}

TEST_F(GlRendererTest, ParticlesShowWhereTheyAre) {
  GameObject& go = engine->scene().CreateGameObject("Pop");
  go.transform().SetLocalPosition({-1.5f, 1.8f, -1});
  auto& burst = go.AddComponent<ParticleBurst>();
  burst.count = 40;
  // No speed and no gravity keep the particles within 0.05 of the object, and equal start and end
  // sizes with a long lifetime keep them from shrinking or expiring before the shot.
  burst.speed = 0;
  burst.radius = 0.05f;
  burst.size = 0.5f;
  burst.endSize = 0.5f;
  burst.gravity = 0;
  burst.lifetime = 10;
  burst.color = burst.endColor = Hex(0xFFD166);
  const Rgb spot = At(Shoot("render_particles"), glm::vec3(-1.5f, 1.8f, -1));
  EXPECT_GT(spot.r, 200) << spot;
  EXPECT_LT(spot.b, spot.g) << "lemon, not sky: " << spot;
  EXPECT_EQ(renderer->stats().particles, 40);
}

TEST_F(GlRendererTest, TheOverlayDrawsOnTopInCallOrderAndInsideClips) {
  // The panel covers x 20 to 220 and y 1100 to 1250. The star stands on it, centred at (90, 1170),
  // so the samples below can be placed by hand.
  renderer->AddOverlay(0, [](Draw2D& d) {
    d.DrawShape({{{20, 1100}, {200, 150}}}, {.color = Hex(0x3D3552), .cornerRadius = 40});
    d.DrawShape({{{60, 1140}, {60, 60}}}, {.color = Hex(0xFFD166), .shape = Shape2D::Star});
    d.PushClipRect({{400, 1100}, {50, 50}});
    d.DrawShape({{{300, 1000}, {300, 300}}}, {.color = Hex(0x7ED6B2)});
    d.PopClipRect();
  });
  const Bitmap shot = Shoot("render_overlay");
  const Rgb panel = At(shot, glm::vec2(180, 1130));
  EXPECT_NEAR(panel.r, 0x3D, 2);
  EXPECT_NEAR(panel.g, 0x35, 2);
  EXPECT_NEAR(panel.b, 0x52, 2);
  const Rgb star = At(shot, glm::vec2(90, 1172));
  EXPECT_NEAR(star.r, 0xFF, 3) << "the star is drawn over the panel: " << star;
  EXPECT_NEAR(star.g, 0xD1, 3) << star;
  // Tip up: its top tip is filled, the notch between its two lower legs is not.
  const Rgb tip = At(shot, glm::vec2(90, 1192));
  EXPECT_NEAR(tip.g, 0xD1, 3) << "top tip: " << tip;
  const Rgb notch = At(shot, glm::vec2(90, 1150));
  EXPECT_NEAR(notch.g, 0x35, 3) << "between the lower legs: " << notch;
  // Two pixels in from the panel's corner. The rounding circle is centred at (60, 1210) with
  // radius 40, and this point is about 54 away from it.
  const Rgb corner = At(shot, glm::vec2(22, 1248));
  EXPECT_GT(corner.b, 200) << "rounded corner leaves the sky: " << corner;
  const Rgb clipped = At(shot, glm::vec2(425, 1125));
  EXPECT_NEAR(clipped.g, 0xD6, 3) << clipped;
  // Inside the large shape, which starts at (300, 1000), but left of and below the clip.
  const Rgb outside = At(shot, glm::vec2(350, 1050));
  EXPECT_GT(outside.b, 200) << "clipped away: " << outside;
}

TEST_F(GlRendererTest, GlyphAtlasTexturesAreTinted) {
  // An R8 coverage texture: left half full, right half empty.
  std::vector<uint8_t> coverage(16 * 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) coverage[y * 16 + x] = x < 8 ? 255 : 0;
  }
  const TextureHandle atlas =
      renderer->draw2D().CreateTexture(16, 16, TextureFormat::R8, coverage.data());
  ASSERT_TRUE(atlas);
  // The callback runs while the frame is drawn and holds atlas by reference, so the shot must be
  // taken before this test returns.
  renderer->AddOverlay(0, [&](Draw2D& d) {
    d.DrawImage({{{100, 100}, {160, 160}}}, atlas, Hex(0x3D3552));
  });
  const Bitmap shot = Shoot("render_atlas");
  // Each texel is stretched to 10 pixels, so coverage ends at x = 180: 140 is ink and 230 is bare.
  const Rgb ink = At(shot, glm::vec2(140, 180));
  EXPECT_NEAR(ink.r, 0x3D, 2) << ink;
  EXPECT_NEAR(ink.b, 0x52, 2) << ink;
  const Rgb behind = At(shot, glm::vec2(230, 180));
  EXPECT_GT(behind.g, behind.r) << "uncovered half shows the scene: " << behind;
}

TEST_F(GlRendererTest, AtlasRegionsCanBeRewritten) {
  std::vector<uint8_t> empty(32 * 32, 0);
  const TextureHandle atlas =
      renderer->draw2D().CreateTexture(32, 32, TextureFormat::R8, empty.data());
  // A new glyph lands in the top-right quarter of the atlas.
  std::vector<uint8_t> glyph(16 * 16, 255);
  // The region starts at column 16 of row 0, and row 0 is the top of the atlas.
  renderer->draw2D().UpdateTexture(atlas, 16, 0, 16, 16, glyph.data());
  renderer->AddOverlay(0, [&](Draw2D& d) {
    d.DrawImage({{{0, 0}, {320, 320}}}, atlas, Hex(0x3D3552));
  });
  const Bitmap shot = Shoot("render_atlas_update");
  // The atlas fills 320 x 320 pixels from the corner, so its top-right quarter spans 160 to 320
  // both ways.
  const Rgb written = At(shot, glm::vec2(240, 240));  // top-right quarter
  EXPECT_NEAR(written.r, 0x3D, 2) << written;
  const Rgb blank = At(shot, glm::vec2(80, 240));  // top-left quarter stays empty
  EXPECT_GT(blank.g, blank.r) << blank;
}

TEST_F(GlRendererTest, MeshTexturesComeFromTheContentFolder) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(VELLORAN_TEST_BINARY_DIR) / "texture_content";
  fs::create_directories(dir);
  Bitmap stripes;  // left half white, right half ink
  stripes.width = stripes.height = 8;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool ink = x >= 4;
      stripes.rgba.insert(stripes.rgba.end(), {static_cast<uint8_t>(ink ? 0x3D : 255),
                                               static_cast<uint8_t>(ink ? 0x35 : 255),
                                               static_cast<uint8_t>(ink ? 0x52 : 255), 255});
    }
  }
  ASSERT_TRUE(WriteBitmapPng((dir / "Stripes.png").string(), stripes));
  // Set before the renderer is given the texture's name, which is looked up under this folder.
  engine->assets().SetRoot(dir.string());

  // A card facing the camera, unlit so the texture's own colours show.
  GameObject& card = engine->scene().CreateGameObject("Card");
  card.transform().SetLocalPosition({0, 2.2f, -2.5f});
  card.transform().LookAt(camera->transform().position());
  // The plane lies flat, facing up. A quarter turn about its right axis stands it up towards the
  // camera and leaves right() along the card.
  card.transform().Rotate({90, 0, 0});
  card.transform().SetLocalScale({1.6f, 1, 1.6f});
  auto& r = card.AddComponent<MeshRenderer>();
  r.mesh = "plane";
  r.texture = "Stripes.png";
  r.emission = 0;
  const Bitmap shot = Shoot("render_texture");
  // A quarter of the 1.6 scale, so the two samples fall on opposite sides of the seam between the
  // stripes.
  const glm::vec3 right = card.transform().right() * 0.4f;
  const Rgb a = At(shot, card.transform().position() - right);
  const Rgb b = At(shot, card.transform().position() + right);
  // One side pale, the other ink: which is which depends on how the card faces.
  EXPECT_GT(std::abs(a.luma() - b.luma()), 80) << a << " vs " << b;
  // The ink has a luma of about 57, against 255 for white.
  EXPECT_LT(std::min(a.luma(), b.luma()), 90) << "ink shows: " << a << " " << b;

  testing::LogCapture log;
  r.texture = "Missing.png";
  const Rgb plain = At(Shoot("render_texture_missing"), card.transform().position() + right);
  // A second frame with the same missing name, which must not log again.
  engine->Frame();
  EXPECT_EQ(log.Count("Missing.png"), 1) << "logged once, drawn untextured";
  EXPECT_GT(plain.luma(), 150) << plain;
  fs::remove_all(dir);
}

TEST_F(GlRendererTest, WithoutCamerasTheScreenIsCream) {
  // Switching the object off takes its camera out of the frame, yet the window must still be
  // cleared and not keep old pixels.
  camera->gameObject().SetActive(false);
  const Rgb c = At(Shoot("render_no_camera"), glm::vec2(360, 640));
  EXPECT_NEAR(c.r, 0xFF, 2);
  EXPECT_NEAR(c.g, 0xF4, 2);
  EXPECT_NEAR(c.b, 0xE0, 2);
  EXPECT_EQ(renderer->stats().cameras, 0);
}

// A plain test without the fixture, so no window has been opened for it; the call must report
// failure and leave no file behind.
TEST(ScreenshotTest, WithoutAWindowThereIsNothingToSave) {
  EXPECT_FALSE(SaveScreenshotPng(std::string(VELLORAN_TEST_BINARY_DIR) + "/never.png"));
  EXPECT_FALSE(std::filesystem::exists(std::string(VELLORAN_TEST_BINARY_DIR) + "/never.png"));
}

}  // namespace
}  // namespace platform
