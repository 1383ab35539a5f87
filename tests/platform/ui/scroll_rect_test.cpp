#include "platform/ui/scroll_rect.h"

#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/rect_mask_2d.h"
#include "platform/ui/scrollbar.h"
#include "ui_test_support.h"

namespace platform {
namespace {

using testing::RectDef;

// A 400 x 500 view in the middle of the screen over 1500 units of content, top-aligned.
class ScrollRectTest : public testing::UiTest {
 protected:
  void SetUp() override {
    view.AddComponent<RectMask2D>();
    scroll.content = content.GetComponent<RectTransform>();
    scroll.onValueChanged.AddListener([this](glm::vec2 p) { changes.push_back(p.y); });
  }
  RectTransform& contentRect() { return *content.GetComponent<RectTransform>(); }
  float contentY() { return contentRect().anchoredPosition().y; }
  /// Drags from the view's centre by `dy` pixels in `steps` frames, without releasing.
  void DragBy(float dy, int steps = 10) {
    Down(centre);
    for (int i = 1; i <= steps; ++i) Move(centre + glm::vec2(0, dy * i / steps));
  }

  GameObject& canvas = MakeCanvas();
  GameObject& view = MakeImage(canvas, "View", {.size = {400, 500}});
  GameObject& content = MakeRect(view, "Content", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 1500}});
  ScrollRect& scroll = view.AddComponent<ScrollRect>();
  std::vector<float> changes;
  const glm::vec2 centre{540, 960};
};

TEST_F(ScrollRectTest, NormalizedPositionIsOneAtTheTopAndMovesTheContent) {
  EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 1);
  for (auto [normalized, y] : {std::pair{0.0f, 1000.0f}, {0.5f, 500.0f}, {1.0f, 0.0f}}) {
    scroll.SetVerticalNormalizedPosition(normalized);
    EXPECT_NEAR(contentY(), y, 1e-3f) << normalized;
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), normalized, 1e-5f);
  }
}

TEST_F(ScrollRectTest, NormalizedPositionFollowsAContentSizeChange) {
  scroll.SetVerticalNormalizedPosition(0.5f);  // content 500 above the view's top
  engine.Frame();
  changes.clear();
  contentRect().SetSizeDelta({0, 3000});
  // 2250 below the view's bottom out of 2500 hidden.
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), 0.8f, 1e-5f);
  engine.Frame();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_NEAR(changes[0], 0.8f, 1e-5f);
  engine.Frame();
  EXPECT_EQ(changes.size(), 1u);  // told once per change

  contentRect().SetSizeDelta({0, 300});  // shorter than the view: nothing to scroll
  engine.RunFrames(60);                  // springs back into place
  EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 1);
  EXPECT_NEAR(contentY(), 0, 0.5f);
}

TEST_F(ScrollRectTest, DragMovesTheContentWithThePointerThenCoasts) {
  DragBy(300);
  // The first 30 pixels were the drag threshold's step; the rest moved the content.
  EXPECT_NEAR(contentY(), 270, 1e-3f);
  EXPECT_TRUE(scroll.isDragging());
  EXPECT_GT(scroll.velocity().y, 0);
  Up(centre + glm::vec2(0, 300));
  EXPECT_FALSE(scroll.isDragging());
  const float released = contentY();
  engine.RunFrames(5);
  EXPECT_GT(contentY(), released);  // inertia
  engine.RunFrames(300);
  EXPECT_EQ(scroll.velocity(), glm::vec2(0));
  const float stopped = contentY();
  engine.RunFrames(5);
  EXPECT_EQ(contentY(), stopped);
  EXPECT_GE(scroll.verticalNormalizedPosition(), 0);
  EXPECT_FALSE(changes.empty());
}

TEST_F(ScrollRectTest, StopMovementEndsTheCoasting) {
  DragBy(300, 5);
  Up(centre + glm::vec2(0, 300));
  engine.RunFrames(2);
  scroll.StopMovement();
  engine.Frame();
  const float y = contentY();
  engine.RunFrames(10);
  EXPECT_EQ(contentY(), y);
}

TEST_F(ScrollRectTest, PulledPastTheTopItStretchesAndSpringsBack) {
  DragBy(-300, 10);  // the first 30 go to the drag threshold, 270 pull
  // Resisted: the content moves far less than the finger.
  const float expected = -(1 - 1 / (270 * 0.55f / 500 + 1)) * 500;
  EXPECT_NEAR(contentY(), expected, 0.01f);
  Up(centre + glm::vec2(0, -300));
  float last = contentY();
  for (int i = 0; i < 60; ++i) {
    engine.Frame();
    EXPECT_GE(contentY(), last - 1e-4f) << "frame " << i;  // straight back, no bounce
    EXPECT_LE(contentY(), 1e-3f);
    last = contentY();
  }
  EXPECT_NEAR(contentY(), 0, 0.5f);
}

