#pragma once
#include <string_view>

namespace platform {

/// Where analytics events go: an analytics service's client, or a recorder in tests. Called on
/// the main thread.
class AnalyticsSink {
 public:
  virtual ~AnalyticsSink() = default;
  /// One event: its name ("CompleteLevel") and its one text argument ("12").
  virtual void Record(std::string_view event, std::string_view value) = 0;
};

}  // namespace platform
