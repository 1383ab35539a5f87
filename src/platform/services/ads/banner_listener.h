#pragma once
#include <string>

#include "platform/services/ads/ad_types.h"

namespace platform {

/// Events of banner ads, one listener for every placement. May be called on any thread by a
/// mediation service; AdMediation hands them to the main thread first.
class BannerListener {
 public:
  virtual ~BannerListener() = default;
  virtual void OnBannerLoaded(const std::string& /*placementId*/) {}
  virtual void OnBannerLoadFailed(const std::string& /*placementId*/, const AdError&) {}
  /// The banner is on screen (after a show or a re-show).
  virtual void OnBannerImpression(const std::string& /*placementId*/, const AdInfo&) {}
  virtual void OnBannerClicked(const std::string& /*placementId*/, const AdInfo&) {}
  virtual void OnBannerAutoRefreshed(const std::string& /*placementId*/, const AdInfo&) {}
  virtual void OnBannerAutoRefreshFailed(const std::string& /*placementId*/, const AdError&) {}
  /// The banner was removed by the game.
  virtual void OnBannerClosed(const std::string& /*placementId*/) {}
  /// The viewer tapped the banner's own close button; the banner is gone from the screen.
  virtual void OnBannerCloseButtonTapped(const std::string& /*placementId*/, const AdInfo&) {}
};

}  // namespace platform
