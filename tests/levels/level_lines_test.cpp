// The stored lines of a level: how they are read, and that a replay is the same every run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "items/item_info.h"
#include "level_lines.h"

namespace velloran::testing {
namespace {

using levelcheck::Lines;
using levelcheck::Outcome;
using levelcheck::ParseLines;

// Exercises the stored-line code in two stages: parsing text into win and lose taps, then playing
// taps in a level. The parsing tests look at the message as well as the returned bool. The replay
// tests go from a level index through LinesFile and LoadLines to PlayLine, whose result keeps an
// error apart from the outcome. They run in a fixture because ItemInfo::guideIndex is static and
// outlives a single test.
TEST(LevelLinesTest, ReadsTapsWithTheirWaitsAndTheDefaultWait) {
  Lines lines;
  std::string why;
  // The top-level "comment" field must be accepted, although other unknown fields are refused.
  ASSERT_TRUE(ParseLines(
      R"({"win": [{"tap": "Crate"}, {"tap": "Plank", "after": 1.25}], "lose": [{"tap": "Ball"}],
          "comment": "a crate under a plank"})",
      lines, &why))
      << why;
  ASSERT_EQ(lines.win.size(), 2u);
  EXPECT_EQ(lines.win[0].name, "Crate");
  // The first tap gives no "after", so it gets the default of 0.3 seconds.
  EXPECT_FLOAT_EQ(lines.win[0].after, 0.3f);
  EXPECT_EQ(lines.win[1].name, "Plank");
  EXPECT_FLOAT_EQ(lines.win[1].after, 1.25f);
  ASSERT_EQ(lines.lose.size(), 1u);
  EXPECT_EQ(lines.lose[0].name, "Ball");
}

TEST(LevelLinesTest, RefusesMalformedLinesAndKeepsWhatWasThere) {
  // Each text has a single fault, so just one message can be right. Entries count from 0: the
  // stray "wait" sits in the second tap and is reported as entry 1.
  const struct {
    const char* text;
    const char* why;
  } kCases[] = {
      {"", "not a JSON object"},
      {"[1]", "not a JSON object"},
      {R"({"lose": [{"tap": "Ball"}]})", "\"win\" is missing"},
      {R"({"win": [{"tap": "Ball"}]})", "\"lose\" is missing"},
      {R"({"win": [], "lose": [{"tap": "Ball"}]})", "\"win\" must be a non-empty list of taps"},
      {R"({"win": ["Ball"], "lose": [{"tap": "Ball"}]})", "\"win\" entry 0 is not an object"},
      {R"({"win": [{"tap": ""}], "lose": [{"tap": "Ball"}]})",
       "\"win\" entry 0: \"tap\" must be an object's name"},
      {R"({"win": [{"tap": "A"}], "lose": [{"after": 1}]})", "\"lose\" entry 0 has no \"tap\""},
      {R"({"win": [{"tap": "A", "after": -1}], "lose": [{"tap": "B"}]})",
       "\"win\" entry 0: \"after\" must be seconds from 0 to 60"},
      {R"({"win": [{"tap": "A", "after": "1"}], "lose": [{"tap": "B"}]})",
       "\"win\" entry 0: \"after\" must be seconds from 0 to 60"},
      {R"({"win": [{"tap": "A"}, {"tap": "B", "wait": 1}], "lose": [{"tap": "B"}]})",
       "\"win\" entry 1: unknown field \"wait\""},
      {R"({"win": [{"tap": "A"}], "lose": [{"tap": "B"}], "loose": []})",
       "unknown field \"loose\""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    Lines lines;
    // A marker that must survive the failed parse. Some cases have a valid "win" and a bad "lose",
    // so storing "win" before "lose" is checked would replace it.
    lines.win.push_back({"Kept"});
    std::string why;
    EXPECT_FALSE(ParseLines(c.text, lines, &why));
    EXPECT_EQ(why, c.why);
    ASSERT_EQ(lines.win.size(), 1u);
    EXPECT_EQ(lines.win[0].name, "Kept");
  }
}

TEST(LevelLinesTest, AMissingFileIsReportedNotCrashedOn) {
  Lines lines;
  std::string why;
  // An empty path stands for a level without lines; LinesFile returns one for index 999, so its
  // result can go straight into LoadLines.
  EXPECT_FALSE(levelcheck::LoadLines("", lines, &why));
  EXPECT_EQ(why, "no stored lines");
  EXPECT_EQ(levelcheck::LinesFile("", 999), "");
}

class LevelReplayTest : public ::testing::Test {
 protected:
  // Cleared on both sides, so that entries neither arrive from an earlier test nor leak into a
  // later one.
  LevelReplayTest() { ItemInfo::guideIndex.clear(); }
  ~LevelReplayTest() override { ItemInfo::guideIndex.clear(); }
};

// The replay is the proof that a level can be won: it must not depend on what ran before it.
// Level 4's stored losing line, whatever its pile: it was the level whose line once ended one
// way in the checker and another in the game.
TEST_F(LevelReplayTest, ReplayingALineTwiceGivesTheSameResultAndTime) {
  Lines lines;
  std::string why;
  // Indexes start at 0, so level 4 is index 3.
  ASSERT_TRUE(levelcheck::LoadLines(levelcheck::LinesFile("", 3), lines, &why)) << why;
  const auto first = levelcheck::PlayLine(3, lines.lose);
  const auto second = levelcheck::PlayLine(3, lines.lose);
  // Without this check, two runs failing in the same way could pass as equal.
  ASSERT_EQ(first.error, "");
  EXPECT_EQ(first.outcome, Outcome::Lost);
  EXPECT_EQ(second.outcome, first.outcome);
  // Compared exactly, with no tolerance: the smallest drift between runs counts as a failure.
  EXPECT_EQ(second.time, first.time);
  EXPECT_EQ(second.removed, first.removed);
  EXPECT_EQ(second.resultFrame, first.resultFrame);
}

TEST_F(LevelReplayTest, ATapThatCannotBeMadeIsAnErrorNotAResult) {
  const auto result = levelcheck::PlayLine(0, {{"NoSuchThing"}});
  // Taps in play errors count from 1, unlike the parser's entries.
  EXPECT_EQ(result.error, "tap 1: no item 'NoSuchThing' in play");
  EXPECT_EQ(levelcheck::PlayLine(999, {{"Crate"}}).error, "the level did not start");
}

}  // namespace
}  // namespace velloran::testing
