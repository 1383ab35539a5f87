#pragma once
// One engine with the ad mediation service over the test ad network, listeners logging into an
// AdEventLog, and helpers that run headless frames until an event arrives.
#include <memory>
#include <string>
#include <thread>

#include "ad_event_log.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/services/ads/ad_mediation.h"
#include "platform/services/ads/test_ad_banner.h"
#include "platform/services/ads/test_ad_network.h"
#include "platform/services/ads/test_ad_overlay.h"
#include "platform/services/settings.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"

namespace platform::testing {

inline constexpr const char* kRewarded = "b0000000000001";
inline constexpr const char* kInterstitial = "b0000000000002";
inline constexpr const char* kBanner = "b0000000000003";

struct AdHarness {
  explicit AdHarness(const Settings& s) : settings(s) {
    ads = &engine.AddSubsystem<AdMediation>(engine, settings);
    ads->SetRewardedVideoListener(std::make_shared<LoggingRewardedListener>(log));
    ads->SetInterstitialListener(std::make_shared<LoggingInterstitialListener>(log));
    ads->SetBannerListener(std::make_shared<LoggingBannerListener>(log));
  }

  /// Initialises with the settings' ids and waits for the answer.
  bool Initialize() {
    ads->Initialize(settings.adsAppId, settings.adsAppKey,
                    std::make_shared<LoggingInitListener>(log));
    return RunUntil("init.succeeded");
  }

  /// Runs frames until `event` has arrived; false after `maxFrames` without it.
  bool RunUntil(const std::string& event, int maxFrames = 1200) {
    for (int i = 0; i < maxFrames && !log.Has(event); ++i) engine.Frame();
    return log.Has(event);
  }
  /// Runs frames for `seconds` of headless time.
  void RunSeconds(double seconds) {
    engine.RunFrames(static_cast<int>(seconds / engine.config().headlessFrameDelta + 0.5));
  }

  /// A tap (down and up in one frame) at `p`, screen pixels from the bottom left.
  void Tap(glm::vec2 p) {
    for (auto kind : {InputEvent::Kind::PointerDown, InputEvent::Kind::PointerUp}) {
      InputEvent e;
      e.kind = kind;
      e.position = {p.x, static_cast<float>(engine.screen().height) - p.y};
      input.Queue(e);
    }
    engine.Frame();
  }
  /// A tap on the middle of a UI object; fails the test when there is none.
  void TapObject(GameObject* go) {
    ASSERT_NE(go, nullptr);
    Tap(go->GetComponent<RectTransform>()->ScreenCenter());
  }
  /// Taps the overlay's close button.
  void CloseAd() { TapObject(overlay()->gameObject().Find("Panel/CloseButton")); }
  /// Taps the ad's body, away from its buttons.
  void TapAd() { Tap({engine.screen().width * 0.5f, engine.screen().height * 0.3f}); }

  TestAdOverlay* overlay() { return engine.scene().FindObjectOfType<TestAdOverlay>(); }
  TestAdBanner* banner() { return engine.scene().FindObjectOfType<TestAdBanner>(true); }
  TestAdNetwork& network() const { return *ads->testNetwork(); }

  Settings settings;
  Engine engine;
  Input& input = engine.AddSubsystem<Input>();
  EventSystem& events = engine.AddSubsystem<EventSystem>(engine);
  AdEventLog log;
  AdMediation* ads = nullptr;
  const std::thread::id mainThread = std::this_thread::get_id();
};

/// Fast settings for tests: short latency and video.
inline Settings QuickAdSettings() {
  Settings s;
  s.testAdsLoadLatencySeconds = 0.25;
  s.testAdsVideoSeconds = 2;
  return s;
}

}  // namespace platform::testing
