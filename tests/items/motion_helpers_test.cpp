// The motion helpers that scenes may place: planet gravity, the tap-to-walk walker and its
// target, the turning sky and the flickering light.
#include <algorithm>
#include <functional>
#include <glm/gtc/quaternion.hpp>

#include "item_world.h"
#include "items/cam.h"
#include "items/cam_follower.h"
#include "items/gg_movement.h"
#include "items/gravity.h"
#include "items/gravity_attractor.h"
#include "items/light_control.h"
#include "items/sky_rotate.h"
#include "items/test.h"
#include "items/trigger_on_target.h"
#include "platform/input/input.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/run_look.h"
#include "platform/time/clock.h"
#include "platform/ui/rect_transform.h"

namespace velloran::testing {
namespace {

using platform::GameObject;
using platform::Rigidbody;

// Builds each helper in a fresh level, runs real engine frames and reads the outcome from
// transforms, flags and light values. The walker tests revolve around two fields of GGMovement:
// onPlace, which is false while it walks, and target. GetTarget and a tap through Cam set a walk
// going, while the stop layer and a target marker end it. Fields and components have to be in
// place before the first frame that should see them.
class MotionHelpersTest : public ItemWorld {
 protected:
  GameObject& Root() { return NewLevel("Helpers"); }
  static float DegreesBetween(glm::vec3 a, glm::vec3 b) {
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN; the
    // clamp prevents that. Neither vector may be zero, since it is normalized first.
    const float c = glm::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f);
    return glm::degrees(std::acos(c));
  }
};

TEST_F(MotionHelpersTest, TheSkyTurnsNinetyDegreesASecondAtTheDefaultSpeed) {
  GameObject& sky = scene().CreateGameObject("Sky", &Root());
  sky.AddComponent<SkyRotate>();
  Advance(1);
  // A quarter turn in one second ends with forward along +x; the degree of slack absorbs frame
  // steps.
  EXPECT_NEAR(DegreesBetween(sky.transform().forward(), {1, 0, 0}), 0, 1.0f);
}

TEST_F(MotionHelpersTest, APlanetPullsItsBodyInAndStandsItUpWithoutOvershooting) {
  GameObject& root = Root();
  GameObject& planet = scene().CreateGameObject("Planet", &root);
  // Planet and body share the height 10, so the pull runs purely along x. Any drop in y must then
  // come from world gravity, which at 9.81 would take the body down about 0.2 in the 0.2 s below,
  // far more than the 0.01 allowed.
  planet.transform().SetPosition({0, 10, 0});
  auto& attractor = planet.AddComponent<GravityAttractor>();
  GameObject& body = scene().CreateGameObject("Walker", &root);
  body.transform().SetPosition({4, 10, 0});
  body.AddComponent<platform::SphereCollider>();
  body.AddComponent<Rigidbody>();
  body.AddComponent<Gravity>().GravityAttractor = &attractor;
  Advance(0.2f);
  EXPECT_FALSE(body.GetComponent<Rigidbody>()->useGravity());
  EXPECT_LT(body.transform().position().x, 4) << "pulled towards the planet";
  EXPECT_NEAR(body.transform().position().y, 10, 0.01f) << "not by the world's gravity";

  // A slow frame (10 fps): the turn ends standing, it does not swing past.
  body.transform().SetRotation(glm::angleAxis(glm::radians(80.0f), glm::vec3(0, 0, 1)));
  // The step is set by hand and Attract is called directly, so exactly one turn of 0.1 s is
  // measured. The 80 degree tilt points up at about (-0.98, 0.17, 0) while outward is +x, so this
  // one call has some 170 degrees to cover.
  player.engine().clock().deltaTime = 0.1f;
  attractor.Attract(body.transform());
  const glm::vec3 away = body.transform().position() - planet.transform().position();
  EXPECT_NEAR(DegreesBetween(body.transform().up(), away), 0, 0.5f);
}

TEST_F(MotionHelpersTest, TheWalkerTakesATargetOnlyWhenItIsFarOnEveryAxis) {
  struct Case {
    glm::vec3 offset;
    bool taken;
  };
  // A single near axis is enough to refuse: 0.4 on x fails although y and z are 2 away. The sign
  // does not matter, and an offset of exactly 0.5 on each axis is still taken.
  const Case cases[] = {
      {{1, 1, 1}, true},     {{-0.5f, 0.5f, 0.5f}, true}, {{0.4f, 2, 2}, false},
      {{2, 0.2f, 2}, false}, {{2, 2, -0.3f}, false},
  };
  GameObject& walker = scene().CreateGameObject("Walker", &Root());
  walker.transform().SetPosition({1, 2, 3});
  auto& movement = walker.AddComponent<GGMovement>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset.x);
    // The walker is reused, so both fields go back to what a refused target must leave untouched.
    movement.onPlace = true;
    movement.target = glm::vec3(0);
    movement.GetTarget(glm::vec3(1, 2, 3) + c.offset);
    EXPECT_EQ(movement.onPlace, !c.taken);
    EXPECT_EQ(movement.target, c.taken ? glm::vec3(1, 2, 3) + c.offset : glm::vec3(0));
  }
}

