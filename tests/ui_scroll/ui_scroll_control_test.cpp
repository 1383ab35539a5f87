// The recycling list: how many cells it builds, which rows they show while the view or the bar
// moves, and what a second opening leaves behind.
#include "ui/ui_scroll_control.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/register_game_components.h"
#include "online/rank_item.h"
#include "platform/assets/prefab.h"
#include "platform/core/log.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_test_support.h"

namespace velloran {
namespace {

using platform::GameObject;
using platform::testing::RectDef;

constexpr float kRow = 130;
constexpr float kView = 520;

const platform::Prefab kRowTemplate("Test/Row", nlohmann::json::parse(R"({
  "name": "Row",
  "components": [
    { "type": "RectTransform", "sizeDelta": [880, 120] },
    { "type": "RankItem", "rank": "Rank" }
  ],
  "children": [{ "name": "Rank", "components": [{ "type": "RectTransform" }, { "type": "Text" }] }]
})"));

class UIScrollControlTest : public platform::testing::UiTest {
 protected:
  UIScrollControlTest() {
    RegisterGameComponents(engine.registry());
    scroll.content = content.GetComponent<platform::RectTransform>();
    scroll.inertia = false;
    bar.handleRect = handle.GetComponent<platform::RectTransform>();
  }

  /// Opens the list; the filler writes the row index into the cell's label and counts calls.
  void Open(int rows) {
    list.OpenControl(&kRowTemplate, rows, kRow, [this](int index, RankItem* item) {
      ++fills;
      ASSERT_NE(item, nullptr);
      item->rank->text = std::to_string(index);
    });
  }
  float ContentY() { return scroll.content->anchoredPosition().y; }
  void SetContentY(float y) {
    scroll.content->SetAnchoredPosition({0, y});
    engine.Frame();  // the view reports its move once a frame
  }
  /// Row index each live cell shows, keyed by the row's anchored y.
  std::map<float, int> Shown() {
    std::map<float, int> out;
    for (GameObject* cell : content.children()) {
      if (cell->destroyQueued()) continue;
      const float y = cell->GetComponent<platform::RectTransform>()->anchoredPosition().y;
      out[y] = std::stoi(cell->GetComponent<RankItem>()->rank->text);
    }
    return out;
  }
  /// Rows first..last, each at its own place below the top of a content of `rows` rows.
  static std::map<float, int> Rows(int first, int last, int rows) {
    const float top = (std::max(rows * kRow, kView) - kRow) * 0.5f;
    std::map<float, int> out;
    for (int i = first; i <= last; ++i) out[top - kRow * i] = i;
    return out;
  }
  int LiveCells() { return static_cast<int>(Shown().size()); }

