// The add-coin popup, its ad, and the stored time of the last coin ad.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "ads_world.h"
#include "platform/ui/popup.h"

namespace velloran::testing {
namespace {

using namespace std::chrono_literals;

// Plays the coin ad from the popup's button to the payout, and checks how the time of the last
// payout holds back the next offer. That time is kept in the prefs under LastCoinAdsTime and
// measured against the world's settable clock, so tests set both before Build() when a start with
// an old payout is wanted. The popup opens anew after a payout, hence this lookup by name, which
// passes over one already queued for destruction; callers look it up again after an ad instead of
// keeping the old pointer.
platform::GameObject* CoinPopup(AdsWorld& w) {
  for (platform::GameObject* child : w.gameMenuPanel->children()) {
    if (child->name == "AddCoinPopup_EN" && !child->destroyQueued()) return child;
  }
  return nullptr;
}

bool WaitShown(platform::GameObject* popup) {
  return popup->Find("WaitCoinAdsImage")->activeSelf();
}

TEST(CoinAdsWait, IsTheRestOfTheIntervalAndNeverLonger) {
  const std::chrono::sys_seconds t{std::chrono::sys_days{std::chrono::year{2026} / 12 / 25}};
  struct Case {
    std::chrono::sys_seconds last, now;
    double wait;
  };
  // The wait is last + interval - now, capped at the interval. Five seconds after a payout that is
  // 1 - 5 = -4; with the clock three hours back it would be 10801, and the cap makes it 1.
  for (const Case& c : {
           Case{GameControl::kNoCoinAdsTime, t, -1},  // first start: over long ago
           Case{t, t, 1},                             // right after a payout
           Case{t, t + 1s, 0}, Case{t, t + 5s, -4},
           Case{t, t - 3h, 1},  // the clock was set back: still at most the interval
       }) {
    const double wait = GameControl::CoinAdsWaitSeconds(c.last, c.now, 1s);
    // A negative entry only means that the wait is over: the sign is checked and not the amount,
    // so the -1 of the first case is no exact result.
    if (c.wait < 0) {
      EXPECT_LT(wait, 0);
    } else {
      EXPECT_EQ(wait, c.wait);
    }
  }
}

TEST(CoinAds, FirstStartOffersTheAdAtOnce) {
  AdsWorld w;
  w.Build();
  EXPECT_EQ(w.control->lastAddCoinAdsTime, GameControl::kNoCoinAdsTime);
  w.control->AddCoinAdsButtonClick();
  platform::GameObject* popup = CoinPopup(w);
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(WaitShown(popup));
  EXPECT_EQ(popup->Find("AdsAddCoinCount")->GetComponent<platform::Text>()->text, ": +1000");
  EXPECT_FALSE(GameControl::IsPause()) << "the popup does not pause the game";
}

TEST(CoinAds, APayoutAddsTheCoinsStoresTheTimeReopensWithTheWaitAndTips) {
  AdsWorld w;
  w.Build();
  // Brings the balance to exactly 500 whatever the game starts with, so the payout of 1000 must
  // end at 1500.
  w.control->AddCoin(500 - w.control->GetCoinCount());
  w.control->AddCoinAdsButtonClick();
  w.Tap(*CoinPopup(w)->Find("AddCoinAdsButton"));
  w.Advance(0.5f);
  ASSERT_NE(w.overlay(), nullptr);
  w.WatchAndClose();

  EXPECT_EQ(w.control->GetCoinCount(), 1500);
  EXPECT_EQ(w.coinText->text, "1500");
  // The time is stored as whole seconds since the epoch in decimal text. The world's clock moves
  // only when a test changes it, so an exact match is possible.
  EXPECT_EQ(w.engine.prefs().GetString("LastCoinAdsTime"),
            std::to_string(w.now.time_since_epoch().count()));
  EXPECT_EQ(w.control->lastAddCoinAdsTime, w.now);
  platform::GameObject* popup = CoinPopup(w);
  ASSERT_NE(popup, nullptr) << "the popup opens again after the payout";
  EXPECT_TRUE(WaitShown(popup)) << "the next coin ad waits";
  EXPECT_EQ(w.TipText(), "金币+1000！");

  // The wait runs on real time although the tip pauses the game.
  EXPECT_TRUE(GameControl::IsPause());
  // The wall clock stands still during these frames, so the wait has to end by elapsed time and
  // not by reading that clock again.
  w.Advance(1.1f);
  EXPECT_FALSE(WaitShown(popup));
}

// The wait after a payout is a real count-down of what is left of it, on the real clock.
TEST(CoinAds, TheWaitCountsDownToTheOffer) {
  AdsWorld w;
  w.Build();
  w.control->addCoinAdsWait = std::chrono::seconds{3};
  w.control->AddCoinAdsButtonClick();
  w.Tap(*CoinPopup(w)->Find("AddCoinAdsButton"));
  w.Advance(0.5f);
  ASSERT_NE(w.overlay(), nullptr);
  w.WatchAndClose();
  platform::GameObject* popup = CoinPopup(w);
  ASSERT_NE(popup, nullptr);
  auto shown = [&] {
    return popup->Find("WaitCoinAdsImage")->GetComponentInChildren<platform::Text>()->text;
  };
  // Closing the ad has already run 0.1 s of frames, so each reading falls shortly after a full
  // second and the label must round up: about 2.9 s left reads 00:00:03.
  for (const char* expected : {"00:00:03", "00:00:02", "00:00:01"}) {
    EXPECT_TRUE(WaitShown(popup));
    EXPECT_EQ(shown(), expected);
    w.Advance(1);
  }
  w.Advance(0.1f);
  EXPECT_FALSE(WaitShown(popup)) << "the wait is over: the offer shows";
}

TEST(CoinAds, TheStoredTimeReadsBackAndAnUnreadableOneCountsAsNone) {
  struct Case {
    const char* stored;
    bool readable;
  };
  const std::string overlong(100000, '7');  // beyond a 64-bit count of seconds
  for (const Case& c : {Case{"1798156800", true}, Case{"25/12/2026 10:00:00", false},
                        Case{"", false}, Case{"12x", false}, Case{overlong.c_str(), false}}) {
    SCOPED_TRACE(std::string(c.stored).substr(0, 20));
    AdsWorld w;
    // Written before Build(), as the game reads the stored time while the scene starts.
    w.engine.prefs().SetString("LastCoinAdsTime", c.stored);
    LogLines log;
    w.Build();
    if (c.readable) {
      EXPECT_EQ(w.control->lastAddCoinAdsTime.time_since_epoch().count(), 1798156800);
    } else {
      EXPECT_EQ(w.control->lastAddCoinAdsTime, GameControl::kNoCoinAdsTime);
      const auto lines = log.Find(platform::LogLevel::Warning, "'LastCoinAdsTime' holds");
      ASSERT_FALSE(lines.empty());
      // The warning must cut the stored text short, or the 100000 digits would land in the log.
      for (const std::string& line : lines) EXPECT_LT(line.size(), 200u) << "a short line";
    }
  }
}

TEST(CoinAds, AClockSetBackAfterAPayoutWaitsNoLongerThanTheInterval) {
  AdsWorld w;
  w.engine.prefs().SetString("LastCoinAdsTime", std::to_string(w.now.time_since_epoch().count()));
  // Moves the clock only after the payout time was stored, which leaves that time three hours in
  // the future.
  w.now -= 3h;
  w.Build();
  w.control->AddCoinAdsButtonClick();
  platform::GameObject* popup = CoinPopup(w);
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(WaitShown(popup));
  w.Advance(1.1f);
  EXPECT_FALSE(WaitShown(popup)) << "a clock set back must not block coin ads for hours";
}

TEST(CoinAds, TheCountdownHooksChangeNothing) {
  AdsWorld w;
  w.Build();
  bool ran = false;
  w.control->StartAdsCountDown(30, [&] { ran = true; });
  w.Advance(31);
  EXPECT_FALSE(ran);
  EXPECT_FALSE(w.control->onAdsCountDownEnd);
  EXPECT_EQ(w.control->adsCountDownTime, 0);
}

}  // namespace
}  // namespace velloran::testing