TEST_F(MotionHelpersTest, TheWalkerStopsOnTheStopLayerAndAtItsTarget) {
  GameObject& root = Root();
  GameObject& point = scene().CreateGameObject("Point", &root);
  point.transform().SetPosition({0, 1, 5});
  // Each walker starts with onPlace false, so it sets off in its first frames. The look sits on a
  // child named "Look", which the two lambdas below find by that name.
  auto makeWalker = [&](glm::vec3 at) -> GGMovement& {
    GameObject& go = scene().CreateGameObject("Walker", &root);
    go.tag = "Player";
    go.transform().SetPosition(at);
    go.AddComponent<platform::SphereCollider>().SetRadius(0.3f);
    go.AddComponent<Rigidbody>();
    auto& walker = go.AddComponent<GGMovement>();
    walker.point = &point;
    walker.speed = 2;
    walker.onPlace = false;
    scene().CreateGameObject("Look", &go).AddComponent<platform::RunLook>();
    return walker;
  };
  // The look's "run" parameter follows the walk every frame; the look bobs while it is set.
  auto run = [](GGMovement& walker) {
    return walker.gameObject().Find("Look")->GetComponent<platform::RunLook>()->run();
  };
  auto lookHeight = [](GGMovement& walker) {
    return walker.gameObject().Find("Look")->transform().localPosition().y;
  };

  // Falls onto a floor on the stop layer.
  GGMovement& falling = makeWalker({-3, 1, 0});
  // The floor's top is at 0.4 and the walker's radius is 0.3, so its centre falls from 1 to about
  // 0.7 and meets the stop layer well before the level's own ground at 0.
  GameObject& floor = scene().CreateGameObject("Floor", &root);
  floor.SetLayer(GGMovement::kStopLayer);
  floor.transform().SetPosition({-3, 0.3f, 0});
  floor.AddComponent<platform::BoxCollider>().SetSize({2, 0.2f, 2});

  // Walks into a target marker.
  GGMovement& walking = makeWalker({3, 1.3f, 0});
  // Without gravity the walker keeps the marker's height of 1.3 and runs into it level, instead of
  // sinking to the ground on the way.
  walking.GetComponent<Rigidbody>()->SetUseGravity(false);
  GameObject& marker = scene().CreateGameObject("Target", &root);
  marker.transform().SetPosition({3, 1.3f, 1.5f});
  marker.AddComponent<platform::BoxCollider>().SetIsTrigger(true);
  // The marker needs to know its walker: on contact it ends that walker's walk and, as checked
  // below, is switched off itself.
  marker.AddComponent<TriggerOnTarget>().player = &walking;

  Advance(0.2f);
  EXPECT_TRUE(run(walking));
  float high = 0;
  // The highest of ten frames is taken, because a single sample could catch the bob at its low
  // point.
  for (int i = 0; i < 10; ++i) {
    player.engine().Frame();
    high = std::max(high, lookHeight(walking));
  }
  EXPECT_GT(high, 0.02f) << "the look bobs while the walker runs";
  Advance(1.3f);
  EXPECT_TRUE(falling.onPlace);
  EXPECT_TRUE(walking.onPlace);
  EXPECT_FALSE(run(walking));
  EXPECT_FALSE(run(falling));
  // Exactly zero: the look must return to its rest height, not merely stop wherever the bob had
  // taken it.
  EXPECT_EQ(lookHeight(walking), 0) << "at rest";
  EXPECT_FALSE(marker.activeSelf());
  // The flag alone would not show that the body has come to rest, so its position is compared over
  // another 0.3 s.
  const glm::vec3 stopped = walking.transform().position();
  Advance(0.3f);
  EXPECT_LT(glm::distance(walking.transform().position(), stopped), 0.01f) << "standing";
}

