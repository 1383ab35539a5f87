// Camera math: world, viewport and screen conversions, rays, the frustum, camera selection.
#include <gtest/gtest.h>

#include <glm/gtx/norm.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"

namespace platform {
namespace {

// Compares by straight-line distance, so the tolerance bounds the error of the whole vector, not
// of each component. It must be strictly exceeded by nothing: a distance equal to the tolerance
// fails. A failure is recorded and the calling test goes on.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance, const char* what) {
  EXPECT_LT(glm::distance(a, b), tolerance) << what << ": (" << a.x << ", " << a.y << ", " << a.z
                                            << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
}

class CameraTest : public ::testing::Test {
 protected:
  // The position is set before LookAt because the turn towards a point depends on where the object
  // stands. The returned camera belongs to its game object in the engine's scene, so it is valid
  // only while that object lives.
  Camera& AddCamera(const std::string& name, const glm::vec3& position, const glm::vec3& lookAt) {
    GameObject& go = engine.scene().CreateGameObject(name);
    go.transform().SetPosition(position);
    go.transform().LookAt(lookAt);
    return go.AddComponent<Camera>();
  }
  Engine engine;  // 720 x 1280 pixels headless
};

TEST_F(CameraTest, ThePointAheadIsAtTheCentreAndDistanceIsDepth) {
  Camera& camera = AddCamera("Eye", {1, 2, 3}, {1, 2, 10});
  const glm::vec3 s = camera.WorldToScreenPoint({1, 2, 10});
  // The middle of 720 x 1280 is (360, 640). The depth is measured from the eye, not from the world
  // origin: 10 - 3 = 7.
  EXPECT_NEAR(s.x, 360, 1e-3f);
  EXPECT_NEAR(s.y, 640, 1e-3f);
  EXPECT_NEAR(s.z, 7, 1e-4f);
  // Right and up in the world are right and up on the screen; behind the camera is negative.
  EXPECT_GT(camera.WorldToScreenPoint({2, 2, 10}).x, 360);
  EXPECT_GT(camera.WorldToScreenPoint({1, 3, 10}).y, 640);
  // The eye is at z = 3, so this point lies 4 m behind it.
  EXPECT_LT(camera.WorldToScreenPoint({1, 2, -1}).z, 0);
}

TEST_F(CameraTest, TheTopOfTheViewIsHalfTheFieldOfViewUp) {
  Camera& camera = AddCamera("Eye", {0, 0, 0}, {0, 0, 1});
  // The angle is the full vertical one, in degrees. Half of it is 45, whose tangent is 1, so at
  // depth 5 the top edge is 5 m up; the side edge is 5 * 720 / 1280 = 2.8125 m out.
  camera.fieldOfView = 90;
  // At 5 m the view is 10 m high and, at 720 x 1280, 5.625 m wide.
  EXPECT_NEAR(camera.WorldToScreenPoint({0, 5, 5}).y, 1280, 1e-2f);
  EXPECT_NEAR(camera.WorldToScreenPoint({-2.8125f, 0, 5}).x, 0, 1e-2f);
  ExpectNear(camera.ViewportToWorldPoint({1, 1, 5}), {2.8125f, 5, 5}, 1e-4f, "top right");
}

// Round trips over a table of camera poses and points.
struct Pose {
  glm::vec3 position;
  glm::vec3 lookAt;
  float fov;
  // Left, bottom, width and height as fractions of the screen.
  glm::vec4 rect;
};

TEST_F(CameraTest, ScreenAndWorldRoundTrip) {
  const std::vector<Pose> poses = {
      {{0, 0, -10}, {0, 0, 0}, 60, {0, 0, 1, 1}},
      {{3, 8, -6}, {0, 1, 0}, 40, {0, 0, 1, 1}},
      {{-5, 2, 5}, {1, 0, -1}, 75, {0.5f, 0, 0.5f, 0.5f}},  // a quarter of the screen
      {{0, 10, 0.01f}, {0, 0, 0}, 60, {0, 0, 1, 1}},        // looking almost straight down
  };
  const std::vector<glm::vec3> points = {{0, 0, 0}, {1.5f, -0.5f, 2}, {-2, 3, 1}, {0.3f, 0.2f, -1}};
  // One camera serves every pose, so each pass must set position, direction, field of view and
  // rect again. Anything the camera kept from the pose before would show up as a mismatch.
  Camera& camera = AddCamera("Eye", {0, 0, 0}, {0, 0, 1});
  for (size_t p = 0; p < poses.size(); ++p) {
    camera.transform().SetPosition(poses[p].position);
    camera.transform().LookAt(poses[p].lookAt);
    camera.fieldOfView = poses[p].fov;
    camera.rect = poses[p].rect;
    for (const glm::vec3& world : points) {
      SCOPED_TRACE(::testing::Message()
                   << "pose " << p << " point " << world.x << "," << world.y << "," << world.z);
      // The z of the result is the depth, which ScreenToWorldPoint needs to find the way back.
      // Each point in the table must therefore lie in front of each pose; one that does not ends
      // the test here.
      const glm::vec3 screen = camera.WorldToScreenPoint(world);
      ASSERT_GT(screen.z, 0);
      ExpectNear(camera.ScreenToWorldPoint(screen), world, 1e-3f, "back to the world");
      const Ray ray = camera.ScreenPointToRay(glm::vec2(screen));
      EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5f);
      // Projects the point onto the ray, which gives a distance only because the direction has
      // unit length. If the point at that distance is the world point itself, the ray passes
      // through it.
      const float along = glm::dot(world - ray.origin, ray.direction);
      ExpectNear(ray.GetPoint(along), world, 1e-3f, "the ray passes through it");
      // The dot product with the forward direction measures depth. The plain distance from the eye
      // would be larger than the near plane for a ray away from the centre.
      EXPECT_NEAR(
          glm::dot(ray.origin - camera.transform().position(), camera.transform().forward()),
          camera.nearClipPlane, 1e-4f)
          << "rays start on the near plane";
      const glm::vec3 viewport = camera.ScreenToViewportPoint(screen);
      ExpectNear(camera.ViewportToScreenPoint(viewport), screen, 1e-3f, "viewport round trip");
      ExpectNear(camera.WorldToViewportPoint(world), viewport, 1e-4f, "viewport directly");
    }
  }
}

