/*
 * Forwards game events, each a fixed name with one text value, to the engine's analytics service.
 * The public operations differ only in the event name they hand to Report, which looks the service
 * up on each call and does nothing when the engine has none.
 */
#include "ads/analytics_manager.h"

#include "platform/core/engine.h"
#include "platform/services/analytics.h"

namespace velloran {

platform::Ref<AnalyticsManager> AnalyticsManager::Instance;
std::string AnalyticsManager::appkey;

void AnalyticsManager::Awake() {
  Instance = platform::Ref<AnalyticsManager>(this);
}

void AnalyticsManager::Report(std::string_view event, std::string_view value) {
  if (auto* analytics = engine().GetSubsystem<platform::Analytics>())
    analytics->Report(event, value);
}

// The text is passed on unchanged, so the caller has to build any prefix such as "Room_".
void AnalyticsManager::BuyItem(std::string_view item) {
  Report("BuyItem", item);
}
void AnalyticsManager::GradeRoom(std::string_view id) {
  Report("GradeRoom", id);
}
void AnalyticsManager::CompleteChallenge(std::string_view level) {
  Report("CompleteChallenge", level);
}
void AnalyticsManager::FailChallenge(std::string_view level) {
  Report("FailChallenge", level);
}
void AnalyticsManager::CompleteLevel(std::string_view level) {
  Report("CompleteLevel", level);
}
void AnalyticsManager::FailLevel(std::string_view level) {
  Report("FailLevel", level);
}
void AnalyticsManager::PlayAdsEnd(std::string_view ads) {
  Report("PlayAdsEnd", ads);
}

}  // namespace velloran
