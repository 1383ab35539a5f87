// How alike two levels are, on small piles written here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "variety.h"

namespace velloran::testing {
namespace {

using levelcheck::Piece;

// Measures how much of one small pile recurs in another. Pile wraps comma-separated JSON children
// in a level object and has ReadPieces turn them into pieces, which SharedShare compares for two
// piles and MostAlike for every pair in a list. A failed read marks the test as failed but still
// returns the pieces, so the test runs on.
std::vector<Piece> Pile(const std::string& children) {
  std::vector<Piece> pieces;
  std::string why;
  EXPECT_TRUE(
      levelcheck::ReadPieces(R"({"name": "L", "children": [)" + children + "]}", pieces, &why))
      << why;
  return pieces;
}

const std::string kCrate =
    R"({"name": "Crate", "prefab": "Prefabs/Items/Crate", "transform": {"position": [1, 0.5, 0], "scale": [1, 1, 1]}})";
const std::string kPlank =
    R"({"name": "Plank", "prefab": "Prefabs/Items/Plank", "transform": {"position": [0, 1.1, 0], "scale": [3, 0.2, 1]}})";
const std::string kScenery =
    R"({"name": "Island", "prefab": "Prefabs/Scenery/Island"}, {"name": "Cat", "prefab": "Prefabs/LevelCat"})";

TEST(VarietyTest, PiecesMatchBySamePrefabNearPlaceAndNearSize) {
  const std::vector<Piece> base = Pile(kScenery + "," + kCrate + "," + kPlank);
  ASSERT_EQ(base.size(), 2u) << "scenery and the cat are not pieces";
  // The cases bracket the tolerances: a shift of 0.08 with a width change of 0.04 still matches,
  // while a shift of 0.12 or a height change of 0.1 does not. A different prefab fails even at the
  // same place and size.
  const struct {
    const char* other;
    double share;
  } kCases[] = {
      {R"({"prefab": "Prefabs/Items/Crate", "transform": {"position": [1.08, 0.5, 0], "scale": [1.04, 1, 1]}})",
       1},
      {R"({"prefab": "Prefabs/Items/Crate", "transform": {"position": [1, 0.5, 0.12], "scale": [1, 1, 1]}})",
       0},
      {R"({"prefab": "Prefabs/Items/Crate", "transform": {"position": [1, 0.5, 0], "scale": [1, 0.9, 1]}})",
       0},
      {R"({"prefab": "Prefabs/Items/DarkCrate", "transform": {"position": [1, 0.5, 0], "scale": [1, 1, 1]}})",
       0},
  };
  for (const auto& c : kCases) {
    // One piece against two: the share is of the smaller pile.
    EXPECT_DOUBLE_EQ(levelcheck::SharedShare(base, Pile(c.other)), c.share) << c.other;
  }
}

TEST(VarietyTest, APieceAnswersOnlyOnePieceOfTheOtherLevel) {
  const std::vector<Piece> two = Pile(kCrate + "," + kCrate + "," + kPlank);
  const std::vector<Piece> one = Pile(kCrate + "," + kPlank + "," + kPlank + "," + kPlank);
  // One crate and one plank pair up, giving 2 of the smaller pile's 3 pieces. If a piece could
  // answer twice, the second crate would match too and the share would be 1.
  EXPECT_DOUBLE_EQ(levelcheck::SharedShare(two, one), 2.0 / 3);
  const auto pairs = levelcheck::MostAlike({one, Pile(kPlank), two});
  // Three piles make three pairs, highest share first: the lone plank scores 1 against both
  // others, and the remaining pair scores 2/3.
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs.front().share, 1) << "the lone plank is all in the others";
  EXPECT_EQ(pairs.back().share, 2.0 / 3);
}

TEST(VarietyTest, ATextThatIsNoLevelTreeIsRefused) {
  std::vector<Piece> pieces = Pile(kCrate);
  std::string why;
  EXPECT_FALSE(levelcheck::ReadPieces("[1, 2]", pieces, &why));
  EXPECT_FALSE(levelcheck::ReadPieces(
      R"({"children": [{"prefab": "Prefabs/Items/Crate", "transform": {"position": [1, "x", 0]}}]})",
      pieces, &why));
  // The message comes from the second call, where "x" stands among the position's numbers.
  EXPECT_NE(why.find("three numbers"), std::string::npos) << why;
  EXPECT_EQ(pieces.size(), 1u) << "what was read before is kept";
}

}  // namespace
}  // namespace velloran::testing
