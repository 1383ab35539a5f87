/*
 * These tests let the layout components place children and compare the results with boxes worked
 * out by hand. Components are set up first, then a frame runs the layout, and only after that are
 * the rectangles read. All expectations are in the group's own space with y pointing down, so the
 * helpers convert from screen corners, where y points up. Grid and aspect ratio rules run as
 * tables of cases, while stacking and reactions to changes have tests of their own.
 */
#include <gtest/gtest.h>

#include "platform/ui/aspect_ratio_fitter.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/vertical_layout_group.h"
#include "ui_test_support.h"

namespace platform {
namespace {

using testing::RectDef;

// Children boxes in the group's space: x from its left edge, y down from its top edge.
struct Cell {
  float x, y, w, h;
};

class LayoutTest : public testing::UiTest {
 protected:
  GameObject& canvas = MakeCanvas();
  // 1000 x 1000 with its top-left corner at canvas (40, 1800).
  GameObject& group = MakeRect(canvas, "Group", {{0, 1}, {0, 1}, {0, 1}, {40, -120}, {1000, 1000}});

  // Children are returned in sibling order, the order in which the layout fills its cells. The
  // default size differs from the cell sizes in use, so a child the layout missed stands out.
  std::vector<GameObject*> AddChildren(int n, glm::vec2 size = {50, 50}) {
    std::vector<GameObject*> out;
    for (int i = 0; i < n; ++i)
      out.push_back(&MakeRect(group, "C" + std::to_string(i), {.size = size}));
    return out;
  }
  // Subtracts the group's left edge, 40, and measures down from its top edge, 1920 - 120 = 1800. A
  // child whose top is at screen y 1760 gets y = 40. If the group moves, both constants must move
  // with it.
  static Cell CellOf(const GameObject& go) {
    const UiRect b = UiRect::Bounds(go.GetComponent<RectTransform>()->GetScreenCorners());
    return {b.min.x - 40, 1800 - b.max().y, b.width(), b.height()};
  }
  // The label names the child in a failure message, since the failing line is the same for every
  // caller.
  static void ExpectCell(const GameObject& go, Cell want, const std::string& label) {
    const Cell c = CellOf(go);
    EXPECT_NEAR(c.x, want.x, 1e-3f) << label;
    EXPECT_NEAR(c.y, want.y, 1e-3f) << label;
    EXPECT_NEAR(c.w, want.w, 1e-3f) << label;
    EXPECT_NEAR(c.h, want.h, 1e-3f) << label;
  }
};

struct GridCase {
  const char* name;
  GridLayoutGroup::Constraint constraint;
  // Goes to constraintCount: columns or rows depending on the constraint. The Flexible case passes
  // 0 because there the available width decides.
  int count;
  GridLayoutGroup::Corner corner;
  GridLayoutGroup::Axis axis;
  TextAnchor alignment;
  int children;
  // Cells of children 0, 1 and the last.
  Cell first, second, last;
};

// The table comes in through the parameter interface, so LayoutTest itself stays usable for plain
// tests.
class GridTest : public LayoutTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(GridTest, PlacesCells) {
  const GridCase& c = GetParam();
  auto& grid = group.AddComponent<GridLayoutGroup>();
  grid.cellSize = {200, 150};
  grid.spacing = {20, 10};
  // Left, right, top, bottom. That leaves 1000 - 10 - 30 = 960 across and 1000 - 40 = 960 down.
  grid.padding = {10, 30, 40, 0};
  grid.constraint = c.constraint;
  grid.constraintCount = c.count;
  grid.startCorner = c.corner;
  grid.startAxis = c.axis;
  grid.childAlignment = c.alignment;
  auto children = AddChildren(c.children);
  // Cells are assigned during the frame. Before it the children still have the size they were made
  // with.
  engine.Frame();
  ExpectCell(*children[0], c.first, std::string(c.name) + " first");
  ExpectCell(*children[1], c.second, std::string(c.name) + " second");
  ExpectCell(*children.back(), c.last, std::string(c.name) + " last");
}

using G = GridLayoutGroup;
// Cells step by 220 across and 160 down. Flexible puts child 5 in column 1 of row 1: x = 10 + 220,
// y = 40 + 160. From the lower right, a 2 x 2 block still sits at the upper left, but child 0
// takes its far corner and filling runs left, then up. With columns first and three rows, child 4
// is the second of the second column. Aligned to the lower right, a 420 x 310 block starts at x =
// 970 - 420 = 550 and y = 1000 - 310 = 690.
INSTANTIATE_TEST_SUITE_P(Cases, GridTest,
                         ::testing::Values(
                             // 960 wide inside the padding: four columns of 200 + 20 fit.
                             GridCase{"Flexible",
                                      G::Constraint::Flexible,
                                      0,
                                      G::Corner::UpperLeft,
                                      G::Axis::Horizontal,
                                      TextAnchor::UpperLeft,
                                      6,
                                      {10, 40, 200, 150},
                                      {230, 40, 200, 150},
                                      {230, 200, 200, 150}},
                             // A 4 x 4 level grid centred: 860 wide, 100 to spare, 50 each side.
                             GridCase{"FourColumnsCentred",
                                      G::Constraint::FixedColumnCount,
                                      4,
                                      G::Corner::UpperLeft,
                                      G::Axis::Horizontal,
                                      TextAnchor::UpperCenter,
                                      16,
                                      {60, 40, 200, 150},
                                      {280, 40, 200, 150},
                                      {720, 520, 200, 150}},
                             GridCase{"FromTheLowerRight",
                                      G::Constraint::FixedColumnCount,
                                      2,
                                      G::Corner::LowerRight,
                                      G::Axis::Horizontal,
                                      TextAnchor::UpperLeft,
                                      4,
                                      {230, 200, 200, 150},
                                      {10, 200, 200, 150},
                                      {10, 40, 200, 150}},
                             GridCase{"ColumnsFirst",
                                      G::Constraint::FixedRowCount,
                                      3,
                                      G::Corner::UpperLeft,
                                      G::Axis::Vertical,
                                      TextAnchor::UpperLeft,
                                      5,
                                      {10, 40, 200, 150},
                                      {10, 200, 200, 150},
                                      {230, 200, 200, 150}},
                             GridCase{"BottomRightAligned",
                                      G::Constraint::FixedColumnCount,
                                      2,
                                      G::Corner::UpperLeft,
                                      G::Axis::Horizontal,
                                      TextAnchor::LowerRight,
                                      3,
                                      {550, 690, 200, 150},
                                      {770, 690, 200, 150},
                                      {550, 850, 200, 150}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutTest, GridSkipsInactiveChildrenAndFollowsChanges) {
  auto& grid = group.AddComponent<GridLayoutGroup>();
  grid.cellSize = {100, 100};
  grid.constraint = G::Constraint::FixedColumnCount;
  grid.constraintCount = 3;
  auto children = AddChildren(4);
  // An inactive child takes no cell, so the others close up: child 1 gets the first cell and child
  // 3 the third, at x = 2 x 100.
  children[0]->SetActive(false);
  engine.Frame();
  ExpectCell(*children[1], {0, 0, 100, 100}, "moved up to the first cell");
  ExpectCell(*children[3], {200, 0, 100, 100}, "third cell");
  // Nothing is told about the change. The next frame has to pick it up and move the third cell to
  // 2 x 120 = 240.
  grid.cellSize = {120, 80};
  engine.Frame();
  ExpectCell(*children[3], {240, 0, 120, 80}, "resized");
}

TEST_F(LayoutTest, VerticalStacksFromTheTop) {
  auto& v = group.AddComponent<VerticalLayoutGroup>();
  v.spacing = 10;
  // Left, right, top, bottom: 960 remain across and 970 down.
  v.padding = {20, 20, 30, 0};
  auto a = &MakeRect(group, "A", {.size = {300, 100}});
  auto b = &MakeRect(group, "B", {.size = {300, 200}});
  auto c = &MakeRect(group, "C", {.size = {300, 50}});
  engine.Frame();
  // Widths are controlled by default, so the children grow from 300 to 960, while heights stay
  // their own. The tops follow from that: 30, then 30 + 100 + 10 = 140, then 140 + 200 + 10 = 350.
  ExpectCell(*a, {20, 30, 960, 100}, "a");
  ExpectCell(*b, {20, 140, 960, 200}, "b");
  ExpectCell(*c, {20, 350, 960, 50}, "c");

  // From here on the children's own heights no longer count and the free height is split evenly.
  v.childControlHeight = true;
  engine.Frame();
  // (970 - 20) / 3 each.
  ExpectCell(*b, {20, 30 + 316.6667f + 10, 960, 316.6667f}, "shared height");
}

TEST_F(LayoutTest, VerticalKeepsOwnWidthsAndAlignsTheBlock) {
  auto& v = group.AddComponent<VerticalLayoutGroup>();
  v.spacing = 10;
  v.padding = {20, 20, 30, 0};
  // Without this the children would be stretched to 960 and there would be no horizontal alignment
  // to see.
  v.childControlWidth = false;
  v.childAlignment = TextAnchor::MiddleRight;
  auto a = &MakeRect(group, "A", {.size = {300, 100}});
  auto b = &MakeRect(group, "B", {.size = {200, 200}});
  engine.Frame();
  // A block of 310 in 970 below the padding: 330 to spare above it; right-aligned at own widths.
  ExpectCell(*a, {680, 30 + 330, 300, 100}, "a");
  // The right edge of the content is at 1000 - 20 = 980, so a width of 200 starts at 780. The top
  // is 100 + 10 below that of the first child.
  ExpectCell(*b, {780, 30 + 440, 200, 200}, "b");
}

struct AspectCase {
  const char* name;
  AspectMode mode;
  // Width divided by height: at 2, a width of 300 gives a height of 150.
  float ratio;
  // The rectangle before fitting. Left empty where the mode takes the size from the parent.
  RectDef def;
  glm::vec2 size;
};

class AspectTest : public LayoutTest, public ::testing::WithParamInterface<AspectCase> {};

TEST_P(AspectTest, KeepsTheRatio) {
  const AspectCase& c = GetParam();
  // A 1000 x 500 parent.
  group.GetComponent<RectTransform>()->SetSizeDelta({1000, 500});
  // The group's pivot and anchors are at its top-left corner, so resizing it leaves that corner in
  // place and CellOf's offsets still hold.
  GameObject& child = MakeRect(group, "Child", c.def);
  auto& fitter = child.AddComponent<AspectRatioFitter>();
  fitter.aspectMode = c.mode;
  fitter.aspectRatio = c.ratio;
  engine.Frame();
  const Cell got = CellOf(child);
  EXPECT_NEAR(got.w, c.size.x, 1e-3f) << c.name;
  EXPECT_NEAR(got.h, c.size.y, 1e-3f) << c.name;
  // These two modes set the position as well as the size, so the child's centre must be that of
  // the parent, (500, 250). In the other modes just the size is checked.
  if (c.mode == AspectMode::FitInParent || c.mode == AspectMode::EnvelopeParent) {
    EXPECT_NEAR(got.x + got.w / 2, 500, 1e-3f) << "centred";
    EXPECT_NEAR(got.y + got.h / 2, 250, 1e-3f) << "centred";
  }
}

// In the stretched case the anchors give a width of 1000, and 1000 / 4 = 250 replaces the height
// of 10. Fitting takes the largest size inside 1000 x 500: ratio 1 is bound by the height, 500 x
// 500, and ratio 4 by the width, 1000 x 250. Enveloping takes the smallest size that covers the
// parent, so ratio 1 gives 1000 x 1000 and sticks out above and below.
INSTANTIATE_TEST_SUITE_P(
    Modes, AspectTest,
    ::testing::Values(
        AspectCase{"WidthControlsHeight",
                   AspectMode::WidthControlsHeight,
                   2,
                   {.size = {300, 10}},
                   {300, 150}},
        AspectCase{"HeightControlsWidth",
                   AspectMode::HeightControlsWidth,
                   0.5f,
                   {.size = {10, 300}},
                   {150, 300}},
        AspectCase{"StretchedWidthControlsHeight",
                   AspectMode::WidthControlsHeight,
                   4,
                   {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 10}},
                   {1000, 250}},
        AspectCase{"FitWide", AspectMode::FitInParent, 1, {}, {500, 500}},
        AspectCase{"FitTall", AspectMode::FitInParent, 4, {}, {1000, 250}},
        AspectCase{"Envelope", AspectMode::EnvelopeParent, 1, {}, {1000, 1000}},
        AspectCase{
            "ScreenAspect", AspectMode::EnvelopeParent, 9.0f / 16, {}, {1000, 1000 * 16.0f / 9}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
