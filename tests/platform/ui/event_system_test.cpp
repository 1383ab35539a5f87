#include <gtest/gtest.h>

#include "platform/physics/box_collider.h"
#include "platform/physics/physics_components.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/pointer_raycaster.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_mask_2d.h"
#include "ui_test_support.h"

namespace platform {
namespace {

using testing::RectDef;

// Keeps the order of the hits, so comparing with a list of names checks the stacking, topmost
// first, as well as the members.
std::vector<std::string> Names(const std::vector<UiRaycastHit>& hits) {
  std::vector<std::string> out;
  for (auto& h : hits) out.push_back(h.gameObject->name);
  return out;
}
using Names_ = std::vector<std::string>;

class RaycastTest : public testing::UiTest {
 protected:
  // The middle of a 1080 x 1920 screen. Elements made without a position are centred here.
  const glm::vec2 centre{540, 960};
};

TEST_F(RaycastTest, LaterSiblingsAndHigherCanvasesAreOnTop) {
  // The canvas with the higher sorting order is made first: order, not creation, decides.
  GameObject& top = MakeCanvas("Top", 5);
  GameObject& bottom = MakeCanvas("Bottom", 0);
  MakeImage(bottom, "Back", {.size = {400, 400}});
  GameObject& panel = MakeImage(bottom, "Panel", {.size = {300, 300}});
  MakeImage(panel, "Child", {.size = {100, 100}});
  MakeImage(top, "Overlay", {.size = {50, 50}});
  EXPECT_EQ(Names(events.RaycastAll(centre)), (Names_{"Overlay", "Child", "Panel", "Back"}));
  // 120 to the right is past the half widths of Overlay (25) and Child (50), but inside those of
  // Panel (150) and Back (200).
  EXPECT_EQ(Names(events.RaycastAll(centre + glm::vec2(120, 0))), (Names_{"Panel", "Back"}));
  EXPECT_TRUE(Names(events.RaycastAll({10, 10})).empty());

  // -1 is below Bottom's 0. No frame runs in between, so the raycast has to read the sorting order
  // as it stands at the call.
  top.GetComponent<Canvas>()->sortingOrder = -1;
  EXPECT_EQ(Names(events.RaycastAll(centre)).back(), "Overlay");
}

TEST_F(RaycastTest, SkipsWhatCannotBeHit) {
  GameObject& canvas = MakeCanvas();
  MakeImage(canvas, "Back", {.size = {400, 400}});
  GameObject& noTarget = MakeImage(canvas, "NoTarget", {.size = {400, 400}});
  noTarget.GetComponent<Image>()->raycastTarget = false;
  GameObject& inactive = MakeImage(canvas, "Inactive", {.size = {400, 400}});
  inactive.SetActive(false);
  GameObject& disabled = MakeImage(canvas, "Disabled", {.size = {400, 400}});
  disabled.GetComponent<Image>()->SetEnabled(false);
  GameObject& invisible = MakeImage(canvas, "Invisible", {.size = {400, 400}});
  invisible.GetComponent<Image>()->color.a = 0;  // still catches the pointer
  // All five images have the same rectangle, so position cannot explain a missing name. The last
  // one made comes first.
  EXPECT_EQ(Names(events.RaycastAll(centre)), (Names_{"Invisible", "Back"}));
}

TEST_F(RaycastTest, CanvasGroupThatDoesNotBlockLetsThePointerThrough) {
  GameObject& canvas = MakeCanvas();
  MakeImage(canvas, "Back", {.size = {400, 400}});
  GameObject& panel = MakeRect(canvas, "Panel", {.size = {400, 400}});
  // The group sits two levels above the image Front, so its flag has to be inherited through Inner
  // to have an effect.
  auto& group = panel.AddComponent<CanvasGroup>();
  GameObject& inner = MakeRect(panel, "Inner", {.size = {400, 400}});
  MakeImage(inner, "Front", {.size = {400, 400}});
  EXPECT_EQ(Names(events.RaycastAll(centre)), (Names_{"Front", "Back"}));

  group.blocksRaycasts = false;
  EXPECT_EQ(Names(events.RaycastAll(centre)), (Names_{"Back"}));
  // 300 to the right is outside the 200 half width of the images, so nothing is there to be hit.
  EXPECT_FALSE(events.IsPointerOverUI(centre + glm::vec2(300, 0)));

  // A group below that ignores its parents blocks again; a disabled group has no say.
  auto& own = inner.AddComponent<CanvasGroup>();
  own.ignoreParentGroups = true;
  EXPECT_EQ(Names(events.RaycastAll(centre)), (Names_{"Front", "Back"}));
  // With its own group disabled, Inner falls back to Panel's group, which still lets the pointer
  // through.
  own.SetEnabled(false);
  EXPECT_EQ(Names(events.RaycastAll(centre)), (Names_{"Back"}));
}

TEST_F(RaycastTest, MaskedChildrenAreOnlyHitInsideTheMask) {
  GameObject& canvas = MakeCanvas();
  GameObject& viewport = MakeRect(canvas, "Viewport", {.size = {200, 200}});
  viewport.AddComponent<RectMask2D>();
  // Item reaches 300 to each side and the viewport 100. Offset 90 is inside both, while 150 is on
  // Item but cut off by the mask.
  MakeImage(viewport, "Item", {.size = {600, 100}});
  EXPECT_EQ(Names(events.RaycastAll(centre + glm::vec2(90, 0))), (Names_{"Item"}));
  EXPECT_TRUE(events.RaycastAll(centre + glm::vec2(150, 0)).empty());
}

// Stands in for the 3D tap raycaster: it runs after the event system and sees only what the UI
// left.
class WorldTaps : public Subsystem {
 public:
  explicit WorldTaps(Input& input) : input_(input) {}
  void ProcessInput() override {
    const PointerState& p = input_.pointer();
    // Counts frames with pointer activity of some kind, so a drag or release that leaks through
    // shows up here even when the press itself was taken.
    if ((p.down || p.held || p.up) && !input_.pointerTaken()) ++events;
    // A tap counts on the press, not on the release.
    if (p.down && !input_.pointerTaken()) ++taps;
  }
  int taps = 0;
  int events = 0;

