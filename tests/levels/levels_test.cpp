// The shipped levels, played for real: each pile stands still until touched, and the planned taps
// bring the cat down on its feet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_control.h"
#include "items/cat.h"
#include "items/item_info.h"
#include "level_player.h"

namespace velloran::testing {
namespace {

using levelcheck::LevelPlayer;
using levelcheck::Outcome;

struct LevelPlan {
  int level;
  int items;
  /// The authored names of the items to tap, in order.
  std::vector<std::string> taps;
};

const LevelPlan kPlans[] = {
    {0, 2, {"GiftBox", "Crate"}},
    {1, 3, {"Book", "CrateB", "CrateA"}},
    {2, 5, {"LeftGift", "RightGift", "Plank"}},
    {3, 4, {"Cushion", "Plank"}},
    {4, 4, {"GiftBox", "Cushion", "Book", "Crate"}},
    {5, 7, {"LeftCushion", "RightCushion", "Plank"}},
    {6, 6, {"GiftBox", "Book", "Crate", "Plank"}},
    {7, 8, {"GiftBox", "Cushion", "UpperPlank", "LowerPlank"}},
};

class LevelsTest : public ::testing::TestWithParam<LevelPlan> {
 protected:
  LevelsTest() { ItemInfo::guideIndex.clear(); }
  ~LevelsTest() override { ItemInfo::guideIndex.clear(); }
};

TEST_P(LevelsTest, StandsStillUntouchedAndThePlannedTapsWin) {
  const LevelPlan& plan = GetParam();
  LevelPlayer player;
  std::string why;
  ASSERT_TRUE(player.StartLevel(plan.level, &why)) << why;
  EXPECT_EQ(player.control().gameItemCount, plan.items);

  std::string mover;
  const float moved = player.Stillness(5, &mover);
  EXPECT_LT(moved, 0.005f) << mover << " moved " << moved << " m untouched";
  EXPECT_EQ(player.outcome(), Outcome::Pending);
  EXPECT_TRUE(player.control().isGaming);

  player.CloseDialogs();
  for (const std::string& item : plan.taps) {
    ASSERT_TRUE(player.TapItem(item, &why)) << why;
    player.Settle();
  }
  EXPECT_EQ(player.RunToResult(), Outcome::Won);
  ASSERT_TRUE(Cat::Instance);
  EXPECT_LT(Cat::Instance->TiltDegrees(), 15) << "on its feet";
  EXPECT_EQ(player.control().clickItemCount, static_cast<int>(plan.taps.size()));
  EXPECT_GE(player.control().GetLevelStar(plan.level), 1);
  EXPECT_EQ(player.control().GetLevelStar(plan.level + 1), 0) << "the next level is open";
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelsTest, ::testing::ValuesIn(kPlans), [](const auto& info) {
  return "Level" + std::to_string(info.param.level + 1);
});

// The pond is there for a reason: pulling the crate out from under the bridge tips the cat in.
TEST(LevelHazardsTest, ACarelessTapOnTheBridgeLevelDropsTheCatInThePond) {
  LevelPlayer player;
  ASSERT_TRUE(player.StartLevel(3));
  ASSERT_TRUE(player.TapItem("Crate"));
  EXPECT_EQ(player.RunToResult(), Outcome::Lost);
  EXPECT_EQ(player.control().GetLevelStar(4), -1) << "nothing unlocked";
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
