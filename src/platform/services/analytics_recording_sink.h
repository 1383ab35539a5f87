#pragma once
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/analytics_sink.h"

namespace platform {

/// Keeps every event in memory, for tests and the debug inspector. Any thread.
class AnalyticsRecordingSink final : public AnalyticsSink {
 public:
  struct Entry {
    std::string event;
    std::string value;
    bool operator==(const Entry&) const = default;
  };

  void Record(std::string_view event, std::string_view value) override;
  /// A copy of the events so far, oldest first.
  std::vector<Entry> entries() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

}  // namespace platform
