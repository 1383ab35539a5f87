#pragma once
// The game's only contact with the ad mediation service: initialises it, keeps one ad of each
// kind loaded, shows them on request and turns the service's events into game actions (pause
// and mute while an ad plays, the reward through the ad manager, reloads, ready flags, the
// analytics report). One object of the main scene, kept across scene loads.
#include <functional>
#include <memory>
#include <string>

#include "ads/reward_type.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace platform {
class AdService;
}

namespace velloran {

class MediationAds final : public platform::Behaviour {
 public:
  class InitListener;
  class GetLocationListener;
  class RewardedVideoCallback;
  class InterstitalCallback;
  class BannerCallback;

  std::shared_ptr<RewardedVideoCallback> rewardVideoCallback;
  std::shared_ptr<InterstitalCallback> videoCallback;
  std::shared_ptr<BannerCallback> bannerCallback;
  // Deployment settings, read at creation ("ads.*").
  std::string appId;
  std::string mPlacementId_rewardvideo_all;
  std::string mPlacementId_interstitial_all;
  std::string mPlacementId_native_all;
  /// What to run when a reward is earned; taken (and so cleared) by the reward event it pays.
  std::function<void()> OnReward;
  bool isShowBanner = false;
  /// The reward of the current rewarded ad, for the report at its close.
  RewardType rewardType = RewardType::None;
  bool hasLoadBanner = false;
  bool hasShowBanner = false;

  static platform::Ref<MediationAds> Instance;
  /// The fixed sub-channel text handed to the service.
  static constexpr const char* kSubChannel = "velloran_main";

  void Awake() override;
  void Start() override;
  void Fields(platform::FieldVisitor& v) override;

  void loadRewardVideo();
  /// False when no rewarded video could be shown (none loaded, or no ad service); a load is
  /// asked for then.
  bool showRewardVideo();
  void loadInterstitialAd();
  void showInterstitialAd();
  void loadBannerAd();
  void showBannerAd();
  void removeBannerAd();
  void hideBannerAd();
  void reshowBannerAd();

  /// True while a full-screen ad holds the "ads" pause.
  bool isPausedForAd() const { return pausedForAd_; }

 private:
  platform::AdService* Service() const;
  /// A full-screen ad began: pause once, mute, stop the fallback countdown.
  void AdStarted();
  /// A full-screen ad is over (closed or failed after starting): unmute and lift the pause
  /// if this show set it.
  void AdEnded();
  void SetVolume(float volume);
  void ReportAdsEnd();

  std::string appKey_;
  bool pausedForAd_ = false;
};

}  // namespace velloran
