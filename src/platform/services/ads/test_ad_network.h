#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "platform/core/subsystem.h"
#include "platform/services/ads/ad_service.h"
#include "platform/services/ads/test_ad_network_config.h"

namespace platform {

class Engine;

/// The built-in ad network: serves "test ads" inside the game, with no network traffic. Loads
/// answer after the configured latency and fill as the seeded fill rate decides; a shown video is
/// a full-screen overlay with a countdown on real time (the game pauses game time while an ad
/// plays) and a close button; a banner is a strip at the screen's edge.
///
/// As a real SDK does, it raises every listener callback on its own worker thread, never on the
/// caller's; wrap it in AdMediation to have them on the main thread. Its clock is the engine's
/// real time, published to the worker each frame (BeginFrame), so a headless run delivers the
/// same events in the same frames every time. The operations are for the main thread; the shows
/// refuse any other (they build scene objects).
class TestAdNetwork final : public AdService, public Subsystem {
 public:
  TestAdNetwork(Engine& engine, TestAdNetworkConfig config);
  ~TestAdNetwork() override;
  TestAdNetwork(const TestAdNetwork&) = delete;
  TestAdNetwork& operator=(const TestAdNetwork&) = delete;

  void SetChannel(std::string channel) override;
  void SetSubChannel(std::string subChannel) override;
  void SetDebugLog(bool enabled) override;
  void RequestUserLocation(std::shared_ptr<AdLocationListener> listener) override;
  void Initialize(std::string appId, std::string appKey,
                  std::shared_ptr<AdInitListener> listener) override;
  AdConsentLevel GetConsentLevel() const override;
  void SetConsentLevel(AdConsentLevel level) override;
  /// Full-screen overlay with "Allow" and "Deny"; the choice sets the consent level.
  void ShowConsentDialog() override;

  void SetRewardedVideoListener(std::shared_ptr<RewardedVideoListener> listener) override;
  void LoadRewardedVideo(const std::string& placementId, const AdExtras& extras = {}) override;
  bool IsRewardedVideoReady(std::string_view placementId) const override;
  void ShowRewardedVideo(const std::string& placementId) override;

  void SetInterstitialListener(std::shared_ptr<InterstitialListener> listener) override;
  void LoadInterstitial(const std::string& placementId, const AdExtras& extras = {}) override;
  bool IsInterstitialReady(std::string_view placementId) const override;
  void ShowInterstitial(const std::string& placementId) override;

  void SetBannerListener(std::shared_ptr<BannerListener> listener) override;
  void LoadBanner(const std::string& placementId, const AdExtras& extras = {}) override;
  void ShowBanner(const std::string& placementId, AdBannerPosition position) override;
  void ReshowBanner(const std::string& placementId) override;
  void HideBanner(const std::string& placementId) override;
  void RemoveBanner(const std::string& placementId) override;

  /// Where the simulated user is; answers RequestUserLocation (OutsideEu until set). Any thread.
  void SetUserLocation(AdUserLocation location);
  /// What the game told the service (for tests and the debug inspector). Any thread.
  std::string channel() const;
  std::string subChannel() const;
  bool debugLog() const;
  /// Main thread: true while a video, an interstitial or the consent dialog covers the screen.
  bool isShowingFullScreen() const;
  /// Any thread: true while a banner of the placement is on screen (not hidden).
  bool isBannerVisible(std::string_view placementId) const;
  /// The thread every listener callback runs on.
  std::thread::id callbackThreadId() const;

  /// Publishes the engine's real time to the worker and waits until every event due by then has
  /// been raised. The engine (or AdMediation) calls it at the start of each frame.
  void BeginFrame() override;

 private:
  struct Core;
  std::shared_ptr<Core> core_;
};

}  // namespace platform
