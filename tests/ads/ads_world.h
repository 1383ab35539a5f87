#pragma once
// The game world of the controller tests plus the real ad path: the test ad network behind the
// ad mediation wrapper, a muted audio system, a recording analytics sink, a settable wall clock,
// and the ad objects of the main scene (channel, analytics, ad manager, bridge).
#include <chrono>
#include <memory>
#include <string>

#include "ads/ads_manager.h"
#include "ads/analytics_manager.h"
#include "ads/channel_manager.h"
#include "ads/mediation_ads.h"
#include "game_test_support.h"
#include "platform/audio/audio_system.h"
#include "platform/prefs/prefs_store.h"
#include "platform/services/ads/ad_mediation.h"
#include "platform/services/ads/test_ad_network.h"
#include "platform/services/ads/test_ad_overlay.h"
#include "platform/services/analytics.h"
#include "platform/services/analytics_recording_sink.h"
#include "platform/services/deployment_settings.h"
#include "platform/services/settings.h"
#include "platform/services/wall_clock.h"
#include "platform/ui/button.h"

namespace velloran::testing {

/// Short loads and videos so that a whole ad fits in a few seconds of frames.
inline platform::Settings QuickAds() {
  platform::Settings s;
  s.testAdsLoadLatencySeconds = 0.1;
  s.testAdsVideoSeconds = 1;
  s.channel = "Test";
  return s;
}

struct AdsWorld : GameWorld {
  explicit AdsWorld(platform::Settings s = QuickAds(), std::string reachability = "local")
      : settings(std::make_shared<const platform::Settings>(std::move(s))) {
    AdsManager::ResetStatics();
    app.SetReachabilityOverride(std::move(reachability));
    engine.AddSubsystem<platform::DeploymentSettings>(settings);
    audio = &engine.AddSubsystem<platform::AudioSystem>(
        engine, platform::AudioSystemOptions{platform::AudioSystemOptions::Backend::Null});
    mediation = &engine.AddSubsystem<platform::AdMediation>(engine, *settings);
    auto& analytics = engine.AddSubsystem<platform::Analytics>();
    auto recorder = std::make_unique<platform::AnalyticsRecordingSink>();
    sink = recorder.get();
    analytics.SetSink(std::move(recorder));
    wall = &engine.AddSubsystem<platform::WallClock>();
    wall->SetSource([this] { return now; });
  }
  ~AdsWorld() { AdsManager::ResetStatics(); }

  /// The ad objects, then the rest of the scene; runs until the bridge has a video loaded
  /// (unless the settings make loads fail).
  void Build(bool showBanner = false) {
    platform::GameObject& holder = scene.CreateGameObject("AdsManager");
    holder.SetActive(false);
    channel = &holder.AddComponent<ChannelManager>();
    analyticsManager = &holder.AddComponent<AnalyticsManager>();
    ads = &holder.AddComponent<AdsManager>();
    holder.SetActive(true);
    platform::GameObject& bridgeObject = scene.CreateGameObject("MediationAds");
    bridgeObject.SetActive(false);
    bridge = &bridgeObject.AddComponent<MediationAds>();
    bridge->isShowBanner = showBanner;
    bridgeObject.SetActive(true);
    BuildScene();
    Advance(1);
  }

  platform::TestAdNetwork& network() { return *mediation->testNetwork(); }
  platform::TestAdOverlay* overlay() { return scene.FindObjectOfType<platform::TestAdOverlay>(); }
  /// Taps the test ad's close button; fails the test without an ad on screen.
  void CloseAd() {
    platform::TestAdOverlay* o = overlay();
    ASSERT_NE(o, nullptr) << "no ad on screen";
    Tap(*o->gameObject().Find("Panel/CloseButton"));
    Advance(0.1f);
  }
  /// Plays the shown video to its end and closes it.
  void WatchAndClose() {
    Advance(static_cast<float>(settings->testAdsVideoSeconds) + 0.2f);
    CloseAd();
  }
  bool PausedForAds() const {
    for (const auto& id : GameControl::PauseId)
      if (id == "ads") return true;
    return false;
  }
  int AdsEndReports(const std::string& name) const {
    int n = 0;
    for (const auto& e : sink->entries()) n += e.event == "PlayAdsEnd" && e.value == name;
    return n;
  }

  std::shared_ptr<const platform::Settings> settings;
  platform::AudioSystem* audio = nullptr;
  platform::AdMediation* mediation = nullptr;
  platform::AnalyticsRecordingSink* sink = nullptr;
  platform::WallClock* wall = nullptr;
  std::chrono::sys_seconds now{std::chrono::sys_days{std::chrono::year{2026} / 12 / 25}};
  ChannelManager* channel = nullptr;
  AnalyticsManager* analyticsManager = nullptr;
  AdsManager* ads = nullptr;
  MediationAds* bridge = nullptr;
};

}  // namespace velloran::testing