TEST_F(CameraTest, ACameraOnPartOfTheScreenMapsIntoItsRect) {
  Camera& camera = AddCamera("Eye", {0, 0, -5}, {0, 0, 0});
  camera.rect = {0.5f, 0.25f, 0.5f, 0.5f};
  // On 720 x 1280 this is x 0.5 * 720 = 360, y 0.25 * 1280 = 320, width 360 and height 640. The
  // aspect follows from this rectangle, not from the whole screen.
  EXPECT_EQ(camera.pixelRect(), glm::vec4(360, 320, 360, 640));
  EXPECT_FLOAT_EQ(camera.aspect(), 360.0f / 640.0f);
  const glm::vec3 centre = camera.WorldToScreenPoint({0, 0, 0});
  // The centre of the rectangle: 360 + 360 / 2 = 540 across and 320 + 640 / 2 = 640 up.
  EXPECT_NEAR(centre.x, 540, 1e-3f);
  EXPECT_NEAR(centre.y, 640, 1e-3f);
  engine.screen().width = 1080;
  // At a width of 1080 the rectangle starts at 540 and is 540 wide, so its centre is 540 + 270 =
  // 810. Nothing tells the camera about the change.
  EXPECT_NEAR(camera.WorldToScreenPoint({0, 0, 0}).x, 810, 1e-3f) << "follows the screen size";
}

TEST_F(CameraTest, TheFrustumHoldsWhatIsDrawnAndNothingElse) {
  Camera& camera = AddCamera("Eye", {0, 0, 0}, {0, 0, 1});
  camera.farClipPlane = 50;
  // The planes are a snapshot, so the far plane has to be set before this line; a later change
  // would not reach the checks below.
  const auto planes = camera.frustumPlanes();
  const auto box = [&](glm::vec3 c, float half) {
    return Camera::BoundsInPlanes(planes, c - glm::vec3(half), c + glm::vec3(half));
  };
  EXPECT_TRUE(box({0, 0, 10}, 0.5f));
  EXPECT_FALSE(box({0, 0, -10}, 0.5f)) << "behind";
  EXPECT_FALSE(box({0, 0, 60}, 0.5f)) << "beyond the far plane";
  // This box ends at a depth of 0.15, so the check relies on the default near plane lying beyond
  // that.
  EXPECT_FALSE(box({0, 0, 0.1f}, 0.05f)) << "nearer than the near plane";
  // The top edge of the view passes 6.06 m up at the far face (10.5 m) of these boxes.
  EXPECT_FALSE(box({0, 6.06f + 0.55f, 10}, 0.5f));
  // The lower edge of this box is at 6.01, just under the 6.06 limit, while the box before it
  // starts at 6.11. The limit is 10.5 * tan 30°, so it assumes a default field of view of 60
  // degrees.
  EXPECT_TRUE(box({0, 6.06f + 0.45f, 10}, 0.5f));
  // All eight corners of this box are outside the view, so testing corners alone would wrongly
  // reject it.
  EXPECT_TRUE(box({0, 0, 10}, 100)) << "a box around the camera";
}

