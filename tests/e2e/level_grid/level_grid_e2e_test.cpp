// A first level played from the level grid by a script in a real window: what the store holds
// afterwards, and what the grid and the encyclopedia showed on the way.
#include <string>

#include "e2e/play/game_run.h"
#include "platform/prefs/prefs_store.h"
#include "platform/prefs/sqlite_prefs.h"

namespace velloran::e2e {
namespace {

// The palette the entries are drawn in.
constexpr glm::ivec3 kMint{126, 214, 178};
constexpr glm::ivec3 kLavender{184, 164, 255};
constexpr glm::ivec3 kGainedStar{254, 207, 88};
constexpr glm::ivec3 kWood{217, 160, 102};

class LevelGridEndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = FreshDataDir("level-grid-e2e");
    fs::create_directories(dir_ / "data");
    exitCode_ = RunGame(dir_ / "data", "--lang zh --script " + Script("level_grid_flow.txt"),
                        dir_ / "log.txt");
  }
  static inline fs::path dir_;
  static inline int exitCode_ = -1;
};

// One run for all the checks: the run takes some twenty seconds of real time.
TEST_F(LevelGridEndToEnd, FirstLevelFromTheGrid) {
  ASSERT_EQ(exitCode_, 0);
  ExpectNoSkippedLines(dir_ / "log.txt");
  {
    SCOPED_TRACE("the store holds the won level, the next one open and the entry seen");
    auto prefs = platform::OpenPrefs((dir_ / "data").string());
    ASSERT_TRUE(prefs);
    EXPECT_GE(prefs->GetInt("LS0"), 1);
    EXPECT_EQ(prefs->GetInt("LS1"), 0);
    EXPECT_FALSE(prefs->HasKey("LS2"));
    EXPECT_EQ(prefs->GetString("ItemInfo"), "[0]");
    EXPECT_EQ(prefs->GetInt("PlayButtonGuide"), 1);
  }
  // The window is 720 x 1280; the first cell of the grid spans about (53..187, 373..507).
  const Image fresh(dir_ / "grid_fresh.png"), won(dir_ / "grid_won.png"),
      page2(dir_ / "grid_page2.png"), info(dir_ / "item_info.png");
  ASSERT_TRUE(fresh.pixels && won.pixels && page2.pixels && info.pixels);
  ASSERT_EQ(won.width, 720);
  ASSERT_EQ(won.height, 1280);
  {
    SCOPED_TRACE("level 1 open on a fresh grid, then won with its gained stars");
    EXPECT_GT(fresh.Count(60, 380, 180, 500, kMint), 8000);
    EXPECT_EQ(fresh.Count(60, 380, 180, 500, kGainedStar), 0);
    EXPECT_GT(won.Count(60, 380, 180, 440, kLavender), 4000);
    EXPECT_GT(won.Count(60, 455, 180, 505, kGainedStar), 300);
    EXPECT_GT(won.Count(220, 380, 340, 500, kMint), 8000) << "level 2 is open";
  }
  {
    SCOPED_TRACE("the second page holds only locked levels");
    EXPECT_EQ(page2.Count(40, 360, 680, 1000, kMint), 0);
    EXPECT_EQ(page2.Count(40, 360, 680, 1000, kLavender), 0);
  }
  {
    SCOPED_TRACE("the encyclopedia showed the seen entry in its own colours");
    EXPECT_GT(info.Count(200, 250, 520, 600, kWood, 30), 2000);
  }
}

}  // namespace
}  // namespace velloran::e2e
