// Headless runs repeat exactly: the same script from a fresh start stores the same progress every
// time, and the scripted taps win level 1.
#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "game_run.h"

namespace velloran::e2e {
namespace {

TEST(HeadlessPlay, TheSameScriptStoresTheSameProgressEveryRunAndWinsLevelOne) {
  std::vector<StoredPrefs> runs;
  for (int run = 1; run <= 3; ++run) {
    SCOPED_TRACE(run);
    const fs::path dir = FreshDataDir("headless-" + std::to_string(run));
    ASSERT_EQ(RunGame(dir, "--headless --frames 1800 --script " + Script("win_level1.txt"),
                      dir / "log.txt"),
              0);
    StoredPrefs stored = ReadStore(dir);
    // Made fresh for each new player or read off the wall clock: not part of the play.
    for (const char* key : {"PlayerId", "GetOnlinePlayerCount_PlayerId", "LastFeedTime"})
      stored.erase(key);
    runs.push_back(std::move(stored));
  }
  const StoredPrefs& first = runs.front();
  ASSERT_TRUE(first.contains("LS0")) << "nothing stored: did the main scene ever load?";
  const int rating = std::stoi(first.at("LS0").value);
  EXPECT_GE(rating, 1) << "level 1 won";
  EXPECT_LE(rating, 3);
  ASSERT_TRUE(first.contains("LS1"));
  EXPECT_EQ(first.at("LS1").value, "0") << "level 2 unlocked";
  ASSERT_TRUE(first.contains("Coin"));
  EXPECT_GT(std::stoi(first.at("Coin").value), 0) << "the win paid";
  EXPECT_EQ(runs[1], first);
  EXPECT_EQ(runs[2], first);
}

// A script the game cannot follow stops the run with the reason, rather than a run that lost its
// quit line going on unattended (no frame limit is given here: it would run for ever).
TEST(HeadlessPlay, AScriptWithLinesOutOfOrderStopsTheRunAndSaysWhy) {
  const fs::path dir = FreshDataDir("headless-bad-script");
  const fs::path script = dir / "out_of_order.txt";
  std::ofstream(script) << "at 2.0 tap 360 640\nat 1.0 quit\n";
  const fs::path log = dir / "log.txt";
  EXPECT_EQ(WEXITSTATUS(RunGame(dir, "--headless --script \"" + script.string() + "\"", log)), 2);
  std::ifstream in(log);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("line 2: time 1 is before the previous command's 2"), std::string::npos)
      << text;
  EXPECT_NE(text.find("input script refused"), std::string::npos) << text;
}

// The back key goes back one step and the fail popup leads out: the script's taps only find their
// controls if each key press and the popup's way to the grid went where they should, and the game
// ends through the quit prompt asked for the second time, long before the frame limit.
TEST(HeadlessPlay, TheBackKeyGoesBackOneStepAndAFailedLevelLeadsToTheGrid) {
  const fs::path dir = FreshDataDir("headless-back-key");
  const fs::path log = dir / "log.txt";
  const fs::path frames = dir / "frames.tsv";
  ASSERT_EQ(RunGame(dir,
                    "--headless --frames 3600 --frame-log \"" + frames.string() + "\" --script " +
                        Script("back_key_flow.txt"),
                    log),
            0);
  ExpectNoSkippedLines(log);
  const StoredPrefs stored = ReadStore(dir);
  ASSERT_TRUE(stored.contains("LS0"));
  EXPECT_EQ(stored.at("LS0").value, "0") << "level 1 was lost, not won";
  EXPECT_FALSE(stored.contains("LS1"));
  ASSERT_TRUE(stored.contains("ReplayCount"));
  EXPECT_EQ(stored.at("ReplayCount").value, "10") << "leaving by the fail popup uses no replay";
  std::ifstream in(frames);
  ASSERT_TRUE(in) << frames;
  int lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  EXPECT_GT(lines, 24 * 60) << "ran to the last scripted tap";
  EXPECT_LT(lines, 27 * 60) << "quit through the prompt, not at the frame limit";
}

}  // namespace
}  // namespace velloran::e2e