TEST_F(CameraTest, UnusableSettingsAreLoggedOnceAndGiveFiniteResults) {
  std::vector<std::string> lines;
  // The sink writes to a local vector, so it must be removed before the test returns. That is why
  // the reset below comes ahead of the ASSERT, which can leave early.
  Log::SetSink([&](LogLevel level, const std::string& line) {
    if (level >= LogLevel::Warning) lines.push_back(line);
  });
  Camera& camera = AddCamera("Broken", {0, 0, 0}, {0, 0, 1});
  camera.nearClipPlane = 0;
  camera.farClipPlane = -1;
  camera.fieldOfView = 0;
  const glm::vec3 s = camera.WorldToScreenPoint({0, 1, 5});
  camera.ScreenPointToRay({10, 10});
  Log::SetSink({});
  EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.z));
  // Three bad values and two conversions still give a single line.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Broken"), std::string::npos);
  EXPECT_EQ(camera.nearClipPlane, 0) << "the settings are left as they are";
}

TEST_F(CameraTest, MainIsTheFirstActiveEnabledCameraTaggedMainCamera) {
  Scene& scene = engine.scene();
  EXPECT_EQ(Camera::main(scene), nullptr);
  // Created first but without the tag, so it would be picked if the lookup ignored tags.
  Camera& untagged = AddCamera("Side", {0, 0, 0}, {0, 0, 1});
  Camera& first = AddCamera("First", {0, 0, 0}, {0, 0, 1});
  Camera& second = AddCamera("Second", {0, 0, 0}, {0, 0, 1});
  // The tags are set after the cameras were added, so the lookup has to read the tag as it is now.
  first.gameObject().tag = second.gameObject().tag = "MainCamera";
  EXPECT_EQ(Camera::main(scene), &first);
  first.SetEnabled(false);
  EXPECT_EQ(Camera::main(scene), &second);
  second.gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(scene), nullptr) << "an untagged camera is never the main one";
  first.SetEnabled(true);
  EXPECT_EQ(Camera::main(scene), &first);
  (void)untagged;
}

// World is created second but has the lowest depth, so it leads. Ui and Overlay tie at 5 and keep
// their creation order; the disabled camera is left out altogether.
TEST_F(CameraTest, AllCamerasAreOrderedByDepthThenHierarchy) {
  Camera& ui = AddCamera("Ui", {0, 0, 0}, {0, 0, 1});
  Camera& world = AddCamera("World", {0, 0, 0}, {0, 0, 1});
  Camera& overlay = AddCamera("Overlay", {0, 0, 0}, {0, 0, 1});
  Camera& off = AddCamera("Off", {0, 0, 0}, {0, 0, 1});
  ui.depth = 5;
  world.depth = -1;
  overlay.depth = 5;
  off.SetEnabled(false);
  EXPECT_EQ(Camera::allCameras(engine.scene()), (std::vector<Camera*>{&world, &ui, &overlay}));
}

TEST_F(CameraTest, SettingsTravelWithACopy) {
  Camera& camera = AddCamera("Eye", {0, 0, 0}, {0, 0, 1});
  engine.registry().Register<Camera>("Camera");
  // The values must differ from the defaults: a setting left at its default would match in the
  // copy even if it had not been carried over.
  camera.fieldOfView = 35;
  camera.depth = 2;
  camera.clearFlags = CameraClearFlags::SolidColor;
  camera.clearColor = {1, 0.5f, 0.25f, 1};
  camera.rect = {0, 0, 0.5f, 1};
  // Every layer except layer 5.
  camera.cullingMask = ~(1u << 5);
  Camera* copy = engine.scene().Instantiate(camera.gameObject()).GetComponent<Camera>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->fieldOfView, 35);
  EXPECT_EQ(copy->depth, 2);
  EXPECT_EQ(copy->clearFlags, CameraClearFlags::SolidColor);
  EXPECT_EQ(copy->clearColor, camera.clearColor);
  EXPECT_EQ(copy->rect, camera.rect);
  EXPECT_EQ(copy->cullingMask, camera.cullingMask);
}

}  // namespace
}  // namespace platform