  GameObject& canvas = MakeCanvas();
  GameObject& view = MakeImage(canvas, "RankScroll", {.size = {900, kView}});
  GameObject& content = MakeRect(view, "RankItemRoot", {.size = {900, kView}});
  platform::ScrollRect& scroll = view.AddComponent<platform::ScrollRect>();
  GameObject& barObject = MakeImage(canvas, "Bar", {.position = {480, 0}, .size = {30, kView}});
  GameObject& handle = MakeImage(barObject, "Handle", {.size = {30, 60}});
  platform::Scrollbar& bar = barObject.AddComponent<platform::Scrollbar>();
  UIScrollControl& list = [this]() -> UIScrollControl& {
    auto& c = view.AddComponent<UIScrollControl>();
    c.scroll_bar = &bar;
    return c;
  }();
  int fills = 0;
};

TEST_F(UIScrollControlTest, BuildsTheVisibleRowsPlusOneAndShowsTheBarOnlyWhenNeeded) {
  struct Case {
    int rows, cells;
    bool bar;
  };
  for (const Case c : {Case{100, 5, true}, Case{3, 3, false}, Case{5, 5, false}}) {
    SCOPED_TRACE(c.rows);
    Open(c.rows);
    engine.Frame();  // the previous opening's cells go at the end of the frame
    EXPECT_EQ(LiveCells(), c.cells);
    EXPECT_EQ(barObject.activeSelf(), c.bar);
    EXPECT_EQ(Shown(), Rows(0, c.cells - 1, c.rows));
    EXPECT_FLOAT_EQ(scroll.content->rect().size.y, std::max(c.rows * kRow, kView));
  }
  EXPECT_EQ(content.children()[0]->name, "cell_1");
}

TEST_F(UIScrollControlTest, ScrollingRebindsTheCellsAndNeverRunsPastTheLastRows) {
  Open(100);
  engine.Frame();  // the view's first frame notes where the content starts
  const float top = ContentY();
  SetContentY(top + 2.5f * kRow);
  EXPECT_EQ(list.cur_index, 2);
  EXPECT_EQ(Shown(), Rows(2, 6, 100));
  EXPECT_EQ(LiveCells(), 5);  // recycled, none made

  SetContentY(top + 100000);  // pulled far past the end
  EXPECT_EQ(list.cur_index, 95);
  EXPECT_EQ(Shown(), Rows(95, 99, 100));
  SetContentY(top - 5000);  // and past the top
  EXPECT_EQ(list.cur_index, 0);
}

TEST_F(UIScrollControlTest, TheBarAndTheViewFollowEachOtherWithoutSwallowingAMove) {
  Open(100);
  const float top = ContentY();
  bar.SetValue(1);
  EXPECT_FLOAT_EQ(ContentY(), top + 100 * kRow - kView);
  EXPECT_EQ(Shown(), Rows(95, 99, 100));
  engine.RunFrames(3);  // the view reports the move the bar made
  EXPECT_NEAR(bar.value(), 1, 1e-4f);
  EXPECT_EQ(list.cur_index, 95);

  // A move of the view right after the bar's is followed at once, and so is the bar after it.
  SetContentY(top + 10 * kRow);
  EXPECT_EQ(list.cur_index, 10);
  EXPECT_NEAR(bar.value(), 10 * kRow / (100 * kRow - kView), 1e-3f);
  bar.SetValue(0.5f);
  EXPECT_EQ(list.cur_index, static_cast<int>((100 * kRow - kView) * 0.5f / kRow));
  SetContentY(top + 20 * kRow);
  EXPECT_EQ(list.cur_index, 20);
}

TEST_F(UIScrollControlTest, ReopeningReplacesTheCellsAndListensOnce) {
  for (int i = 0; i < 3; ++i) Open(100);
  engine.Frame();
  ASSERT_EQ(LiveCells(), 5);
  fills = 0;
  SetContentY(ContentY() + kRow);
  EXPECT_EQ(fills, 5);  // one refill per cell, not one per opening
  ASSERT_GT(bar.value(), 0) << "the bar followed the scroll";
  Open(100);
  EXPECT_EQ(bar.value(), 0) << "a reopened list starts with its bar at the top";

  Open(3);
  engine.Frame();
  EXPECT_EQ(LiveCells(), 3);
  EXPECT_FLOAT_EQ(scroll.content->rect().size.y, kView);  // never below the visible height
  EXPECT_EQ(Shown(), Rows(0, 2, 3));
}

TEST_F(UIScrollControlTest, NothingToShowBuildsNothing) {
  std::vector<std::string> errors;
  platform::Log::SetSink([&](platform::LogLevel level, const std::string& line) {
    if (level == platform::LogLevel::Error) errors.push_back(line);
  });
  Open(10);
  Open(0);
  engine.Frame();
  EXPECT_EQ(LiveCells(), 0);
  EXPECT_FALSE(barObject.activeSelf());
  list.OpenControl(nullptr, 10, kRow, {});
  platform::Log::SetSink({});
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "参数有误,_temp_obj == null");
}

}  // namespace
}  // namespace velloran
