#pragma once
#include <string>

#include "platform/services/ads/ad_types.h"

namespace platform {

/// Events of interstitial ads, one listener for every placement. May be called on any thread by
/// a mediation service; AdMediation hands them to the main thread first.
class InterstitialListener {
 public:
  virtual ~InterstitialListener() = default;
  virtual void OnInterstitialLoaded(const std::string& /*placementId*/) {}
  virtual void OnInterstitialLoadFailed(const std::string& /*placementId*/, const AdError&) {}
  virtual void OnInterstitialShown(const std::string& /*placementId*/, const AdInfo&) {}
  virtual void OnInterstitialShowFailed(const std::string& /*placementId*/, const AdError&) {}
  virtual void OnInterstitialClosed(const std::string& /*placementId*/, const AdInfo&) {}
  virtual void OnInterstitialClicked(const std::string& /*placementId*/, const AdInfo&) {}
  virtual void OnInterstitialVideoStarted(const std::string& /*placementId*/, const AdInfo&) {}
  virtual void OnInterstitialVideoEnded(const std::string& /*placementId*/, const AdInfo&) {}
  virtual void OnInterstitialVideoFailed(const std::string& /*placementId*/, const AdError&) {}
};

}  // namespace platform
