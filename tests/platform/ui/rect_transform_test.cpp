/*
 * Builds small rect hierarchies on a canvas and compares where they land on screen with
 * hand-worked numbers. A definition of anchors, pivot, offset and size goes into the layout, and
 * the resulting corners come back as an axis-aligned box in pixels. The first suite repeats its
 * cases at two screen sizes, the fixture tests change transforms, parents and sizes and look at
 * the same rect again, and the last suite checks the canvas scale that turns canvas units into
 * pixels. Coordinates have their origin at the bottom-left with y upwards.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/tween/tween.h"
#include "platform/ui/ui_layout.h"
#include "ui_test_support.h"

namespace platform {
namespace {

using testing::RectDef;

struct Box {
  glm::vec2 min, max;
};

// Reduces the four corners to their bounds, so a turned rect reports the box around it and not its
// own sides.
Box ScreenBox(const RectTransform& rt) {
  const auto corners = rt.GetScreenCorners();
  const UiRect b = UiRect::Bounds(corners);
  return {b.min, b.max()};
}

void ExpectBox(const Box& got, const Box& want, const std::string& label) {
  EXPECT_NEAR(got.min.x, want.min.x, 1e-3f) << label;
  EXPECT_NEAR(got.min.y, want.min.y, 1e-3f) << label;
  EXPECT_NEAR(got.max.x, want.max.x, 1e-3f) << label;
  EXPECT_NEAR(got.max.y, want.max.y, 1e-3f) << label;
}

struct LayoutCase {
  const char* name;
  RectDef def;
  Box expected;  // canvas units on the 1080 x 1920 canvas, origin bottom-left
};

// Inside this namespace a plain testing:: finds the platform's test support, so the GoogleTest
// names need the leading ::.
class RectLayoutTest : public testing::UiTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(RectLayoutTest, PlacesRectInCanvasUnitsAndPixels) {
  const LayoutCase& c = GetParam();
  // 540 x 960 is half the reference: pixels are half the canvas units.
  for (int scale : {2, 1}) {
    // Scale 2 gives 1080 x 1920 and s = 1; scale 1 gives 540 x 960 and s = 0.5.
    SetScreen(540 * scale, 960 * scale);
    GameObject& canvas = MakeCanvas();
    auto& rt = *MakeRect(canvas, "R", c.def).GetComponent<RectTransform>();
    const float s = 0.5f * static_cast<float>(scale);
    ExpectBox(ScreenBox(rt), {c.expected.min * s, c.expected.max * s},
              std::string(c.name) + " at scale " + std::to_string(s));
    // The local rect stays in canvas units, so its expected size is not multiplied by s.
    const UiRect local = rt.rect();
    EXPECT_NEAR(local.width(), c.expected.max.x - c.expected.min.x, 1e-3f) << c.name;
    EXPECT_NEAR(local.height(), c.expected.max.y - c.expected.min.y, 1e-3f) << c.name;
    // Each pass builds its own canvas, so the old one goes before the screen size changes.
    scene.DestroyImmediate(canvas);
  }
}

// The positional values are anchor min, anchor max, pivot, anchored position and size delta. The
// size delta is added to the span between the anchors: "stretched with margins" is 1080 - 100 =
// 980 wide and 1920 - 200 = 1720 high, centred, so it runs from (50, 100) to (1030, 1820). For
// "top bar" both anchors are at the top edge, so the height is the plain 120 and the top is 1920 -
// 50 = 1870.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectLayoutTest,
    ::testing::Values(LayoutCase{"centred", {.size = {200, 100}}, {{440, 910}, {640, 1010}}},
                      LayoutCase{"bottom-left corner",
                                 {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}},
                                 {{10, 20}, {110, 70}}},
                      LayoutCase{"top-right corner",
                                 {{1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}},
                                 {{970, 1850}, {1070, 1900}}},
                      LayoutCase{"stretched with margins",
                                 {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -200}},
                                 {{50, 100}, {1030, 1820}}},
                      LayoutCase{"top bar",
                                 {{0, 1}, {1, 1}, {0.5f, 1}, {0, -50}, {-40, 120}},
                                 {{20, 1750}, {1060, 1870}}},
                      LayoutCase{"top-left pivot on centre anchor",
                                 {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {100, 100}},
                                 {{540, 860}, {640, 960}}},
                      LayoutCase{"stretched and offset",
                                 {{0, 0}, {1, 0.5f}, {0, 0}, {30, 40}, {-60, -80}},
                                 {{30, 40}, {1050, 920}}}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in a parameter name, so "top bar"
      // has to become "top_bar".
      std::string n = info.param.name;
      std::replace_if(
          n.begin(), n.end(), [](char ch) { return !std::isalnum(ch); }, '_');
      return n;
    });

class RectTransformTest : public testing::UiTest {
 protected:
  GameObject& canvas = MakeCanvas();
};

TEST_F(RectTransformTest, NestedRectsUseTheirParentsRect) {
  GameObject& parent = MakeRect(canvas, "P", {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}});
  // The parent covers (10, 20) to (110, 70), so anchors from half its width to its full width give
  // x from 60 to 110.
  GameObject& right = MakeRect(parent, "Right", {{0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  GameObject& inner = MakeRect(right, "Inner", {{0, 1}, {0, 1}, {0, 1}, {5, -5}, {10, 10}});
  ExpectBox(ScreenBox(*right.GetComponent<RectTransform>()), {{60, 20}, {110, 70}}, "right half");
  ExpectBox(ScreenBox(*inner.GetComponent<RectTransform>()), {{65, 55}, {75, 65}}, "inner");
  // Resizing the parent moves what hangs on its anchors.
  parent.GetComponent<RectTransform>()->SetSizeDelta({200, 100});
  // The parent is now 200 x 100 and its right half starts at x = 110 with its top at y = 120.
  // Inner hangs 5 in and 5 down from that corner, hence x = 115 and a top of 115.
  ExpectBox(ScreenBox(*inner.GetComponent<RectTransform>()), {{115, 105}, {125, 115}}, "moved");
}

TEST_F(RectTransformTest, RotationAndScaleComeFromTransform) {
  GameObject& go = MakeRect(canvas, "R", {.size = {200, 100}});
  // A quarter turn about the centred pivot swaps the sides: 200 x 100 covers 100 x 200 around
  // (540, 960).
  go.transform().SetLocalEulerAngles({0, 0, 90});
  ExpectBox(ScreenBox(*go.GetComponent<RectTransform>()), {{490, 860}, {590, 1060}}, "turned");
  go.transform().SetLocalEulerAngles({0, 0, 0});
  // Scale multiplies the size about the pivot, giving 400 x 50, while the centre stays put.
  go.transform().SetLocalScale({2, 0.5f, 1});
  ExpectBox(ScreenBox(*go.GetComponent<RectTransform>()), {{340, 935}, {740, 985}}, "scaled");
}

TEST_F(RectTransformTest, LayoutKeepsTransformAtThePivot) {
  GameObject& go = MakeRect(canvas, "R", {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}});
  // The canvas pivot is its centre, so the bottom-left corner of the canvas is (-540, -960).
  EXPECT_EQ(go.transform().localPosition(), glm::vec3(-530, -940, 0));
  go.GetComponent<RectTransform>()->SetAnchoredPosition({0, 0});
  EXPECT_EQ(go.transform().localPosition(), glm::vec3(-540, -960, 0));
}

TEST_F(RectTransformTest, PositionWrittenToTransformMovesTheAnchoredPosition) {
  GameObject& go = MakeRect(canvas, "R", {.position = {5, 5}});
  auto& rt = *go.GetComponent<RectTransform>();
  // The default anchors sit on the canvas pivot, so here the local x and y equal the anchored
  // position.
  go.transform().SetLocalPosition({100, -50, 3});
  EXPECT_EQ(rt.anchoredPosition(), glm::vec2(100, -50));
  // A layout pass must keep the written place, not put back the old (5, 5), and must leave z
  // alone.
  UiLayout().Update(scene);
  EXPECT_EQ(go.transform().localPosition(), glm::vec3(100, -50, 3));

  // A tween on the local position is followed frame by frame.
  Tween::LocalMove(go.transform(), {0, 200, 0}, 0.1f).Ease(Ease::Linear);
  engine.RunFrames(10);
  EXPECT_NEAR(rt.anchoredPosition().y, 200, 1e-3f);
  // The 50 is half the height of a rect whose size was left at its default.
  EXPECT_NEAR(ScreenBox(rt).min.y, 960 + 200 - 50, 1e-3f);
}

TEST_F(RectTransformTest, ReparentingKeepsTheScreenPlace) {
  GameObject& a = MakeRect(canvas, "A", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {300, 300}});
  GameObject& b = MakeRect(canvas, "B", {{1, 1}, {1, 1}, {1, 1}, {-50, -50}, {200, 200}});
  GameObject& child = MakeRect(a, "Child", {.size = {20, 20}});
  const Box before = ScreenBox(*child.GetComponent<RectTransform>());
  // Keeping the world pose is the default, so the anchored position has to be worked out anew
  // against B.
  child.SetParent(&b);
  ExpectBox(ScreenBox(*child.GetComponent<RectTransform>()), before, "world pose kept");
  const glm::vec2 inB = child.GetComponent<RectTransform>()->anchoredPosition();
  // The child's centre is A's centre, (250, 250); B spans (830, 1670) to (1030, 1870), so its
  // centre is (930, 1770).
  EXPECT_NEAR(inB.x, 250 - 930, 1e-3f);  // from B's centre anchor to the same screen place
  EXPECT_NEAR(inB.y, 250 - 1770, 1e-3f);
  // Without keeping the world pose the local values stay: the same offset, now from A's centre.
  child.SetParent(&a, false);
  EXPECT_EQ(child.GetComponent<RectTransform>()->anchoredPosition(), inB);
  ExpectBox(ScreenBox(*child.GetComponent<RectTransform>()),
            {{250 - 680 - 10, 250 - 1520 - 10}, {250 - 680 + 10, 250 - 1520 + 10}}, "local");
}

TEST_F(RectTransformTest, ScreenPointRoundTrip) {
  GameObject& go = MakeRect(canvas, "R", {.size = {200, 100}});
  go.transform().SetLocalEulerAngles({0, 0, 30});
  auto& rt = *go.GetComponent<RectTransform>();
  glm::vec2 local;
  // Local coordinates start at the pivot, which is the centre here, so the screen centre maps to
  // zero.
  ASSERT_TRUE(rt.ScreenPointToLocal(rt.ScreenCenter(), local));
  EXPECT_NEAR(local.x, 0, 1e-3f);
  EXPECT_NEAR(local.y, 0, 1e-3f);
  // Outside the unturned rect but inside the turned one, and the other way round.
  EXPECT_TRUE(rt.ContainsScreenPoint({540 + 60, 960 + 75}));
  // Turned back by 30 degrees, the offset (95, -45) becomes about (60, -86), past the half height
  // of 50. The offset (60, 75) above becomes about (89, 35), inside 100 x 50.
  EXPECT_FALSE(rt.ContainsScreenPoint({540 + 95, 960 - 45}));
  // With no width left the transform cannot be inverted, so the conversion has to report failure.
  go.transform().SetLocalScale({0, 1, 1});
  EXPECT_FALSE(rt.ScreenPointToLocal({540, 960}, local));
}

struct ScreenCase {
  int width, height;
  float scale;
  glm::vec2 canvasSize;
};

class CanvasScaleTest : public testing::UiTest, public ::testing::WithParamInterface<ScreenCase> {};

// The scale is the smaller of width / 1080 and height / 1920. Dividing the screen by the smaller
// ratio leaves neither canvas side below the reference; the other side gets the surplus.
TEST_P(CanvasScaleTest, ReferenceAreaAlwaysFits) {
  const ScreenCase& c = GetParam();
  SetScreen(c.width, c.height);
  auto& canvas = *MakeCanvas().GetComponent<Canvas>();
  EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-4f);
  EXPECT_NEAR(canvas.size().x, c.canvasSize.x, 0.01f);
  EXPECT_NEAR(canvas.size().y, c.canvasSize.y, 0.01f);
  EXPECT_GE(canvas.size().x, 1080 - 0.01f);
  EXPECT_GE(canvas.size().y, 1920 - 0.01f);
}

// For 1536 x 2048 the ratios are about 1.42 and 1.07; the height wins and the canvas is 1536 /
// 1.0667 = 1440 wide. For 1920 x 1080 the height wins again with 0.5625, giving 1920 / 0.5625 =
// 3413.33.
INSTANTIATE_TEST_SUITE_P(Screens, CanvasScaleTest,
                         ::testing::Values(ScreenCase{1080, 1920, 1, {1080, 1920}},
                                           ScreenCase{720, 1280, 2.0f / 3, {1080, 1920}},
                                           ScreenCase{1080, 2340, 1, {1080, 2340}},
                                           ScreenCase{1536, 2048, 2048.0f / 1920, {1440, 1920}},
                                           ScreenCase{1920, 1080, 0.5625f, {3413.33f, 1920}}));

}  // namespace
}  // namespace platform
