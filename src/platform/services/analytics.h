#pragma once
#include <memory>
#include <string_view>

#include "platform/core/subsystem.h"
#include "platform/services/analytics_sink.h"

namespace platform {

/// The game's analytics entry point. Without a sink (the default) events are dropped: this
/// version sends analytics nowhere. Add it to the engine as a subsystem; reach it with
/// Engine::GetSubsystem<Analytics>(). Main thread only.
class Analytics final : public Subsystem {
 public:
  /// Replaces the sink; null drops events again.
  void SetSink(std::unique_ptr<AnalyticsSink> sink) { sink_ = std::move(sink); }
  AnalyticsSink* sink() const { return sink_.get(); }

  /// Hands the event to the sink, if any.
  void Report(std::string_view event, std::string_view value);

 private:
  std::unique_ptr<AnalyticsSink> sink_;
};

}  // namespace platform
