// The player models that measure a level's difficulty: which items the sensible player leaves
// alone, that an exploration honours it, and the rank correlation the level pages are judged by.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "level_lines.h"
#include "level_player.h"
#include "platform/assets/assets.h"
#include "player_model.h"

namespace velloran::testing {
namespace {

using levelcheck::PlayerModel;

TEST(PlayerModelTest, RankCorrelationOfRisingFallingTiedAndFlatValues) {
  const struct {
    std::vector<double> x, y;
    double expected;
  } kCases[] = {
      {{1, 2, 3, 4}, {10, 20, 30, 40}, 1},
      {{1, 2, 3, 4}, {0.9, 0.5, 0.4, 0.1}, -1},
      // Ranks only: a jump in the values changes nothing.
      {{1, 2, 3, 4}, {1, 2, 3, 1000}, 1},
      // Ties share their mean rank: y ranks 1, 2.5, 2.5, 4 against 1..4.
      {{1, 2, 3, 4}, {0.1, 0.5, 0.5, 0.9}, 4.5 / std::sqrt(5.0 * 4.5)},
      {{1, 2, 3}, {0.5, 0.5, 0.5}, 0},
      {{1}, {1}, 0},
      {{1, 2}, {1}, 0},
  };
  for (const auto& c : kCases)
    EXPECT_NEAR(levelcheck::RankCorrelation(c.x, c.y), c.expected, 1e-9)
        << ::testing::PrintToString(c.y);
}

/// The bombs of level `index` as authored, by name.
std::vector<std::string> AuthoredBombs(int index) {
  std::ifstream in(platform::Assets("").FilePath("Items/" + std::to_string(index) + ".json"));
  const nlohmann::json level = nlohmann::json::parse(in, nullptr, false);
  std::vector<std::string> out;
  if (!level.is_object()) return out;
  for (const auto& child : level.value("children", nlohmann::json::array())) {
    if (child.value("prefab", "") == "Prefabs/Items/Bomb") out.push_back(child.value("name", ""));
  }
  return out;
}

// Read from the shipped levels, so that it holds whatever they become: every bomb is left alone
// but those the win line taps, and the plain random player leaves nothing alone.
TEST(PlayerModelTest, TheSensiblePlayerLeavesAloneTheBombsTheWinLineDoesNotTap) {
  int withBombs = 0;
  for (int index = 0; index < 64; ++index) {
    const std::vector<std::string> bombs = AuthoredBombs(index);
    if (bombs.empty()) continue;
    ++withBombs;
    levelcheck::Lines lines;
    std::string why;
    ASSERT_TRUE(levelcheck::LoadLines(levelcheck::LinesFile("", index), lines, &why)) << why;
    std::vector<std::string> expected;
    for (const std::string& bomb : bombs) {
      if (std::none_of(lines.win.begin(), lines.win.end(),
                       [&](const levelcheck::Tap& t) { return t.name == bomb; }))
        expected.push_back(bomb);
    }
    std::vector<std::string> avoided = NeverTapped(PlayerModel::Sensible, index, lines.win);
    std::sort(expected.begin(), expected.end());
    std::sort(avoided.begin(), avoided.end());
    EXPECT_EQ(avoided, expected) << "level " << index;
    EXPECT_TRUE(NeverTapped(PlayerModel::Random, index, lines.win).empty());
  }
  EXPECT_GT(withBombs, 0) << "some shipped level has a bomb";
}

TEST(PlayerModelTest, AnExplorationNeverTapsWhatItLeavesAlone) {
  levelcheck::LevelPlayer player;
  ASSERT_TRUE(player.StartLevel(0));
  const std::vector<std::string> everything = player.TappableNames();
  ASSERT_FALSE(everything.empty());
  // Nothing left to tap: the untouched pile stands and the level stays undecided.
  const levelcheck::Exploration untouched = levelcheck::Explore(0, 1, 1, "", false, everything);
  EXPECT_EQ(untouched.tries, 1);
  EXPECT_EQ(untouched.undecided, 1);
  const levelcheck::Exploration played = levelcheck::Explore(0, 1, 1, "");
  EXPECT_EQ(played.tries, 1);
  EXPECT_EQ(played.undecided, 0);
}

}  // namespace
}  // namespace velloran::testing
