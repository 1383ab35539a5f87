// Headless runs repeat exactly: the same script from a fresh start stores the same progress every
// time, and the scripted taps win level 1.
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

}  // namespace
}  // namespace velloran::e2e
