#pragma once
#include <string>

#include "platform/services/ads/ad_types.h"

namespace platform {

/// Events of rewarded videos, one listener for every placement. A mediation service may call
/// these on any thread; AdMediation hands them to the main thread first. Override what you need.
class RewardedVideoListener {
 public:
  virtual ~RewardedVideoListener() = default;
  virtual void OnRewardedVideoLoaded(const std::string& /*placementId*/) {}
  virtual void OnRewardedVideoLoadFailed(const std::string& /*placementId*/, const AdError&) {}
  virtual void OnRewardedVideoPlaybackStarted(const std::string& /*placementId*/, const AdInfo&) {}
  virtual void OnRewardedVideoPlaybackEnded(const std::string& /*placementId*/, const AdInfo&) {}
  virtual void OnRewardedVideoPlaybackFailed(const std::string& /*placementId*/, const AdError&) {}
  /// `rewardEarned`: the reward event was raised for this showing.
  virtual void OnRewardedVideoClosed(const std::string& /*placementId*/, bool /*rewardEarned*/,
                                     const AdInfo&) {}
  virtual void OnRewardedVideoClicked(const std::string& /*placementId*/, const AdInfo&) {}
  /// The viewer watched long enough to earn the reward; raised before the close.
  virtual void OnRewardedVideoReward(const std::string& /*placementId*/, const AdInfo&) {}
};

}  // namespace platform
