#pragma once
// The single entry point for analytics events. Each operation hands its event to the engine's
// analytics service, which in this version has no sink and drops it.
#include <string>
#include <string_view>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace velloran {

class AnalyticsManager final : public platform::Behaviour {
 public:
  static platform::Ref<AnalyticsManager> Instance;
  /// The analytics service's key; nothing sets or reads it in this version.
  static std::string appkey;

  void Awake() override;

  /// "Room_" followed by the room id.
  void BuyItem(std::string_view item);
  /// "GradeRoom_" followed by the room id.
  void GradeRoom(std::string_view id);
  void CompleteChallenge(std::string_view level);
  void FailChallenge(std::string_view level);
  void CompleteLevel(std::string_view level);
  void FailLevel(std::string_view level);
  /// The name of the reward type of the ad that closed ("AddCoin").
  void PlayAdsEnd(std::string_view ads);

 private:
  void Report(std::string_view event, std::string_view value);
};

}  // namespace velloran
