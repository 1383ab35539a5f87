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

}  // namespace
}  // namespace velloran::e2e
