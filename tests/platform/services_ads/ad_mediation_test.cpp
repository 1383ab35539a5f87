/*
 * Drives ad mediation with headless frames and checks the events and scene objects that result.
 * The usual path is to initialise, load, run frames until the loaded event, show, tap the overlay
 * or banner, and wait for the closing event in the harness's log. The order matters: a load before
 * initialisation fails with NotInitialized, and a show without a load fails with NotReady. Most
 * tests go through mediation and expect callbacks on the main thread; the last one talks to the
 * test network directly and expects them on its worker thread.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "ad_harness.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"

namespace platform::testing {
namespace {

// Starts each test with one rewarded ad loaded and not yet shown. A failed ASSERT in SetUp makes
// the test framework skip the test body, so the tests can rely on that state.
class RewardedVideoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h.Initialize());
    h.ads->LoadRewardedVideo(kRewarded);
    ASSERT_TRUE(h.RunUntil("rewarded.loaded"));
    ASSERT_TRUE(h.ads->IsRewardedVideoReady(kRewarded));
  }
  AdHarness h{QuickAdSettings()};
};

TEST_F(RewardedVideoTest, WatchedToTheEndRaisesRewardThenCloseAllOnTheMainThread) {
  h.ads->ShowRewardedVideo(kRewarded);
  EXPECT_FALSE(h.ads->IsRewardedVideoReady(kRewarded)) << "showing uses the loaded ad up";
  ASSERT_NE(h.overlay(), nullptr);
  // The game stops game time while an ad plays; the countdown must run on regardless.
  h.engine.clock().timeScale = 0;
  // With frames of 1/60 s this is 90 frames. Half a second of the 2 s video is left, which the
  // label below shows as 1, so the countdown rounds up.
  h.RunSeconds(1.5);
  EXPECT_TRUE(h.log.Has("rewarded.started"));
  EXPECT_FALSE(h.log.Has("rewarded.reward")) << "2 s video, 1.5 s watched";
  EXPECT_EQ(h.overlay()->CountdownLabel(), "Reward in 1");
  // 60 frames are one second, enough for the remaining half second. A countdown on scaled time
  // would stand still here and fail the wait.
  ASSERT_TRUE(h.RunUntil("rewarded.reward", 60));
  EXPECT_EQ(h.overlay()->CountdownLabel(), "Reward earned");
  EXPECT_FALSE(h.log.Has("rewarded.closed")) << "the viewer closes the ad, not the countdown";

  h.CloseAd();
  ASSERT_TRUE(h.RunUntil("rewarded.closed", 5));
  // Comparing the whole list also catches duplicates and unexpected events, which single Has
  // checks would miss.
  EXPECT_EQ(h.log.names(),
            (std::vector<std::string>{"init.succeeded", "rewarded.loaded", "rewarded.started",
                                      "rewarded.ended", "rewarded.reward", "rewarded.closed"}));
  EXPECT_TRUE(h.log.Find("rewarded.closed")->flag) << "closed reports the reward as earned";
  for (const auto& e : h.log.entries()) {
    EXPECT_EQ(e.thread, h.mainThread) << e.event << " reached the game off the main thread";
  }
  EXPECT_EQ(h.overlay(), nullptr) << "the overlay is gone after the close";
}

TEST_F(RewardedVideoTest, ClosedBeforeTheCountdownEndsEarnsNothing) {
  h.ads->ShowRewardedVideo(kRewarded);
  // 114 of the video's 120 frames, so the close comes just before the reward is due.
  h.RunSeconds(1.9);
  h.CloseAd();
  h.RunSeconds(3);  // long past the video's length: a stale countdown must not pay late
  EXPECT_FALSE(h.log.Has("rewarded.reward"));
  EXPECT_FALSE(h.log.Has("rewarded.ended"));
  ASSERT_TRUE(h.log.Has("rewarded.closed"));
  EXPECT_FALSE(h.log.Find("rewarded.closed")->flag);
  // The placement can be loaded and shown again.
  h.ads->LoadRewardedVideo(kRewarded);
  // Drops the "rewarded.loaded" entry left by SetUp. With it still in the log, RunUntil would
  // return true without running a frame and the second load would go untested.
  h.log.Clear();
  ASSERT_TRUE(h.RunUntil("rewarded.loaded"));
  EXPECT_TRUE(h.ads->IsRewardedVideoReady(kRewarded));
}

TEST_F(RewardedVideoTest, CoversTheGameAndTakesItsTaps) {
  // A game canvas with a full-screen button, sorted high as game popups are.
  GameObject& game = h.engine.scene().CreateGameObject("GameCanvas");
  game.AddComponent<Canvas>().sortingOrder = 500;
  GameObject& cover = h.engine.scene().CreateGameObject("Cover", &game);
  cover.AddComponent<RectTransform>().StretchToParent();
  cover.AddComponent<Image>();
  int gameTaps = 0;
  // The counter sees every tap that gets through to the game. The tap after the close is the
  // control: it proves that this button can be hit, so the zero before it is not just a misplaced
  // button.
  cover.AddComponent<Button>().onClick.AddListener([&] { ++gameTaps; });

  h.ads->ShowRewardedVideo(kRewarded);
  h.engine.Frame();
  h.TapAd();
  EXPECT_TRUE(h.RunUntil("rewarded.clicked", 3));
  h.CloseAd();
  EXPECT_TRUE(h.RunUntil("rewarded.closed", 3));
  EXPECT_EQ(gameTaps, 0) << "taps on the ad reached the game";
  h.engine.Frame();
  h.TapAd();
  EXPECT_EQ(gameTaps, 1) << "with the ad gone the game takes taps again";
}

TEST_F(RewardedVideoTest, OverlaySurvivesASceneSwitch) {
  h.ads->ShowRewardedVideo(kRewarded);
  h.engine.Frame();
  // Clears the scene in the middle of playback. The overlay has to stay, and so does its
  // countdown, because the reward and the earned flag are still expected afterwards.
  h.engine.scene().ClearForSceneSwitch();
  ASSERT_NE(h.overlay(), nullptr);
  ASSERT_TRUE(h.RunUntil("rewarded.reward"));
  h.CloseAd();
  ASSERT_TRUE(h.RunUntil("rewarded.closed", 3));
  EXPECT_TRUE(h.log.Find("rewarded.closed")->flag);
}

TEST(AdLoadTest, FailedLoadsRaiseLoadFailedWithTheirReason) {
  struct Case {
    const char* name;
    // Runs before the harness is built, since the harness copies the settings and hands them to
    // mediation in its constructor.
    std::function<void(Settings&)> configure;
    bool initialize;
    AdErrorCode expected;
  };
  const Case cases[] = {
      {"no fill", [](Settings& s) { s.testAdsFillRate = 0; }, true, AdErrorCode::NoFill},
      {"forced failure", [](Settings& s) { s.testAdsFailLoad = true; }, true,
       AdErrorCode::ForcedFailure},
      {"before initialisation", [](Settings&) {}, false, AdErrorCode::NotInitialized},
  };
  // Each case gets its own engine and log, so events of one case cannot satisfy the checks of the
  // next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settings s = QuickAdSettings();
    c.configure(s);
    AdHarness h(s);
    if (c.initialize) {
      ASSERT_TRUE(h.Initialize());
    }
    h.ads->LoadRewardedVideo(kRewarded);
    h.ads->LoadInterstitial(kInterstitial);
    h.ads->LoadBanner(kBanner);
    // One second is four times the 0.25 s latency, so all three answers should be in before the
    // checks, whatever their order.
    h.RunSeconds(1);
    for (const char* kind : {"rewarded", "interstitial", "banner"}) {
      SCOPED_TRACE(kind);
      // Builds the name the listeners log, for example "banner" + ".loadFailed".
      auto failed = h.log.Find(std::string(kind) + ".loadFailed");
      ASSERT_TRUE(failed.has_value());
      EXPECT_EQ(failed->error, c.expected);
      EXPECT_EQ(failed->thread, h.mainThread);
      EXPECT_FALSE(h.log.Has(std::string(kind) + ".loaded"));
    }
    EXPECT_FALSE(h.ads->IsRewardedVideoReady(kRewarded));
    EXPECT_FALSE(h.ads->IsInterstitialReady(kInterstitial));
  }
}

TEST(AdLoadTest, InitialisationFailsOnForcedFailureAndOnMalformedIds) {
  struct Case {
    const char* name;
    std::function<void(Settings&)> configure;
  };
  // The app id has the right length but contains a Z, so the check must look at the characters
  // too. The key has 16 characters, against the 32 of the key in the worker-thread test below.
  const Case cases[] = {
      {"forced", [](Settings& s) { s.testAdsFailInitialization = true; }},
      {"app id not a + 13 hex digits", [](Settings& s) { s.adsAppId = "a00000000000Z1"; }},
      {"app key too short", [](Settings& s) { s.adsAppKey = "0123456789abcdef"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settings s = QuickAdSettings();
    c.configure(s);
    AdHarness h(s);
    // Initialize waits only for the success event, so a failure makes it run all 1200 frames, 20 s
    // of headless time, before it returns false. The next check tells a reported failure from no
    // answer at all.
    EXPECT_FALSE(h.Initialize());
    ASSERT_TRUE(h.log.Has("init.failed"));
    // Nothing loads without a successful initialisation.
    h.ads->LoadRewardedVideo(kRewarded);
    ASSERT_TRUE(h.RunUntil("rewarded.loadFailed"));
    EXPECT_EQ(h.log.Find("rewarded.loadFailed")->error, AdErrorCode::NotInitialized);
  }
}

// Brackets the answer within three frames: 28 / 60 = 0.467 s is still too early for a latency of
// 0.5 s, and 31 / 60 = 0.517 s is past it.
TEST(AdLoadTest, LoadAnswersAfterTheConfiguredLatencyOfRealTime) {
  Settings s = QuickAdSettings();
  s.testAdsLoadLatencySeconds = 0.5;
  AdHarness h(s);
  ASSERT_TRUE(h.Initialize());
  h.ads->LoadRewardedVideo(kRewarded);
  h.engine.clock().timeScale = 0;  // latency is real time, not game time
  h.engine.RunFrames(28);          // 0.47 s
  EXPECT_FALSE(h.log.Has("rewarded.loaded"));
  h.engine.RunFrames(3);  // 0.52 s
  EXPECT_TRUE(h.log.Has("rewarded.loaded"));
}

TEST(AdLoadTest, FillRateDrawsAreSeededAndRepeatable) {
  Settings s = QuickAdSettings();
  s.testAdsFillRate = 0.5;
  // Every call builds a fresh harness from the same settings, so the random sequence starts over
  // and two calls can be compared draw by draw.
  auto draws = [&] {
    AdHarness h(s);
    // EXPECT rather than ASSERT, here and below, because the lambda returns a value and a fatal
    // assertion can only be used in a function returning void.
    EXPECT_TRUE(h.Initialize());
    std::vector<bool> fills;
    for (int i = 0; i < 24; ++i) {
      // Each round must see only its own answer, otherwise the first fill would count for all
      // later rounds.
      h.log.Clear();
      h.ads->LoadInterstitial(kInterstitial);
      // RunUntil waits for one event and here either may come, hence the loop. It gives up after
      // 60 frames, and a load without an answer is then recorded as not filled.
      for (int f = 0;
           f < 60 && !h.log.Has("interstitial.loaded") && !h.log.Has("interstitial.loadFailed");
           ++f)
        h.engine.Frame();
      fills.push_back(h.log.Has("interstitial.loaded"));
      if (fills.back()) {
        // Use the loaded ad up so the next load draws again.
        h.ads->ShowInterstitial(kInterstitial);
        h.engine.Frame();
        h.CloseAd();
        EXPECT_TRUE(h.RunUntil("interstitial.closed", 3));
      }
    }
    return fills;
  };
  const std::vector<bool> first = draws();
  EXPECT_EQ(draws(), first);
  const auto filled = std::count(first.begin(), first.end(), true);
  // Together the bounds accept 5 to 19 fills out of 24, a wide band around the expected 12. They
  // rule out a sequence that repeats only because it is nearly constant.
  EXPECT_GT(filled, 4) << "a fill rate of 0.5 fills some loads";
  EXPECT_LT(filled, 20) << "and leaves others empty";
}

TEST(AdShowTest, ShowFailuresReportWhyAndShowNothing) {
  struct Case {
    const char* name;
    std::function<void(Settings&)> configure;
    // The forced failure needs loaded ads, so that the error comes from the show itself and not
    // from a missing ad.
    bool load;
    AdErrorCode expected;
  };
  const Case cases[] = {
      {"nothing loaded", [](Settings&) {}, false, AdErrorCode::NotReady},
      {"forced failure", [](Settings& s) { s.testAdsFailShow = true; }, true,
       AdErrorCode::ForcedFailure},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settings s = QuickAdSettings();
    c.configure(s);
    AdHarness h(s);
    ASSERT_TRUE(h.Initialize());
    if (c.load) {
      h.ads->LoadRewardedVideo(kRewarded);
      h.ads->LoadInterstitial(kInterstitial);
      ASSERT_TRUE(h.RunUntil("rewarded.loaded"));
      ASSERT_TRUE(h.RunUntil("interstitial.loaded"));
    }
    h.ads->ShowRewardedVideo(kRewarded);
    h.ads->ShowInterstitial(kInterstitial);
    // Checked before any frame runs: a refused show must not create an overlay even briefly. The
    // failure events may take up to five frames to arrive.
    EXPECT_EQ(h.overlay(), nullptr);
    ASSERT_TRUE(h.RunUntil("rewarded.showFailed", 5));
    ASSERT_TRUE(h.RunUntil("interstitial.showFailed", 5));
    EXPECT_EQ(h.log.Find("rewarded.showFailed")->error, c.expected);
    EXPECT_EQ(h.log.Find("interstitial.showFailed")->error, c.expected);
    EXPECT_FALSE(h.log.Has("rewarded.started"));
  }
}

TEST(AdShowTest, OneFullScreenAdAtATime) {
  AdHarness h(QuickAdSettings());
  ASSERT_TRUE(h.Initialize());
  h.ads->LoadRewardedVideo(kRewarded);
  h.ads->LoadInterstitial(kInterstitial);
  ASSERT_TRUE(h.RunUntil("rewarded.loaded"));
  ASSERT_TRUE(h.RunUntil("interstitial.loaded"));
  h.ads->ShowRewardedVideo(kRewarded);
  // The rewarded ad is already up and stays open to the end of the test, so this call is refused
  // although its own ad is loaded. The count at the end proves that no second overlay was made.
  h.ads->ShowInterstitial(kInterstitial);
  ASSERT_TRUE(h.RunUntil("interstitial.showFailed", 5));
  EXPECT_EQ(h.log.Find("interstitial.showFailed")->error, AdErrorCode::AlreadyShowing);
  EXPECT_TRUE(h.ads->IsInterstitialReady(kInterstitial)) << "the refused ad stays loaded";
  EXPECT_EQ(h.engine.scene().FindObjectsOfType<TestAdOverlay>().size(), 1u);
}

TEST(AdShowTest, InterstitialPlaysItsVideoAndCloses) {
  AdHarness h(QuickAdSettings());
  ASSERT_TRUE(h.Initialize());
  h.ads->LoadInterstitial(kInterstitial);
  ASSERT_TRUE(h.RunUntil("interstitial.loaded"));
  h.ads->ShowInterstitial(kInterstitial);
  // The 2 s video takes about 120 frames, well within the default limit of 1200.
  ASSERT_TRUE(h.RunUntil("interstitial.videoEnded"));
  h.CloseAd();
  ASSERT_TRUE(h.RunUntil("interstitial.closed", 3));
  EXPECT_EQ(h.log.names(),
            (std::vector<std::string>{"init.succeeded", "interstitial.loaded", "interstitial.shown",
                                      "interstitial.videoStarted", "interstitial.videoEnded",
                                      "interstitial.closed"}));
}

// Starts each test with a banner that is loaded but not shown, with the strip size passed as an
// extra.
class BannerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h.Initialize());
    h.ads->LoadBanner(kBanner, {{kBannerSizeExtra, "720x120"}});
    ASSERT_TRUE(h.RunUntil("banner.loaded"));
  }
  // Needs a banner in the scene, as nothing in the chain is checked for null. The tests use corner
  // 0 as the bottom left, corner 1 as the top of the strip and corner 2 as its right side, with y
  // counted upwards.
  std::array<glm::vec2, 4> StripCorners() {
    return h.banner()
        ->gameObject()
        .Find("Strip")
        ->GetComponent<RectTransform>()
        ->GetScreenCorners();
  }
  // Counts instead of asking Has, which cannot tell a second impression from the first.
  int Impressions() {
    int n = 0;
    for (auto& e : h.log.entries()) n += e.event == "banner.impression";
    return n;
  }
  AdHarness h{QuickAdSettings()};
};

TEST_F(BannerTest, ShowsHidesReshowsAndRemoves) {
  // The harness searches inactive objects too, so null means that no banner exists, not that one
  // is hidden.
  EXPECT_EQ(h.banner(), nullptr) << "loaded is not shown";
  h.ads->ShowBanner(kBanner, AdBannerPosition::Bottom);
  ASSERT_TRUE(h.RunUntil("banner.impression", 3));
  ASSERT_NE(h.banner(), nullptr);
  EXPECT_TRUE(h.banner()->gameObject().activeInHierarchy());
  EXPECT_EQ(h.banner()->position(), AdBannerPosition::Bottom);
  EXPECT_FLOAT_EQ(h.banner()->heightPixels(), 120) << "the size extra sets the strip's height";
  const auto corners = StripCorners();
  EXPECT_NEAR(corners[0].y, 0, 0.5) << "at the bottom edge";
  EXPECT_NEAR(corners[1].y, 120, 0.5) << "120 screen pixels tall";
  EXPECT_NEAR(corners[2].x - corners[0].x, h.engine.screen().width, 0.5) << "full width";
  h.TapObject(h.banner()->gameObject().Find("Strip"));
  EXPECT_TRUE(h.RunUntil("banner.clicked", 3));
  EXPECT_TRUE(h.network().isBannerVisible(kBanner));

  h.ads->HideBanner(kBanner);
  h.engine.Frame();
  EXPECT_FALSE(h.network().isBannerVisible(kBanner));
  // Hiding only deactivates the object; it stays in the scene for ReshowBanner, unlike after
  // RemoveBanner.
  ASSERT_NE(h.banner(), nullptr);
  EXPECT_FALSE(h.banner()->gameObject().activeInHierarchy());

  h.ads->ReshowBanner(kBanner);
  h.RunSeconds(0.1);
  EXPECT_TRUE(h.banner()->gameObject().activeInHierarchy());
  // One impression from the show and one from the reshow; hiding adds none.
  EXPECT_EQ(Impressions(), 2);

  h.ads->RemoveBanner(kBanner);
  ASSERT_TRUE(h.RunUntil("banner.closed", 3));
  EXPECT_EQ(h.banner(), nullptr);
  EXPECT_FALSE(h.network().isBannerVisible(kBanner));
  // Removed for good: showing again needs a new load.
  h.ads->ShowBanner(kBanner, AdBannerPosition::Bottom);
  // Six frames, twice what the first impression was allowed, so a banner that still appeared would
  // be noticed.
  h.RunSeconds(0.1);
  EXPECT_EQ(h.banner(), nullptr);
  EXPECT_EQ(Impressions(), 2);
}

TEST_F(BannerTest, ItsCloseButtonTakesItAway) {
  h.ads->ShowBanner(kBanner, AdBannerPosition::Top);
  ASSERT_TRUE(h.RunUntil("banner.impression", 3));
  // Corner 1 is the strip's upper edge, so for the top position it must lie at the full screen
  // height.
  EXPECT_NEAR(StripCorners()[1].y, h.engine.screen().height, 0.5) << "at the top edge";
  h.TapObject(h.banner()->gameObject().Find("Strip/CloseButton"));
  ASSERT_TRUE(h.RunUntil("banner.closeTapped", 3));
  EXPECT_EQ(h.banner(), nullptr);
  EXPECT_FALSE(h.network().isBannerVisible(kBanner));
}

// Initialize is never called here: both the location request and the consent dialog have to work
// without it.
TEST(AdPrivacyTest, LocationAndConsentDialog) {
  AdHarness h(QuickAdSettings());
  h.network().SetUserLocation(AdUserLocation::InsideEu);
  h.ads->RequestUserLocation(std::make_shared<LoggingLocationListener>(h.log));
  ASSERT_TRUE(h.RunUntil("location"));
  EXPECT_TRUE(h.log.Find("location")->flag);
  EXPECT_EQ(h.log.Find("location")->thread, h.mainThread);

  EXPECT_EQ(h.ads->GetConsentLevel(), AdConsentLevel::Unknown);
  h.ads->ShowConsentDialog();
  // The dialog must exist as soon as the call returns, as no frame runs in between.
  ASSERT_NE(h.overlay(), nullptr);
  EXPECT_EQ(h.overlay()->kind(), TestAdOverlay::Kind::Consent);
  h.TapObject(h.overlay()->gameObject().Find("Panel/DenyButton"));
  h.engine.Frame();
  EXPECT_EQ(h.ads->GetConsentLevel(), AdConsentLevel::Nonpersonalized);
  EXPECT_EQ(h.overlay(), nullptr);
}

// Leaves mediation out, so the log shows the thread the network itself calls on. The main thread
// polls the log while the worker writes to it, which is what the log's mutex is for.
TEST(TestAdNetworkTest, RaisesCallbacksOnItsWorkerThread) {
  Engine engine;
  engine.AddSubsystem<Input>();
  TestAdNetworkConfig config;
  config.loadLatencySeconds = 0.1;
  auto& network = engine.AddSubsystem<TestAdNetwork>(engine, config);
  AdEventLog log;
  network.SetRewardedVideoListener(std::make_shared<LoggingRewardedListener>(log));
  network.Initialize("a0000000000001", "0123456789abcdef0123456789abcdef",
                     std::make_shared<LoggingInitListener>(log));
  // There is no harness and so no RunUntil. Thirty frames are half a second, five times the
  // configured latency.
  for (int i = 0; i < 30 && !log.Has("init.succeeded"); ++i) engine.Frame();
  network.LoadRewardedVideo(kRewarded);
  for (int i = 0; i < 30 && !log.Has("rewarded.loaded"); ++i) engine.Frame();
  ASSERT_TRUE(log.Has("rewarded.loaded"));
  for (const auto& e : log.entries()) {
    // Not being the main thread is not enough; the next check also requires that every callback
    // comes from the network's one callback thread.
    EXPECT_NE(e.thread, std::this_thread::get_id()) << e.event;
    EXPECT_EQ(e.thread, network.callbackThreadId()) << e.event;
  }
}

}  // namespace
}  // namespace platform::testing