TEST_F(ScrollRectTest, ClampedContentNeverLeavesTheView) {
  scroll.movementType = ScrollMovement::Clamped;
  DragBy(-400);
  EXPECT_NEAR(contentY(), 0, 1e-3f);
  Up(centre);
  scroll.SetVerticalNormalizedPosition(0);
  DragBy(400);
  EXPECT_NEAR(contentY(), 1000, 1e-3f);
}

TEST_F(ScrollRectTest, DragStartedOnAButtonScrollsWithoutClicking) {
  GameObject& item =
      MakeImage(content, "Item", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {300, 200}});
  auto& button = item.AddComponent<Button>();
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  const glm::vec2 onItem{540, 960 + 250 - 100};
  Down(onItem);
  EXPECT_TRUE(button.isPressed());
  for (int i = 1; i <= 5; ++i) Move(onItem + glm::vec2(0, 20.0f * i));
  EXPECT_FALSE(button.isPressed());
  Up(onItem + glm::vec2(0, 100));
  EXPECT_EQ(clicks, 0);
  EXPECT_GT(contentY(), 50);

  scroll.StopMovement();
  engine.Frame();
  const float y = contentY();
  Tap(onItem + glm::vec2(0, y));
  EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollRectTest, ContentOutsideTheViewportIsNotHit) {
  MakeImage(content, "Far", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -600}, {300, 200}});
  // Its place on screen is below the view; the mask keeps it from taking taps there.
  EXPECT_TRUE(events.RaycastAll({540, 960 - 250 - 450}).empty());
}

// The bar's value is 0 at the top; handle in a sliding area that fills the 40 x 500 bar.
class ScrollbarTest : public ScrollRectTest {
 protected:
  void SetUp() override {
    ScrollRectTest::SetUp();
    bar.handleRect = handle.GetComponent<RectTransform>();
    bar.onValueChanged.AddListener([this](float v) { values.push_back(v); });
  }
  UiRect HandleBox() {
    return UiRect::Bounds(handle.GetComponent<RectTransform>()->GetScreenCorners());
  }

  GameObject& barObject = MakeImage(canvas, "Bar", {.position = {300, 0}, .size = {40, 500}});
  GameObject& area = MakeRect(barObject, "Area", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  GameObject& handle = MakeImage(area, "Handle", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  Scrollbar& bar = barObject.AddComponent<Scrollbar>();
  std::vector<float> values;
};

TEST_F(ScrollbarTest, HandleSitsAtTheTopForZeroAndTheBottomForOne) {
  bar.size = 0.25f;
  const float top = 960 + 250, bottom = 960 - 250;
  for (auto [value, handleTop] :
       {std::pair{0.0f, top}, {1.0f, bottom + 125}, {0.5f, top - 187.5f}}) {
    bar.SetValue(value);
    engine.Frame();
    EXPECT_NEAR(HandleBox().max().y, handleTop, 1e-3f) << value;
    EXPECT_NEAR(HandleBox().height(), 125, 1e-3f);
  }
}

TEST_F(ScrollbarTest, ValueIsClampedSteppedAndToldOnlyOnChange) {
  bar.SetValue(2);
  bar.SetValue(1);
  bar.SetValue(-1);
  bar.numberOfSteps = 5;
  bar.SetValue(0.3f);
  bar.SetValueWithoutNotify(0.9f);
  EXPECT_EQ(values, (std::vector<float>{1, 0, 0.25f}));
  EXPECT_EQ(bar.value(), 1);
}

TEST_F(ScrollbarTest, DraggingTheHandleMovesTheValue) {
  bar.size = 0.2f;
  engine.Frame();
  const glm::vec2 grip = HandleBox().center();
  Down(grip);
  for (int i = 1; i <= 4; ++i) Move(grip - glm::vec2(0, 25.0f * i));
  Up(grip - glm::vec2(0, 100));
  // 100 of the 400 units the handle can travel.
  EXPECT_NEAR(bar.value(), 0.25f, 1e-4f);
  // Pressing the track brings the handle's centre there.
  Tap({840, 960 - 250 + 50});
  EXPECT_NEAR(bar.value(), 1, 1e-4f);
}

TEST_F(ScrollbarTest, LinkedBarAndViewFollowEachOther) {
  scroll.verticalScrollbar = &bar;
  engine.Frame();
  EXPECT_NEAR(bar.size, 500.0f / 1500, 1e-5f);
  EXPECT_EQ(bar.value(), 0);

  scroll.SetVerticalNormalizedPosition(0.25f);
  engine.Frame();
  EXPECT_NEAR(bar.value(), 0.75f, 1e-5f);

  bar.SetValue(1);  // the bottom of the list
  EXPECT_NEAR(contentY(), 1000, 1e-3f);
  engine.Frame();
  EXPECT_NEAR(bar.value(), 1, 1e-5f);  // the view's change did not move the bar back
}

}  // namespace
}  // namespace platform
