// The challenge mode: the gate, the draw without repetition over a cycle and across restarts,
// damaged stored lists, and a win counted once.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "game/game_test_support.h"
#include "online/leader_board.h"
#include "platform/prefs/sqlite_prefs.h"

namespace velloran::testing {
namespace {

using platform::GameObject;

// Sixteen numbered levels, so the pool is 5..15; the test content has assets for 5, 6 and 8.
void SixteenLevels(GameControl& c) {
  c.maxLevelItemCount = 4;
  c.maxLevelGroupIndex = 3;
}
const std::set<int> kPlayablePool = {5, 6, 8};

/// One run of the game on a real preference file.
struct ChallengeRun : GameWorld {
  explicit ChallengeRun(const fs::path& dataDir) {
    engine.SetPrefs(platform::OpenPrefs(dataDir.string()));
    GameObject& services = scene.CreateGameObject("OnlineServices");
    board = &services.AddComponent<LeaderBoard>();
  }
  void Build() { BuildScene(SixteenLevels); }
  void UnlockAll() {
    for (int i = 0; i < control->LevelCount(); ++i) control->SaveLevelStar(i, 0);
  }
  std::vector<int> StoredUsed() {
    return nlohmann::json::parse(engine.prefs().GetString("UsedRandomIndex"))
        .get<std::vector<int>>();
  }
  /// Wins the challenge level in play with every item removed.
  void Win() {
    control->clickItemCount = control->gameItemCount;
    control->GameSuccess();
  }
  LeaderBoard* board = nullptr;
};

class ChallengeTest : public ::testing::Test {
 protected:
  TestContent content;
  fs::path dataDir = fs::path(content.str()) / "data";
};

TEST_F(ChallengeTest, TheFirstChallengeDrawsALevelAndStartsItAsAChallenge) {
  ChallengeRun run(dataDir);
  run.Build();
  run.UnlockAll();
  run.control->RandomGameStart();

  const int level = run.engine.prefs().GetInt("RandomLevel", -1);
  EXPECT_TRUE(kPlayablePool.count(level)) << level;
  EXPECT_EQ(run.StoredUsed(), std::vector<int>{level});
  EXPECT_TRUE(run.control->isRandomMood);
  EXPECT_TRUE(run.control->isGaming);
  EXPECT_EQ(run.control->curLevel, level);
  EXPECT_EQ(run.levelText->text, "挑战 1");
  EXPECT_FALSE(run.timeText->gameObject().activeSelf());
  run.engine.Frame();
  ASSERT_EQ(run.itemPosition->childCount(), 1u);
  EXPECT_EQ(run.itemPosition->children()[0]->name, "TestLevel" + std::to_string(level));
}

TEST_F(ChallengeTest, OneLockedLevelRefusesTheChallenge) {
  ChallengeRun run(dataDir);
  run.Build();
  run.UnlockAll();
  for (int i = 0; i < run.control->LevelCount(); ++i) run.control->SaveLevelStar(i, 3);
  run.engine.prefs().DeleteKey("LS15");
  run.control->RandomGameStart();
  EXPECT_EQ(run.TipText(), "解锁全部关卡后开启");
  EXPECT_FALSE(run.control->isRandomMood);
  EXPECT_FALSE(run.engine.prefs().HasKey("RandomLevel"));
  EXPECT_FALSE(run.engine.prefs().HasKey("UsedRandomIndex"));
}

TEST_F(ChallengeTest, ReplaysAndRestartsKeepTheLevelAndACycleNeverRepeatsOne) {
  std::vector<int> drawn;
  {
    ChallengeRun run(dataDir);
    run.Build();
    run.UnlockAll();
    run.control->RandomGameStart();
    drawn.push_back(run.control->curLevel);
    run.control->GameFail();
    run.control->Restart();  // a failed challenge is replayed as it was
    EXPECT_EQ(run.control->curLevel, drawn[0]);
    run.control->RefreshRandomLevelIndex();
    drawn.push_back(run.control->randomLevelIndex);
  }
  ResetGameStatics();
  {
    // After a restart of the game the current level and the cycle are read back.
    ChallengeRun run(dataDir);
    run.Build();
    run.control->RandomGameStart();
    EXPECT_EQ(run.control->curLevel, drawn[1]);
    run.control->RefreshRandomLevelIndex();
    drawn.push_back(run.control->randomLevelIndex);
    EXPECT_EQ(std::set<int>(drawn.begin(), drawn.end()), kPlayablePool);
    EXPECT_EQ(run.StoredUsed(), drawn);

    // The pool is spent: the next draw begins a new cycle with just that level.
    run.control->RefreshRandomLevelIndex();
    EXPECT_TRUE(kPlayablePool.count(run.control->randomLevelIndex));
    EXPECT_EQ(run.StoredUsed(), std::vector<int>{run.control->randomLevelIndex});
  }
}

TEST_F(ChallengeTest, DamagedStoredListsAreReadSafely) {
  struct Case {
    const char* name;
    const char* used;
    int randomLevel;                  // -1: no key
    std::vector<int> usedAfterStart;  // empty: anything playable, drawn afresh
    int level;                        // -1: a fresh draw
  };
  const Case cases[] = {
      {"NotJson", "[5,", 6, {6}, 6},
      {"NotAList", "{\"a\":1}", 5, {5}, 5},
      {"DuplicatesAndOutOfPool", "[5,5,99,-1,\"x\",2,6]", 6, {5, 6}, 6},
      {"CurrentLevelMissingFromTheList", "[8]", 5, {8, 5}, 5},
      {"StoredLevelOutOfThePool", "[]", 3, {}, -1},
      {"StoredLevelWithoutAnAsset", "[7]", 7, {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dataDir);
    ResetGameStatics();
    ChallengeRun run(dataDir);
    run.engine.prefs().SetString("UsedRandomIndex", c.used);
    if (c.randomLevel >= 0) run.engine.prefs().SetInt("RandomLevel", c.randomLevel);
    run.Build();
    run.UnlockAll();
    run.control->RandomGameStart();
    ASSERT_TRUE(run.control->isGaming);
    const int level = run.control->curLevel;
    EXPECT_TRUE(kPlayablePool.count(level)) << level;
    if (c.level >= 0) {
      EXPECT_EQ(level, c.level);
      EXPECT_EQ(run.StoredUsed(), c.usedAfterStart);
    } else {
      EXPECT_EQ(run.engine.prefs().GetInt("RandomLevel"), level);
      const auto used = run.StoredUsed();
      EXPECT_EQ(std::count(used.begin(), used.end(), level), 1);
    }
    // The pool rebuilt at start-up holds nothing already drawn.
    for (int u : run.control->usedRandomLevelIndex)
      EXPECT_EQ(std::count(run.control->unUsedRandomLevelIndex.begin(),
                           run.control->unUsedRandomLevelIndex.end(), u),
                0);
  }
}

TEST_F(ChallengeTest, AWinIsCountedOnceEvenWhenTheGameIsKilledOnTheWinPopup) {
  int won = -1;
  {
    ChallengeRun run(dataDir);
    run.Build();
    run.UnlockAll();
    run.board->playerName.clear();  // no post: the count is what matters here
    run.control->RandomGameStart();
    won = run.control->curLevel;
    run.Win();
    EXPECT_EQ(run.board->GetPlayerRankLevel(), 1);
    // Killed here, on the win popup: the next level is already the current one.
    EXPECT_NE(run.engine.prefs().GetInt("RandomLevel"), won);
  }
  ResetGameStatics();
  {
    ChallengeRun run(dataDir);
    run.Build();
    run.control->RandomGameStart();
    EXPECT_NE(run.control->curLevel, won);
    EXPECT_EQ(run.levelText->text, "挑战 2");
    EXPECT_EQ(run.board->GetPlayerRankLevel(), 1);
  }
}

TEST_F(ChallengeTest, TheWinPopupsNextButtonPlaysTheLevelDrawnAtTheWin) {
  ChallengeRun run(dataDir);
  run.Build();
  run.UnlockAll();
  run.control->RandomGameStart();
  run.Win();
  const int next = run.engine.prefs().GetInt("RandomLevel");
  run.control->NextLevel();
  EXPECT_EQ(run.control->curLevel, next);
  EXPECT_EQ(run.engine.prefs().GetInt("RandomLevel"), next);
  EXPECT_EQ(run.StoredUsed().size(), 2u);
}

}  // namespace
}  // namespace velloran::testing
