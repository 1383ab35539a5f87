#pragma once
// The one place where the game asks for a rewarded ad and pays its reward. One object of the
// main scene; callers reach it through AdsManager::Instance.
#include <functional>

#include "ads/reward_type.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

namespace velloran {

class AdsManager final : public platform::Behaviour {
 public:
  /// The reward of the ad asked for last; None again once it has been paid.
  RewardType rewardType = RewardType::None;
  /// What the caller wants done once the reward is earned; cleared once it has run.
  std::function<void()> rewardAction;
  /// Optional debug label showing the ready flags ("V1R0").
  platform::Ref<platform::Text> AdsReadyText;

  static platform::Ref<AdsManager> Instance;
  /// 1 while the bridge has an interstitial loaded.
  static int videoAdsReady;
  /// 1 while the bridge has a rewarded video loaded.
  static int rewardAdsReady;
  /// Rewarded-ad requests counted since the last paid reward.
  static int adsTryCount;
  /// Game time: start-up, then the last paid reward.
  static float lastAdsTime;
  static int forceAdsFlag;
  /// Real time since start-up when adsTryCount was last raised.
  static float lastTryTime;
  static int maxForceFlag;

  void Awake() override;
  void Start() override;
  void Fields(platform::FieldVisitor& v) override;

  /// Every rewarded ad goes through here: stores the request and asks the bridge for a video.
  /// `rewardAction` runs once, after the coin part is paid, when the video has earned it.
  void PlayAd(RewardType type, std::function<void()> action);
  void PlayRewardAd();
  /// Pays the stored reward once; a second call before the next PlayAd pays nothing.
  void GetReward();
  /// The try counter: from the fourth counted request on (or at once without internet) the
  /// controller's countdown is handed `onEnd`.
  void AdsCountDown(bool isTry, int waitTime, std::function<void()> onEnd);
  void StopAdsCountDown();
  void SetAdsReadyText();
  /// No forced ad is ever shown.
  void PlayForceAd() {}
  void PlayVideoAd() { PlayRewardAd(); }
  void PlayBannerAd();

  /// Statics outlive scenes; a fresh process's values (tests).
  static void ResetStatics();
};

}  // namespace velloran
