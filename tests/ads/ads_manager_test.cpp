// The ad manager and the bridge together, through the real test ad network: what each reward
// pays, and that no failure pays, freezes or silences the game.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ads_world.h"

namespace velloran::testing {
namespace {

// One reward type and the state expected after its video, starting from 500 coins and a
// levelAddCoin of 36.
struct RewardCase {
  RewardType type;
  // Also the key under which the end of the ad is reported and the name of the test case, so it
  // must match the reported reward name.
  const char* name;
  int coinsAfter;  // from 500, with levelAddCoin 36
  int levelAddCoinAfter;
};

// GoogleTest finds this overload by the argument's type and prints the name in failure messages
// instead of the raw bytes.
void PrintTo(const RewardCase& c, std::ostream* os) {
  *os << c.name;
}

class RewardTest : public ::testing::TestWithParam<RewardCase> {};

// Follows one rewarded video from request to close: nothing is paid while it plays, the close ends
// pause and mute, and the action has run exactly once.
TEST_P(RewardTest, PaysOnceAndRunsTheActionWhileTheGameIsPausedAndMuted) {
  const RewardCase& c = GetParam();
  AdsWorld w;
  w.Build();
  ASSERT_EQ(AdsManager::rewardAdsReady, 1);
  // Adding the difference gives exactly 500 coins, whatever balance the world starts with.
  w.control->AddCoin(500 - w.control->GetCoinCount());
  w.control->levelAddCoin = 36;
  int runs = 0;
  // No clock time is negative, so the comparison with lastAdsTime below fails if the action never
  // runs.
  float paidAt = -1;
  w.ads->PlayAd(c.type, [&] {
    ++runs;
    paidAt = w.engine.clock().time;
  });

  w.Advance(0.3f);
  // An assertion rather than an expectation, because the steps below need an ad on screen to watch
  // and close.
  ASSERT_NE(w.overlay(), nullptr) << "a loaded video is shown at once";
  EXPECT_TRUE(w.PausedForAds());
  EXPECT_TRUE(GameControl::IsPause());
  EXPECT_EQ(w.audio->listenerVolume(), 0.0f);
  EXPECT_EQ(runs, 0) << "nothing is paid before the video has been watched";

  w.WatchAndClose();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(w.control->GetCoinCount(), c.coinsAfter);
  EXPECT_EQ(w.control->levelAddCoin, c.levelAddCoinAfter);
  EXPECT_FALSE(GameControl::IsPause());
  EXPECT_EQ(w.audio->listenerVolume(), 1.0f);
  EXPECT_EQ(w.AdsEndReports(c.name), 1);
  EXPECT_EQ(AdsManager::adsTryCount, 0);
  EXPECT_EQ(AdsManager::forceAdsFlag, 0);
  EXPECT_FLOAT_EQ(AdsManager::lastAdsTime, paidAt);

  // The next video loads after the close; a stale reward event of this one pays nothing more.
  w.Advance(0.5f);
  EXPECT_EQ(AdsManager::rewardAdsReady, 1);
  w.ads->GetReward();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(w.control->GetCoinCount(), c.coinsAfter);
}

// CoinMultiply raises levelAddCoin from 36 to 360 and pays the difference: 500 + 324 = 824.
// AddCoin pays 1000 and leaves levelAddCoin alone. The other types change neither number; their
// effect lies in the action. GoogleTest needs the generated names to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    EveryRewardType, RewardTest,
    ::testing::Values(RewardCase{RewardType::SkipLevel, "SkipLevel", 500, 36},
                      RewardCase{RewardType::CoinMultiply, "CoinMultiply", 824, 360},
                      RewardCase{RewardType::AddCoin, "AddCoin", 1500, 36},
                      RewardCase{RewardType::RefreshLevel, "RefreshLevel", 500, 36},
                      RewardCase{RewardType::SimpleSkipLevel, "SimpleSkipLevel", 500, 36},
                      RewardCase{RewardType::GetRoom, "GetRoom", 500, 36},
                      RewardCase{RewardType::AddReplayCount, "AddReplayCount", 500, 36}),
    [](const auto& info) { return std::string(info.param.name); });

// One way for a rewarded video to go wrong: the settings that cause it, whether the viewer closes
// the ad early, and whether the player should be told.
struct FailureCase {
  const char* name;
  std::function<void(platform::Settings&)> configure;
  bool closeEarly;
  /// No ad could be shown: the player is told so, rather than seeing nothing happen.
  bool saysNoAd = false;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

class FailureTest : public ::testing::TestWithParam<FailureCase> {};

// Runs each failure through the same steps and expects the same end state: no action, unchanged
// coins, no pause and full volume.
TEST_P(FailureTest, PaysNothingAndLeavesTheGameRunningAndAudible) {
  platform::Settings s = QuickAds();
  // The settings enter the world through its constructor, so the case has to change them first.
  GetParam().configure(s);
  AdsWorld w(s);
  w.Build();
  const int coins = w.control->GetCoinCount();
  int runs = 0;
  w.ads->PlayAd(RewardType::AddCoin, [&] { ++runs; });
  // The text says that the ad is not ready yet and asks the player to try again later. It is
  // compared whole, so a change of wording has to be made here too.
  const bool toldNoAd = w.TipText() == "广告还没准备好，请稍后再试";
  // Checked in both directions: a case that does not expect the note fails when it appears.
  EXPECT_EQ(toldNoAd, GetParam().saysNoAd) << w.TipText();
  if (toldNoAd) {
    EXPECT_FALSE(GameControl::IsPause()) << "the note does not stop the game";
    w.Advance(0.3f);
    w.Tap(*w.Dialogs().back()->Find("CloseButton"));
  }
  w.Advance(0.3f);
  if (GetParam().closeEarly) w.CloseAd();
  w.Advance(3);
  // Some cases have no ad on screen by now, so the close depends on the overlay.
  if (w.overlay()) w.CloseAd();  // whatever is still up is closed by the viewer
  w.Advance(0.5f);

  EXPECT_EQ(runs, 0);
  EXPECT_EQ(w.control->GetCoinCount(), coins);
  EXPECT_FALSE(w.PausedForAds());
  EXPECT_FALSE(GameControl::IsPause());
  EXPECT_EQ(w.audio->listenerVolume(), 1.0f);
  // Game time runs again.
  const float before = w.engine.clock().time;
  w.Advance(0.2f);
  EXPECT_GT(w.engine.clock().time, before);
}

// The note is expected where no video could be loaded: a failed load, no fill or a failed
// initialisation. In ShowFails and FailsAfterStart a video was ready and the failure comes later,
// so saysNoAd keeps its default of false.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailureTest,
    ::testing::Values(
        FailureCase{"ClosedEarly", [](platform::Settings&) {}, true},
        FailureCase{"LoadFails", [](platform::Settings& s) { s.testAdsFailLoad = true; }, false,
                    true},
        FailureCase{"NoFill", [](platform::Settings& s) { s.testAdsFillRate = 0; }, false, true},
        FailureCase{"ShowFails", [](platform::Settings& s) { s.testAdsFailShow = true; }, false},
        FailureCase{"FailsAfterStart",
                    [](platform::Settings& s) { s.testAdsFailAfterStart = true; }, false},
        FailureCase{"InitialisationFails",
                    [](platform::Settings& s) { s.testAdsFailInitialization = true; }, false,
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

// With a multiplying reward a double payment would show in levelAddCoin as well as in the balance.
TEST(AdsRewardOnce, ADuplicateRewardEventPaysOnceAndMultipliesOnce) {
  platform::Settings s = QuickAds();
  s.testAdsDuplicateReward = true;
  AdsWorld w(s);
  w.Build();
  w.control->AddCoin(500 - w.control->GetCoinCount());
  w.control->levelAddCoin = 36;
  int runs = 0;
  w.ads->PlayAd(RewardType::CoinMultiply, [&] { ++runs; });
  w.Advance(0.3f);
  w.WatchAndClose();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(w.control->levelAddCoin, 360) << "not 3600: the second event must not multiply again";
  EXPECT_EQ(w.control->GetCoinCount(), 824);
}

// Two phases share one world and one counter: the count must stay 0 after the abandoned video and
// its interstitial, and reach 1 only through the video watched in full.
TEST(AdsRewardOnce, AnInterstitialPaysNoPendingOrPaidReward) {
  AdsWorld w;
  w.Build();
  ASSERT_EQ(AdsManager::videoAdsReady, 1);
  const int coins = w.control->GetCoinCount();
  int runs = 0;
  // A rewarded video closed early leaves its reward pending...
  w.ads->PlayAd(RewardType::AddCoin, [&] { ++runs; });
  w.Advance(0.3f);
  w.CloseAd();
  w.Advance(0.5f);
  // ...and an interstitial watched to the end must not pay it.
  w.bridge->showInterstitialAd();
  w.Advance(0.3f);
  EXPECT_TRUE(w.PausedForAds());
  EXPECT_EQ(w.audio->listenerVolume(), 0.0f);
  w.WatchAndClose();
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(w.control->GetCoinCount(), coins);
  EXPECT_FALSE(GameControl::IsPause());
  EXPECT_EQ(w.audio->listenerVolume(), 1.0f);
  // The interstitial's close is also reported as "AddCoin", the reward last asked for, which makes
  // two.
  EXPECT_EQ(w.AdsEndReports("AddCoin"), 2) << "both closes are reported";

  // After a paid video, an interstitial pays nothing more either.
  w.ads->PlayAd(RewardType::AddCoin, [&] { ++runs; });
  w.Advance(0.3f);
  w.WatchAndClose();
  w.Advance(0.5f);
  w.bridge->showInterstitialAd();
  w.Advance(0.3f);
  w.WatchAndClose();
  EXPECT_EQ(runs, 1);
  // The 1000 coins come from the one rewarded video watched to its end; neither interstitial adds
  // to them.
  EXPECT_EQ(w.control->GetCoinCount(), coins + 1000);
}

// Both requests raise the same counter, so the test shows that one action runs, not which of them.
// A single close must be enough to end the pause.
TEST(AdsRewardOnce, ASecondShowWhileAnAdPlaysKeepsThePauseUntilTheClose) {
  AdsWorld w;
  w.Build();
  int runs = 0;
  w.ads->PlayAd(RewardType::AddCoin, [&] { ++runs; });
  w.Advance(0.3f);
  w.ads->PlayAd(RewardType::AddCoin, [&] { ++runs; });
  w.Advance(0.3f);
  EXPECT_TRUE(w.PausedForAds());
  w.WatchAndClose();
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(GameControl::IsPause());
}

// The try counter: requests with no video to show only count, merged within 0.5 s.
TEST(AdsTryCounter, CountsRequestsMergingThoseWithinHalfASecond) {
  platform::Settings s = QuickAds();
  s.testAdsFailLoad = true;
  AdsWorld w(s);
  w.Build();
  // The action is an empty function, which PlayAd has to accept; with loading set to fail, no
  // reward is ever reached.
  w.ads->PlayAd(RewardType::AddCoin, {});
  EXPECT_EQ(AdsManager::adsTryCount, 1);
  w.Advance(0.3f);
  w.ads->PlayAd(RewardType::AddCoin, {});
  EXPECT_EQ(AdsManager::adsTryCount, 1) << "0.3 s after the counted one";
  // Each request comes 0.6 s after the last, outside the 0.5 s window, so all four count: 1 + 4 =
  // 5.
  for (int i = 0; i < 4; ++i) {
    w.Advance(0.6f);
    w.ads->PlayAd(RewardType::AddCoin, {});
  }
  EXPECT_EQ(AdsManager::adsTryCount, 5);
  // Time has not advanced since the last request, so its recorded time equals the clock's real
  // time.
  EXPECT_FLOAT_EQ(AdsManager::lastTryTime,
                  static_cast<float>(w.engine.clock().realtimeSinceStartup));
  EXPECT_EQ(w.overlay(), nullptr);
}

// The requests are 0.6 s apart, too far to be merged, so a count of 0 means that neither was
// counted.
TEST(AdsTryCounter, WithoutInternetNothingIsCounted) {
  platform::Settings s = QuickAds();
  s.testAdsFailLoad = true;
  AdsWorld w(s, "none");
  w.Build();
  w.ads->PlayAd(RewardType::AddCoin, {});
  w.Advance(0.6f);
  w.ads->PlayAd(RewardType::AddCoin, {});
  EXPECT_EQ(AdsManager::adsTryCount, 0);
}

TEST(AdsReadyLabel, ShowsTheReadyFlags) {
  platform::Settings s = QuickAds();
  AdsWorld loaded(s);
  platform::GameObject& label = loaded.scene.CreateGameObject("AdsReadyText");
  loaded.Build();
  // The label is assigned after creation, as the flags change afterwards too.
  loaded.ads->AdsReadyText = &label.AddComponent<platform::Text>();
  // The flags were set during Build, before the label was assigned, so the text has to be written
  // once by hand.
  loaded.ads->SetAdsReadyText();
  EXPECT_EQ(loaded.ads->AdsReadyText->text, "V1R1");
  loaded.ads->PlayAd(RewardType::AddCoin, {});
  loaded.Advance(0.3f);
  loaded.CloseAd();
  loaded.Advance(0.5f);
  EXPECT_EQ(loaded.ads->AdsReadyText->text, "V1R1") << "reloaded after the close";
}

TEST(AdsReadyLabel, ReadsR0AfterAFailedLoad) {
  platform::Settings s = QuickAds();
  s.testAdsFailLoad = true;
  AdsWorld w(s);
  platform::GameObject& label = w.scene.CreateGameObject("AdsReadyText");
  auto& text = label.AddComponent<platform::Text>();
  w.Build();
  w.ads->AdsReadyText = &text;
  w.ads->PlayAd(RewardType::AddCoin, {});
  w.Advance(0.5f);
  // Nothing here calls SetAdsReadyText, so the text must come from the ad manager's own update.
  EXPECT_EQ(text.text, "V0R0");
}

// The controller's own ad requests, end to end.
TEST(AdsFromTheController, RestartWithoutReplaysRefillsThemThroughAnAd) {
  AdsWorld w;
  w.Build();
  // With no replays left, Restart has to ask for an ad instead of using one up.
  GameControl::replayCount = 0;
  w.control->curLevel = 0;
  w.control->Restart();
  w.Advance(0.3f);
  ASSERT_NE(w.overlay(), nullptr) << "no replays left asks for the extra-replay ad";
  w.WatchAndClose();
  EXPECT_EQ(GameControl::replayAdsCount, 1);
  EXPECT_EQ(GameControl::replayCount, 11) << "the Test channel's 10 and the one earned";
  // The number of replay ads must also reach the preference store, not just the static counter.
  EXPECT_EQ(w.engine.prefs().GetInt("ReplayAdsCount"), 1);
  EXPECT_EQ(w.AdsEndReports("AddReplayCount"), 1);
}

TEST(AdsFromTheController, LevelResultsReportAnalytics) {
  struct Case {
    bool challenge, won;
    const char* event;
  };
  // All four pairs of challenge and result, each in a world of its own, so no entry of an earlier
  // case can be mistaken for this one's.
  for (const Case c : {Case{false, false, "FailLevel"}, Case{false, true, "CompleteLevel"},
                       Case{true, false, "FailChallenge"}, Case{true, true, "CompleteChallenge"}}) {
    // Adds the event name to failure messages, since all four cases fail on the same lines.
    SCOPED_TRACE(c.event);
    AdsWorld w;
    w.Build();
    w.control->curLevel = 0;
    w.control->GameStart();
    w.Advance(0.2f);
    // A challenge is won only with every item cleared.
    w.control->isRandomMood = c.challenge;
    w.control->clickItemCount = w.control->gameItemCount;
    c.won ? w.control->GameSuccess() : w.control->GameFail();
    const auto entries = w.sink->entries();
    // Calling back() on an empty list is undefined, so the test stops here if nothing was
    // recorded. Only the last entry is compared; earlier ones are ignored.
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back(), (platform::AnalyticsRecordingSink::Entry{c.event, "0"}));
  }
}

}  // namespace
}  // namespace velloran::testing