 private:
  Input& input_;
};

class PointerRoutingTest : public testing::UiTest {
 protected:
  // Members are built in the order they are declared, after the base fixture. That puts this
  // subsystem behind the event system and gives the button its canvas and image first.
  WorldTaps& world = engine.AddSubsystem<WorldTaps>(input);
  GameObject& canvas = MakeCanvas();
  GameObject& buttonObject = MakeImage(canvas, "Button", {.size = {300, 200}});
  Button& button = buttonObject.AddComponent<Button>();
  int clicks = 0;
  void SetUp() override {
    button.onClick.AddListener([this] { ++clicks; });
  }
};

TEST_F(PointerRoutingTest, PressOverAButtonNeverReachesTheWorld) {
  // The press is split into steps to check the flag in each phase. The button spans x 390 to 690
  // and y 860 to 1060, so (700, 1200) is off it on both axes and the release makes no click.
  Down({540, 960});
  EXPECT_TRUE(input.pointerTaken());
  Move({700, 1200});  // dragged off the button: still the UI's press
  EXPECT_TRUE(input.pointerTaken());
  Up({700, 1200});
  EXPECT_TRUE(input.pointerTaken());
  EXPECT_EQ(world.events, 0);
  EXPECT_EQ(clicks, 0);

  Tap({100, 100});  // nothing there: the world gets it
  EXPECT_FALSE(input.pointerTaken());
  EXPECT_EQ(world.taps, 1);
}

TEST_F(PointerRoutingTest, NonInteractableButtonStillShieldsTheWorld) {
  // The flag stops the click but leaves the Image a raycast target, so the pointer is still taken.
  button.interactable = false;
  Tap({540, 960});
  EXPECT_TRUE(input.pointerTaken());
  EXPECT_EQ(world.taps, 0);
  EXPECT_EQ(clicks, 0);
}

TEST_F(PointerRoutingTest, HiddenPanelLetsTapsThrough) {
  auto& group = buttonObject.AddComponent<CanvasGroup>();
  group.alpha = 0;
  group.blocksRaycasts = false;
  group.interactable = false;
  Tap({540, 960});
  EXPECT_EQ(world.taps, 1);
  EXPECT_EQ(clicks, 0);
}

// The real 3D tap path: a camera, a box in front of it and the physics pointer raycaster added
// after the event system, with a button over part of the box.
class WorldTapTest : public testing::UiTest {
 protected:
  // Counts presses that the physics raycaster delivers to the object carrying it.
  class TapCounter : public Behaviour {
   public:
    void OnPointerDown() override { ++taps; }
    int taps = 0;
  };

  void SetUp() override {
    RegisterPhysicsComponents(engine.registry());
    GameObject& cam = scene.CreateGameObject("Camera");
    cam.tag = "MainCamera";
    cam.AddComponent<Camera>();
    GameObject& box = scene.CreateGameObject("Box");
    // The box is 2 units on a side, so it spans -1 to 1 across and 4 to 6 in depth. On screen it
    // reaches beyond the button, which the tap beside the button relies on.
    box.transform().SetLocalPosition({0, 0, 5});
    box.AddComponent<BoxCollider>().SetSize({2, 2, 2});
    counter = &box.AddComponent<TapCounter>();
    button.onClick.AddListener([this] { ++clicks; });
    engine.Frame();
  }

  // Both subsystems are added after the base fixture's event system. The raycaster therefore sees
  // a press when the UI has already had its chance to take it.
  PhysicsWorld& physics = engine.AddSubsystem<PhysicsWorld>(engine);
  PointerRaycaster& raycaster = engine.AddSubsystem<PointerRaycaster>(engine);
  GameObject& canvas = MakeCanvas();
  Button& button = MakeImage(canvas, "Button", {.size = {300, 200}}).AddComponent<Button>();
  // Null until SetUp has made the box. The scene owns the component.
  TapCounter* counter = nullptr;
  int clicks = 0;
};

TEST_F(WorldTapTest, ButtonInFrontOfABodyGetsTheTapAndTheBodyDoesNot) {
  Tap({540, 960});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(counter->taps, 0);
  // Beside the button the box is still there and gets the tap.
  Tap({540, 960 + 300});
  // The button's top edge is at y 1060, so a tap at 1260 misses it and the click count stays at 1.
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(counter->taps, 1);
  // A touch-transparent button no longer shields it.
  button.GetComponent<Image>()->raycastTarget = false;
  Tap({540, 960});
  // The Button component is still enabled, but without a raycast target the pointer does not find
  // it, so it gets no click either.
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(counter->taps, 2);
}

}  // namespace
}  // namespace platform