// The layout check places its rect from the flagged edges of the parent, in the order left, top,
// right, bottom, then sets the anchors when told to.
TEST_F(MotionHelpersTest, TheLayoutCheckPlacesItsRectFromTheFlaggedEdges) {
  struct Case {
    const char* name;
    std::function<void(velloran::Test&)> set;
    glm::vec2 anchorMin, anchorMax, sizeDelta, anchoredPosition;
  };
  // In each pair the first number is the inset from the edge and the second the size. The rect's
  // position is its centre: 10 + 100 / 2 = 60 from the left and -(20 + 50 / 2) = -45 from the top.
  // Right and bottom mirror this with the signs turned round.
  const Case cases[] = {
      {"left 10 + 100, top 20 + 50",
       [](velloran::Test& t) {
         t.isLeft = true, t.left1 = 10, t.left2 = 100;
         t.isTop = true, t.top1 = 20, t.top2 = 50;
       },
       {0, 1},
       {0, 1},
       {100, 50},
       {60, -45}},
      {"right 10 + 100, bottom 20 + 50",
       [](velloran::Test& t) {
         t.isRight = true, t.right1 = 10, t.right2 = 100;
         t.isBottom = true, t.bottom1 = 20, t.bottom2 = 50;
       },
       {1, 0},
       {1, 0},
       {100, 50},
       {-60, 45}},
      {"left, then right wins the horizontal axis",
       [](velloran::Test& t) {
         t.isLeft = true, t.left1 = 10, t.left2 = 100;
         // Right is applied after left and overwrites anchor, width and position: x becomes -(0 +
         // 40 / 2) = -20. No vertical edge is flagged, so the height stays 30 around the middle.
         t.isRight = true, t.right1 = 0, t.right2 = 40;
       },
       {1, 0.5f},
       {1, 0.5f},
       {40, 30},
       {-20, 0}},
      {"anchors last",
       [](velloran::Test& t) {
         t.isLeft = true, t.left1 = 10, t.left2 = 100;
         // The explicit anchors replace those the left edge chose, but the width of 100 and the
         // position of 60 it wrote stay as they are.
         t.isArchor = true, t.anchorMin = {0.2f, 0.3f}, t.anchorMax = {0.4f, 0.6f};
       },
       {0.2f, 0.3f},
       {0.4f, 0.6f},
       {100, 30},
       {60, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& root = Root();
    auto& parent = scene().CreateGameObject("Panel", &root).AddComponent<platform::RectTransform>();
    parent.SetSizeDelta({800, 600});
    GameObject& child = scene().CreateGameObject("Box", &parent.gameObject());
    auto& rect = child.AddComponent<platform::RectTransform>();
    // The starting size shows through on an axis without a flagged edge, as the 30 in the last two
    // cases.
    rect.SetSizeDelta({30, 30});
    auto& check = child.AddComponent<velloran::Test>();
    check.rectTrans = &rect;
    c.set(check);
    Advance(0.05f);
    EXPECT_EQ(rect.anchorMin(), c.anchorMin);
    EXPECT_EQ(rect.anchorMax(), c.anchorMax);
    EXPECT_EQ(rect.sizeDelta(), c.sizeDelta);
    EXPECT_EQ(rect.anchoredPosition(), c.anchoredPosition);
  }
}

// A release of the pointer over the ground moves the marker there and sets the walker off, also
// when the point is too near on one axis to become its new target.
TEST_F(MotionHelpersTest, ATapOnTheGroundMovesTheMarkerAndAlwaysSetsTheWalkerOff) {
  GameObject& root = Root();
  GameObject& marker = scene().CreateGameObject("Target", &root);
  marker.SetActive(false);
  GameObject& walkerObject = scene().CreateGameObject("Walker", &root);
  // From here the first tap point is only 0.2 away on z and is refused as a target, while the
  // second is at least 3 away on each axis.
  walkerObject.transform().SetPosition({6, 3, 3});
  auto& walker = walkerObject.AddComponent<GGMovement>();
  // With no speed the walker stays put, so those distances hold for both cases.
  walker.speed = 0;
  GameObject& tapper = scene().CreateGameObject("Tapper", &root);
  auto& cam = tapper.AddComponent<Cam>();
  cam.target = &marker;
  cam.player = &walker;
  Advance(0.1f);
  platform::Camera* camera = platform::Camera::main(scene());
  ASSERT_NE(camera, nullptr);
  auto* input = player.engine().GetSubsystem<platform::Input>();
  const auto tapAt = [&](glm::vec3 world) {
    const glm::vec3 screen = camera->WorldToScreenPoint(world);
    for (auto kind :
         {platform::InputEvent::Kind::PointerDown, platform::InputEvent::Kind::PointerUp}) {
      platform::InputEvent e;
      e.kind = kind;
      // Screen points count y from the bottom and pointer events from the top, so y is flipped.
      e.position = {screen.x, static_cast<float>(input->screenHeight()) - screen.y};
      input->Queue(e);
      // Press and release get a frame each, so that the input sees them as two separate changes.
      player.engine().Frame();
    }
  };
  struct Case {
    glm::vec3 point;
    bool taken;  ///< far enough on every axis to become the walker's target
  };
  for (const Case c : {Case{{0.3f, 0, 3.2f}, false}, Case{{2, 0, -2}, true}}) {
    SCOPED_TRACE(c.point.x);
    walker.onPlace = true;
    // A value no tap here produces, so an unchanged target can be told from one set again.
    walker.target = glm::vec3(-9);
    marker.SetActive(false);
    tapAt(c.point);
    EXPECT_TRUE(marker.activeSelf());
    EXPECT_LT(glm::distance(marker.transform().position(), c.point), 0.05f);
    EXPECT_FALSE(walker.onPlace) << "the walker sets off either way";
    if (c.taken) {
      EXPECT_LT(glm::distance(walker.target, c.point), 0.05f);
    } else {
      EXPECT_EQ(walker.target, glm::vec3(-9));
    }
  }
}

TEST_F(MotionHelpersTest, TheFollowerClosesOnePercentAFrameAndFacesThePlanet) {
  GameObject& root = Root();
  GameObject& followed = scene().CreateGameObject("Player", &root);
  followed.transform().SetPosition({100, 0, 0});
  GameObject& planet = scene().CreateGameObject("Planet", &root);
  planet.transform().SetPosition({0, -50, 0});
  GameObject& follower = scene().CreateGameObject("Follower", &root);
  auto& follow = follower.AddComponent<CamFollower>();
  follow.player = &followed;
  follow.planet = &planet;
  // Single frames are run because the step is per frame: 1% of 100 gives 1, then 1% of the
  // remaining 99 gives 1.99.
  player.engine().Frame();
  EXPECT_NEAR(follower.transform().position().x, 1, 1e-3f);
  player.engine().Frame();
  EXPECT_NEAR(follower.transform().position().x, 1.99f, 1e-3f);
  const glm::vec3 toPlanet = planet.transform().position() - follower.transform().position();
  EXPECT_NEAR(DegreesBetween(follower.transform().forward(), toPlanet), 0, 0.5f);
}

TEST_F(MotionHelpersTest, TheLightFlickersBetweenFourAndFive) {
  GameObject& lamp = scene().CreateGameObject("Lamp", &Root());
  auto& light = lamp.AddComponent<platform::Light>();
  lamp.AddComponent<LightControl>();
  // Both start outside the expected range on the far side, so the first sample replaces them.
  float low = 10, high = 0;
  for (int i = 0; i < 120; ++i) {
    player.engine().Frame();
    low = std::min(low, light.intensity);
    high = std::max(high, light.intensity);
  }
  EXPECT_GE(low, 4);
  EXPECT_LE(high, 5);
  EXPECT_GT(high - low, 0.5f) << "it changes";
}

}  // namespace
}  // namespace velloran::testing
