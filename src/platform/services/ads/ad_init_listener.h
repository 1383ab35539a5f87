#pragma once
#include <string>

namespace platform {

/// The answer to AdService::Initialize. May be called on any thread by a mediation service.
class AdInitListener {
 public:
  virtual ~AdInitListener() = default;
  virtual void OnInitSucceeded() {}
  virtual void OnInitFailed(const std::string& /*message*/) {}
};

}  // namespace platform
