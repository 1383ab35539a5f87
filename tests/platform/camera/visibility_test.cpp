// Visibility events from the cameras' frusta, headless.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/visibility_system.h"

namespace platform {
namespace {

/// Draws nothing, but has the bounds of a unit cube placed by its transform.
class CubeBounds : public Renderer {
 public:
  bool GetWorldBounds(glm::vec3& min, glm::vec3& max) const override {
    TransformBounds(transform(), glm::vec3(-0.5f), glm::vec3(0.5f), min, max);
    return true;
  }
};

class Watcher : public Behaviour {
 public:
  std::vector<std::string> heard;
  glm::vec3 moveTo{0};
  bool move = false;
  void Update() override {
    if (move) transform().SetPosition(moveTo);
    move = false;
  }
  void OnBecameVisible() override { heard.push_back("visible"); }
  void OnBecameInvisible() override { heard.push_back("invisible"); }
};

class VisibilityTest : public ::testing::Test {
 protected:
  VisibilityTest() {
    engine.AddSubsystem<VisibilitySystem>(engine);
    GameObject& eye = engine.scene().CreateGameObject("Eye");
    camera = &eye.AddComponent<Camera>();
    camera->farClipPlane = 100;
    item.transform().SetPosition({0, 0, 10});
    renderer = &item.AddComponent<CubeBounds>();
  }
  /// Moves the item in its Update, so that the frame's visibility pass sees the new place.
  void MoveTo(const glm::vec3& p) {
    watcher.moveTo = p;
    watcher.move = true;
    engine.Frame();
  }
  std::vector<std::string> Heard() {
    auto out = watcher.heard;
    watcher.heard.clear();
    return out;
  }

  Engine engine;
  Camera* camera = nullptr;
  GameObject& item = engine.scene().CreateGameObject("Item");
  Watcher& watcher = item.AddComponent<Watcher>();
  CubeBounds* renderer = nullptr;
};

using Events = std::vector<std::string>;

TEST_F(VisibilityTest, LeavingAndEnteringTheViewAreEachReportedOnce) {
  engine.Frame();
  EXPECT_EQ(Heard(), Events{"visible"});
  EXPECT_TRUE(renderer->isVisible());
  engine.RunFrames(3);
  EXPECT_TRUE(Heard().empty()) << "no repeats while it stays in view";
  MoveTo({30, 0, 10});
  EXPECT_EQ(Heard(), Events{"invisible"}) << "in the frame it moved";
  MoveTo({0, 0, -5});
  EXPECT_TRUE(Heard().empty()) << "behind the camera is still out of view";
  // The right edge of the view passes x = 3.41 m at the cube's far face (10.5 m): a cube
  // reaching over it by a few centimetres is seen, one clear of it is not.
  MoveTo({3.41f + 0.45f, 0, 10});
  EXPECT_EQ(Heard(), Events{"visible"});
  MoveTo({3.41f + 0.55f, 0, 10});
  EXPECT_EQ(Heard(), Events{"invisible"});
}

TEST_F(VisibilityTest, SwitchingTheRendererOffReportsInvisibleDeactivatingIsSilent) {
  engine.Frame();
  Heard();
  renderer->SetEnabled(false);
  engine.Frame();
  EXPECT_EQ(Heard(), Events{"invisible"});
  renderer->SetEnabled(true);
  engine.Frame();
  EXPECT_EQ(Heard(), Events{"visible"});
  item.SetActive(false);
  engine.Frame();
  item.SetActive(true);
  EXPECT_TRUE(Heard().empty());
  engine.Frame();
  EXPECT_EQ(Heard(), Events{"visible"}) << "seen again once back";
}

TEST_F(VisibilityTest, OnlyCamerasThatDrawTheLayerAndAnyOfThemCount) {
  item.SetLayer(7);
  camera->cullingMask = ~(1u << 7);
  engine.Frame();
  EXPECT_TRUE(Heard().empty());
  GameObject& other = engine.scene().CreateGameObject("Back");
  other.transform().SetPosition({0, 0, 20});
  other.transform().LookAt({0, 0, 0});
  other.AddComponent<Camera>();
  engine.Frame();
  EXPECT_EQ(Heard(), Events{"visible"}) << "the second camera sees it";
  other.SetActive(false);
  engine.Frame();
  EXPECT_EQ(Heard(), Events{"invisible"});
  camera->SetEnabled(false);
  camera->cullingMask = ~0u;
  engine.Frame();
  EXPECT_TRUE(Heard().empty()) << "no camera, no view";
}

TEST_F(VisibilityTest, ADestroyedRendererTellsNothing) {
  engine.Frame();
  Heard();
  engine.scene().Destroy(*renderer);
  engine.Frame();
  engine.Frame();
  EXPECT_TRUE(Heard().empty());
}

}  // namespace
}  // namespace platform
