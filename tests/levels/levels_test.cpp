// The shipped levels, played for real: each pile stands still until touched, its stored winning
// line brings the cat down on its feet with three stars and its losing line loses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_control.h"
#include "items/cat.h"
#include "items/item_info.h"
#include "level_lines.h"
#include "level_player.h"

namespace velloran::testing {
namespace {

using levelcheck::LevelPlayer;
using levelcheck::Outcome;

/// Every numbered level: one without stored lines fails rather than being passed over.
std::vector<int> NumberedLevels() {
  std::vector<int> out;
  for (int index = 0; index < 64; ++index) out.push_back(index);
  return out;
}

class LevelsTest : public ::testing::TestWithParam<int> {
 protected:
  LevelsTest() { ItemInfo::guideIndex.clear(); }
  ~LevelsTest() override { ItemInfo::guideIndex.clear(); }

  levelcheck::Lines Lines() {
    levelcheck::Lines lines;
    std::string why;
    EXPECT_TRUE(levelcheck::LoadLines(levelcheck::LinesFile("", GetParam()), lines, &why))
        << "level " << GetParam() << ": " << why;
    return lines;
  }
};

TEST_P(LevelsTest, StandsStillUntouchedAndItsWinLineBringsTheCatDownOnItsFeet) {
  const int level = GetParam();
  const levelcheck::Lines lines = Lines();
  LevelPlayer player;
  std::string why;
  ASSERT_TRUE(player.StartLevel(level, &why)) << why;
  EXPECT_GT(player.control().gameItemCount, 0);

  std::string mover;
  const float moved = player.Stillness(5, &mover);
  EXPECT_LT(moved, 0.005f) << mover << " moved " << moved << " m untouched";
  EXPECT_EQ(player.outcome(), Outcome::Pending) << "nothing was tapped";
  EXPECT_TRUE(player.control().isGaming);

  player.CloseDialogs();
  const levelcheck::LineResult won = levelcheck::PlayTaps(player, lines.win);
  ASSERT_EQ(won.error, "");
  EXPECT_EQ(won.outcome, Outcome::Won);
  ASSERT_TRUE(Cat::Instance);
  EXPECT_LT(Cat::Instance->TiltDegrees(), 15) << "on its feet";
  // A star also counts what its blast clears beyond the counted items (bombs).
  EXPECT_GE(won.removed, won.counted) << "every counted item taken";
  EXPECT_GE(player.control().GetLevelStar(level), 2);
  EXPECT_EQ(player.control().GetLevelStar(level + 1), 0) << "the next level is open";
}

// The stored lines as the level checker plays them: from a fresh start, on time.
TEST_P(LevelsTest, ItsStoredLinesWinWithThreeStarsAndLose) {
  const levelcheck::Lines lines = Lines();
  const levelcheck::LineResult won = levelcheck::PlayLine(GetParam(), lines.win);
  EXPECT_EQ(won.error, "");
  EXPECT_EQ(won.outcome, Outcome::Won);
  EXPECT_EQ(won.stars, 3) << levelcheck::Describe(won);
  EXPECT_LE(won.time, static_cast<float>(won.counted));
  const levelcheck::LineResult lost = levelcheck::PlayLine(GetParam(), lines.lose);
  EXPECT_EQ(lost.error, "");
  EXPECT_EQ(lost.outcome, Outcome::Lost) << levelcheck::Describe(lost);
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelsTest, ::testing::ValuesIn(NumberedLevels()),
                         [](const auto& info) { return "Level" + std::to_string(info.param + 1); });

// The pond is there for a reason: pulling the crate out from under the bridge tips the cat in.
TEST(LevelHazardsTest, ACarelessTapOnTheBridgeLevelDropsTheCatInThePond) {
  LevelPlayer player;
  ASSERT_TRUE(player.StartLevel(11));
  ASSERT_TRUE(player.TapItem("Crate"));
  EXPECT_EQ(player.RunToResult(), Outcome::Lost);
  EXPECT_EQ(player.control().GetLevelStar(12), -1) << "nothing unlocked";
}

// A blast that throws the cat clear of the island, too far from the bomb to catch it: the cat
// touches no ground and no deadly zone, and the level still ends lost, soon.
TEST(LevelHazardsTest, ACatBlownOffTheIslandLosesTheLevelSoon) {
  ItemInfo::guideIndex.clear();
  LevelPlayer player;
  std::string why;
  ASSERT_TRUE(player.StartLevel("Test/Overboard", &why)) << why;
  player.CloseDialogs();
  const float tapped = player.engine().clock().time;
  ASSERT_TRUE(player.TapItem("Bomb", &why)) << why;
  player.Advance(0.3f);
  EXPECT_FALSE(player.control().stopGameItemTouch) << "the blast did not catch the cat";
  EXPECT_EQ(player.RunToResult(6), Outcome::Lost);
  EXPECT_LT(player.engine().clock().time - tapped, 5) << "a fall and the landing wait";
  ASSERT_TRUE(Cat::Instance);
  EXPECT_LT(Cat::Instance->transform().position().y, -1 - Cat::kFallenBelow) << "off the island";
  EXPECT_EQ(player.control().GetLevelStar(1), -1) << "nothing unlocked";
  ItemInfo::guideIndex.clear();
}

// The check levels of the special items, each played with a planned win and a planned loss.
struct SpecialPlan {
  const char* asset;
  std::vector<std::string> taps;
  Outcome outcome;
  /// The removed-item counter at the end (a star's blast counts the bomb it clears).
  int removed;
};

const SpecialPlan kSpecialPlans[] = {
    {"Test/BombsAndFire", {"Shelf", "Base"}, Outcome::Won, 2},
    {"Test/BombsAndFire", {"Bomb"}, Outcome::Lost, 0},
    {"Test/Movers", {"Mover"}, Outcome::Won, 1},
    {"Test/Movers", {"Perch"}, Outcome::Lost, 1},
    {"Test/Clocks", {"Gift", "Clock", "Gift", "QuestionCube", "Base"}, Outcome::Won, 3},
    {"Test/Clocks", {"Bomb"}, Outcome::Lost, 0},
    {"Test/StarsAndDolls", {"Doll", "Doll", "Star"}, Outcome::Won, 4},
    {"Test/StarsAndDolls", {"Bomb"}, Outcome::Lost, 0},
    {"Test/Overboard", {"Perch"}, Outcome::Won, 1},
    {"Test/Overboard", {"Bomb"}, Outcome::Lost, 0},
};

class SpecialLevelsTest : public ::testing::TestWithParam<SpecialPlan> {
 protected:
  SpecialLevelsTest() { ItemInfo::guideIndex.clear(); }
  ~SpecialLevelsTest() override { ItemInfo::guideIndex.clear(); }
};

TEST_P(SpecialLevelsTest, StandsStillAndThePlanDecidesTheLevel) {
  const SpecialPlan& plan = GetParam();
  LevelPlayer player;
  std::string why;
  ASSERT_TRUE(player.StartLevel(plan.asset, &why)) << why;
  std::string mover;
  const float moved = player.Stillness(5, &mover);
  EXPECT_LT(moved, 0.005f) << mover << " moved " << moved << " m untouched";
  player.CloseDialogs();
  for (const std::string& item : plan.taps) {
    ASSERT_TRUE(player.TapItem(item, &why)) << why;
    player.Settle();
  }
  EXPECT_EQ(player.RunToResult(), plan.outcome);
  EXPECT_EQ(player.control().clickItemCount, plan.removed);
}

INSTANTIATE_TEST_SUITE_P(Check, SpecialLevelsTest, ::testing::ValuesIn(kSpecialPlans),
                         [](const auto& info) {
                           std::string name = info.param.asset;
                           name = name.substr(name.find('/') + 1);
                           return name + (info.param.outcome == Outcome::Won ? "Won" : "Lost");
                         });

}  // namespace
}  // namespace velloran::testing
