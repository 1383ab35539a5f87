#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/subsystem.h"
#include "platform/services/ads/ad_service.h"

namespace platform {

class Engine;
class TestAdNetwork;
struct Settings;

/// The ad mediation service as the game sees it: every AdService operation goes to the wrapped
/// network, and every listener the game registers is wrapped so that its callbacks, which the
/// network raises on its own threads, run on the main thread at the start of a frame (through
/// Engine::PostToMainThread), in the order the network raised them. Add it to the engine as a
/// subsystem; the game reaches it with Engine::GetSubsystem<AdMediation>(). Main thread only.
class AdMediation final : public AdService, public Subsystem {
 public:
  /// Wraps `network`; when it is also a Subsystem, its frame hooks are driven from here.
  AdMediation(Engine& engine, std::unique_ptr<AdService> network);
  /// Wraps the built-in test ad network, configured from the "testAds.*" settings.
  AdMediation(Engine& engine, const Settings& settings);
  ~AdMediation() override;

  AdService& network() { return *network_; }
  /// The wrapped network when it is the built-in test one, else null.
  TestAdNetwork* testNetwork() const;

  void SetChannel(std::string channel) override;
  void SetSubChannel(std::string subChannel) override;
  void SetDebugLog(bool enabled) override;
  void RequestUserLocation(std::shared_ptr<AdLocationListener> listener) override;
  void Initialize(std::string appId, std::string appKey,
                  std::shared_ptr<AdInitListener> listener) override;
  AdConsentLevel GetConsentLevel() const override;
  void SetConsentLevel(AdConsentLevel level) override;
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

  /// Lets the network raise what is due, then runs the handed-over callbacks at once, so an
  /// event due in a frame reaches the game in that same frame.
  void BeginFrame() override;
  void ProcessInput() override;
  void FixedStep(float dt) override;
  void AfterUpdate() override;
  void Render() override;
  void EndFrame() override;
  void OnContentReplaced() override;

 private:
  Engine& engine_;
  std::unique_ptr<AdService> network_;
  Subsystem* networkHooks_ = nullptr;
};

}  // namespace platform
