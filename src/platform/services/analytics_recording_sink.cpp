/*
 * Copies each event into a list under a mutex; readers get a copy made under the same lock, so
 * they can walk it while recording goes on.
 */
#include "platform/services/analytics_recording_sink.h"

namespace platform {

void AnalyticsRecordingSink::Record(std::string_view event, std::string_view value) {
  std::lock_guard lock(mutex_);
  entries_.push_back({std::string(event), std::string(value)});
}

std::vector<AnalyticsRecordingSink::Entry> AnalyticsRecordingSink::entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

void AnalyticsRecordingSink::Clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

}  // namespace platform
