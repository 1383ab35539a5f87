// Coins, level records, the replay pool and the level timer, against the real preference store.
#include <climits>
#include <optional>

#include "game/game_test_support.h"
#include "platform/prefs/prefs_store.h"
#include "platform/prefs/sqlite_prefs.h"

namespace velloran::testing {
namespace {

using platform::LogLevel;

// Drives GameControl through its public calls and compares three places that must agree: the
// preference keys, the static or member counters, and the texts on screen. Start-up reads the
// store, so a test that needs a stored replay count writes it before BuildScene, while coins and
// level records can be set afterwards because they are read on demand. The replay counters are
// static and outlive a scene, which matters when one test runs the game twice.
class ProgressTest : public GameTest {
 protected:
  platform::PrefsStore& prefs() { return engine.prefs(); }
};

struct CoinCase {
  const char* name;
  std::optional<int> stored;  // nullopt: no "Coin" key
  int add;
  bool accepted;
  std::optional<int> after;  // nullopt: still no key
};

// AddCoin takes payments as negative amounts and either applies the whole amount or changes
// nothing. With 50 stored, -50 leaves 0 and -51 is refused with 50 intact. At the top, INT_MAX - 5
// accepts 5 but refuses 10, where a plain int sum would overflow.
TEST_F(ProgressTest, AddCoinKeepsTheBalanceAtOrAboveZero) {
  BuildScene();
  const CoinCase cases[] = {
      {"zero on a fresh store writes nothing", std::nullopt, 0, true, std::nullopt},
      {"a first payment in creates the key", std::nullopt, 30, true, 30},
      {"a payment from nothing is refused", std::nullopt, -1, false, std::nullopt},
      {"paying the whole balance leaves 0", 50, -50, true, 0},
      {"paying one more than the balance is refused", 50, -51, false, 50},
      {"a reward adds up", 50, 1000, true, 1050},
      {"the largest balance is reachable", INT_MAX - 5, 5, true, INT_MAX},
      {"an add past the largest balance is refused", INT_MAX - 5, 10, false, INT_MAX - 5},
      {"the largest add on a full balance is refused", INT_MAX, INT_MAX, false, INT_MAX},
      {"paying from the largest balance works", INT_MAX, -INT_MAX, true, 0},
  };
  for (const CoinCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every row starts without the key, so no balance leaks in from the row before.
    prefs().DeleteKey("Coin");
    if (c.stored) prefs().SetInt("Coin", *c.stored);
    EXPECT_EQ(control->AddCoin(c.add), c.accepted);
    // HasKey tells a missing key from a stored 0, which GetCoinCount reports alike.
    ASSERT_EQ(prefs().HasKey("Coin"), c.after.has_value());
    if (c.after) {
      EXPECT_EQ(prefs().GetInt("Coin"), *c.after);
    }
    EXPECT_EQ(control->GetCoinCount(), c.after.value_or(0));
  }
}

TEST_F(ProgressTest, AnOverflowingAddIsLogged) {
  BuildScene();
  // One below the limit, so adding 2 passes it by exactly one.
  prefs().SetInt("Coin", INT_MAX - 1);
  LogLines log;
  EXPECT_FALSE(control->AddCoin(2));
  EXPECT_EQ(log.Find(LogLevel::Warning, "AddCoin").size(), 1u);
}

TEST_F(ProgressTest, CoinTextsShowTheBalanceOnlyWhenRefreshed) {
  BuildScene();
  EXPECT_EQ(coinText->text, "0");  // start-up
  // The new balance is in the store at once, but the label keeps its old text until
  // RefreshGameCoinText runs.
  control->AddCoin(75);
  EXPECT_EQ(coinText->text, "0");
  control->RefreshGameCoinText();
  for (platform::Text* t : {coinText, shopCoinText, catRoomCoinText}) EXPECT_EQ(t->text, "75");
}

struct StarCase {
  std::optional<int> stored;
  int save;
  int after;
};

// A save only takes effect when it beats the record: 3 stays 3 after saving 2. A level with no
// record counts as -1, so even a save of 0 is written.
TEST_F(ProgressTest, ALevelRecordNeverDecreases) {
  BuildScene();
  const StarCase cases[] = {
      {3, 2, 3}, {1, 2, 2}, {std::nullopt, 2, 2}, {std::nullopt, 0, 0}, {2, 0, 2},
      {0, 0, 0}, {0, 3, 3},
  };
  for (const StarCase& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "stored " << (c.stored ? *c.stored : -1) << ", save " << c.save);
    prefs().DeleteKey("LS5");
    if (c.stored) prefs().SetInt("LS5", *c.stored);
    control->SaveLevelStar(5, c.save);
    // The default of -100 can't be mistaken for a real record or for the -1 of a locked level, so
    // a missing key shows up.
    EXPECT_EQ(prefs().GetInt("LS5", -100), c.after);
    EXPECT_EQ(control->GetLevelStar(5), c.after);
  }
}

TEST_F(ProgressTest, LevelsAreLockedUntilStarted) {
  BuildScene();
  EXPECT_EQ(control->GetLevelStar(0), 0);  // start-up unlocks the first level
  EXPECT_EQ(control->GetLevelStar(2), -1);
  // Asking for a locked level's stars must not create its key.
  EXPECT_FALSE(prefs().HasKey("LS2"));
  control->curLevel = 2;
  control->GameStart();
  EXPECT_EQ(control->GetLevelStar(2), 0);
  EXPECT_EQ(control->GetLevelStar(1), -1);  // starting a level unlocks only that one
}

TEST_F(ProgressTest, AFirstRunFillsThePoolFromTheChannelAndEarnedReplays) {
  // Written before start-up: the pool becomes the channel's 10 plus these 2, and the sum is saved
  // under "ReplayCount".
  prefs().SetInt("ReplayAdsCount", 2);
  BuildScene();
  EXPECT_EQ(GameControl::replayAdsCount, 2);
  EXPECT_EQ(GameControl::replayCount, 12);
  EXPECT_EQ(prefs().GetInt("ReplayCount"), 12);
  for (platform::Text* t : replayTexts) EXPECT_EQ(t->text, "12");
}

// The stored 4 is used as it is; recomputing from the channel and the earned replays would give
// 13.
TEST_F(ProgressTest, AStoredReplayCountWinsAtStartUp) {
  prefs().SetInt("ReplayCount", 4);
  prefs().SetInt("ReplayAdsCount", 3);
  BuildScene();
  EXPECT_EQ(GameControl::replayCount, 4);
  EXPECT_EQ(replayTexts[0]->text, "4");
}

// Channels without a base of their own fall back to 10.
TEST_F(ProgressTest, ChannelsGrantTheirBaseReplays) {
  const std::pair<const char*, int> cases[] = {
      {"Taptap", 10},   {"Momoyu", 9}, {"_4399", 8},    {"Google", 10},
      {"AppStore", 10}, {"Test", 10},  {"Default", 10}, {"", 10},
  };
  for (const auto& [channel, base] : cases)
    EXPECT_EQ(GameControl::ReplayBaseForChannel(channel), base) << channel;
}

TEST_F(ProgressTest, ARestartUsesAReplay) {
  prefs().SetInt("ReplayCount", 3);
  BuildScene();
  LogLines log;
  control->Restart();
  EXPECT_EQ(GameControl::replayCount, 2);
  EXPECT_EQ(prefs().GetInt("ReplayCount"), 2);
  EXPECT_EQ(replayTexts[1]->text, "2");
  EXPECT_TRUE(log.Find(LogLevel::Warning, "extra-replay ad").empty());
  EXPECT_TRUE(control->isGaming);
}

TEST_F(ProgressTest, ARestartWithNoReplayLeftAsksForTheAdAndStillRestarts) {
  prefs().SetInt("ReplayCount", 0);
  BuildScene();
  control->curLevel = 1;
  // Any value but 0 will do: it proves that the level really started again, since a start resets
  // the count.
  control->clickItemCount = 7;
  LogLines log;
  control->Restart();
  EXPECT_EQ(GameControl::replayCount, 0);
  EXPECT_EQ(prefs().GetInt("ReplayCount"), 0);
  EXPECT_EQ(log.Find(LogLevel::Warning, "extra-replay ad").size(), 1u);
  EXPECT_TRUE(control->isGaming);
  EXPECT_EQ(control->curLevel, 1);
  EXPECT_EQ(control->clickItemCount, 0);
}

// The earned count carries over from one step to the next, so the rewards give 10 + 1 = 11 and
// then 10 + 2 = 12.
TEST_F(ProgressTest, TheExtraReplayRewardSavesTheEarnedReplayAndRefillsThePool) {
  prefs().SetInt("ReplayCount", 0);
  BuildScene();
  struct Step {
    int earned;  // "ReplayAdsCount" afterwards
    int pool;    // the channel's 10 plus everything earned
  };
  for (const Step& step : {Step{1, 11}, Step{2, 12}}) {
    SCOPED_TRACE(step.earned);
    // Empties the pool in memory, so that the result must come from the base and the earned
    // replays and not from what the last step left.
    GameControl::replayCount = 0;
    control->AddReplayCountReward();
    EXPECT_EQ(GameControl::replayAdsCount, step.earned);
    EXPECT_EQ(prefs().GetInt("ReplayAdsCount", -1), step.earned);
    EXPECT_EQ(GameControl::replayCount, step.pool);
    EXPECT_EQ(prefs().GetInt("ReplayCount", -1), step.pool);
    for (platform::Text* t : replayTexts) EXPECT_EQ(t->text, std::to_string(step.pool));
    EXPECT_EQ(TipText(), "重试次数增加到\n" + std::to_string(step.pool));
    // The tip holds its own pause. It has to be closed before the next step, or "Tips" would be
    // registered twice and this comparison would fail.
    EXPECT_EQ(GameControl::PauseId, std::vector<std::string>{"Tips"});
    Advance(0.3f);
    Tap(*Dialogs().back()->Find("CloseButton"));
    Advance(0.5f);
    EXPECT_FALSE(GameControl::IsPause());
  }
}

TEST_F(ProgressTest, LeavingForTheLevelGridUsesAReplayButNeverGoesNegative) {
  BuildScene();
  // The last pair guards the floor: leaving with 0 replays stays at 0 and is saved as 0.
  for (const auto& [before, after] : {std::pair{2, 1}, std::pair{1, 0}, std::pair{0, 0}}) {
    GameControl::replayCount = before;
    control->BackToChooseLevel();
    EXPECT_EQ(GameControl::replayCount, after);
    EXPECT_EQ(prefs().GetInt("ReplayCount"), after);
  }
}

// Later calls are ignored on both sides. The level lasts 0.5 + 2.0 = 2.5 s; taking the second
// start would give 2.0, and taking the second end 3.5.
TEST_F(ProgressTest, TheLevelTimerStartsOnceAndStopsOnce) {
  BuildScene();
  Advance(1.0f);
  control->SetGameStartTime();
  const float start = control->gameStartTime;
  EXPECT_GT(start, 0.9f);
  Advance(0.5f);
  control->SetGameStartTime();
  EXPECT_EQ(control->gameStartTime, start);
  Advance(2.0f);
  control->SetGameEndTime();
  const float end = control->gameEndTime;
  EXPECT_NEAR(control->gameTime, 2.5f, 0.05f);
  Advance(1.0f);
  control->SetGameEndTime();
  EXPECT_EQ(control->gameEndTime, end);
  EXPECT_NEAR(control->gameTime, 2.5f, 0.05f);
}

TEST_F(ProgressTest, AnEndWithoutAStartCountsFromTheClocksZero) {
  BuildScene();
  Advance(1.0f);
  control->SetGameEndTime();
  EXPECT_GT(control->gameEndTime, 0.9f);
  // The start time is still 0, so the subtraction leaves the end time itself.
  EXPECT_EQ(control->gameTime, control->gameEndTime);
}

TEST_F(ProgressTest, TheTimerDisplayFollowsTheLevelTimer) {
  BuildScene();
  control->curLevel = 0;
  control->GameStart();
  Advance(1.0f);
  EXPECT_EQ(timeText->text, "0.00");  // not started yet
  control->SetGameStartTime();
  Advance(1.5f);
  EXPECT_EQ(timeText->text, "1.50");
  // The timer runs on game time, so 1.5 s before the pause and 0.5 s after it show as 2.00,
  // without the 2 s in between.
  GameControl::GamePause("GameMenu");
  Advance(2.0f);
  EXPECT_EQ(timeText->text, "1.50");  // pauses do not count
  GameControl::GameResume("GameMenu");
  Advance(0.5f);
  EXPECT_EQ(timeText->text, "2.00");
  control->SetGameEndTime();
  Advance(3.0f);
  EXPECT_EQ(timeText->text, "2.00");  // frozen once the cat has landed
}

TEST_F(ProgressTest, EveryLevelStartResetsTheCounters) {
  BuildScene();
  control->curLevel = 1;
  control->GameStart();
  // Start and end are both set, so that the zero checks below test a reset and not values that
  // were never touched.
  control->SetGameStartTime();
  Advance(0.5f);
  control->SetGameEndTime();
  control->levelAddCoin = 40;
  control->clickItemCount = 5;
  control->stopGameItemTouch = true;
  control->GameStart();  // the same level again
  EXPECT_EQ(control->levelAddCoin, 0);
  EXPECT_EQ(control->clickItemCount, 0);
  EXPECT_EQ(control->gameStartTime, 0);
  EXPECT_EQ(control->gameEndTime, 0);
  EXPECT_EQ(control->gameTime, 0);
  EXPECT_FALSE(control->stopGameItemTouch);
}

// The store on a real file: what one run writes, the next run reads at start-up.
TEST(ProgressPersistenceTest, ProgressSurvivesARestartOfTheGame) {
  // Declared outside both runs, so the directory is still there when the second one opens it.
  TestContent content;
  const fs::path dataDir = fs::path(content.str()) / "data";
  {
    // The inner scope destroys the first game before another opens the same data.
    GameWorld run;
    // The store must be in place before BuildScene, which reads it at start-up.
    run.engine.SetPrefs(platform::OpenPrefs(dataDir.string()));
    run.BuildScene();
    EXPECT_TRUE(run.control->AddCoin(120));
    run.control->SaveLevelStar(3, 2);
    run.control->Restart();  // 10 → 9 replays
    EXPECT_EQ(GameControl::replayCount, 9);
  }
  // Without this reset the static replayCount would still hold 9, and the last check could pass
  // without anything being read from the file.
  ResetGameStatics();
  {
    GameWorld run;
    run.engine.SetPrefs(platform::OpenPrefs(dataDir.string()));
    run.BuildScene();
    EXPECT_EQ(run.control->GetCoinCount(), 120);
    EXPECT_EQ(run.coinText->text, "120");
    EXPECT_EQ(run.control->GetLevelStar(3), 2);
    EXPECT_EQ(run.control->GetLevelStar(0), 0);
    EXPECT_EQ(GameControl::replayCount, 9);
  }
}

}  // namespace
}  // namespace velloran::testing
