#pragma once
// What the game needs of an ad mediation service: the operations a real mediation SDK offers.
// Callers use it from the main thread. An implementation may raise listener callbacks on any
// thread; AdMediation wraps an implementation so that the game's listeners run on the main thread.
#include <memory>
#include <string>
#include <string_view>

#include "platform/services/ads/ad_init_listener.h"
#include "platform/services/ads/ad_location_listener.h"
#include "platform/services/ads/ad_types.h"
#include "platform/services/ads/banner_listener.h"
#include "platform/services/ads/interstitial_listener.h"
#include "platform/services/ads/rewarded_video_listener.h"

namespace platform {

class AdService {
 public:
  virtual ~AdService() = default;

  /// The distribution channel ("Taptap", "_4399"...) and a free sub-channel text, for the
  /// service's reports. Set before Initialize.
  virtual void SetChannel(std::string channel) = 0;
  virtual void SetSubChannel(std::string subChannel) = 0;
  /// Switches the service's own debug log lines.
  virtual void SetDebugLog(bool enabled) = 0;

  /// Asks where the user is; the listener hears once.
  virtual void RequestUserLocation(std::shared_ptr<AdLocationListener> listener) = 0;
  /// Starts the service. The listener hears success or failure once. Loads before success fail
  /// with AdErrorCode::NotInitialized.
  virtual void Initialize(std::string appId, std::string appKey,
                          std::shared_ptr<AdInitListener> listener) = 0;

  /// The data-protection consent level; Unknown until the user (or the game) sets it.
  virtual AdConsentLevel GetConsentLevel() const = 0;
  virtual void SetConsentLevel(AdConsentLevel level) = 0;
  /// Shows the service's consent dialog; the user's choice sets the consent level.
  virtual void ShowConsentDialog() = 0;

  // Rewarded videos. One listener for all placements; registering replaces the previous one.
  virtual void SetRewardedVideoListener(std::shared_ptr<RewardedVideoListener> listener) = 0;
  /// Starts loading; the listener hears loaded or load failed. A load while one is pending for
  /// the placement is ignored.
  virtual void LoadRewardedVideo(const std::string& placementId, const AdExtras& extras = {}) = 0;
  virtual bool IsRewardedVideoReady(std::string_view placementId) const = 0;
  /// Plays the loaded video full screen; without one the listener hears playback failed.
  virtual void ShowRewardedVideo(const std::string& placementId) = 0;

  // Interstitials, as rewarded videos but without a reward.
  virtual void SetInterstitialListener(std::shared_ptr<InterstitialListener> listener) = 0;
  virtual void LoadInterstitial(const std::string& placementId, const AdExtras& extras = {}) = 0;
  virtual bool IsInterstitialReady(std::string_view placementId) const = 0;
  virtual void ShowInterstitial(const std::string& placementId) = 0;

  // Banners: a strip at the top or bottom edge of the screen.
  virtual void SetBannerListener(std::shared_ptr<BannerListener> listener) = 0;
  /// `extras` may carry kBannerSizeExtra and the adaptive keys.
  virtual void LoadBanner(const std::string& placementId, const AdExtras& extras = {}) = 0;
  /// Puts a loaded banner on screen; does nothing (with a log line) when none is loaded.
  virtual void ShowBanner(const std::string& placementId, AdBannerPosition position) = 0;
  /// Shows a hidden banner again where it was.
  virtual void ReshowBanner(const std::string& placementId) = 0;
  /// Takes the banner off screen but keeps it for ReshowBanner.
  virtual void HideBanner(const std::string& placementId) = 0;
  /// Takes the banner away for good; a later show needs a new load.
  virtual void RemoveBanner(const std::string& placementId) = 0;
};

}  // namespace platform
