#pragma once
#include "platform/services/ads/ad_types.h"

namespace platform {

/// The answer to AdService::RequestUserLocation. May be called on any thread by a mediation
/// service.
class AdLocationListener {
 public:
  virtual ~AdLocationListener() = default;
  virtual void OnUserLocation(AdUserLocation /*location*/) {}
};

}  // namespace platform
