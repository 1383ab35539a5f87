/*
 * Passes named events to the current sink; an event with an empty name is logged and dropped, sink
 * or no sink.
 */
#include "platform/services/analytics.h"

#include "platform/core/log.h"

namespace platform {

void Analytics::Report(std::string_view event, std::string_view value) {
  if (event.empty()) {
    Log::Warning("analytics: an event without a name was dropped (value '", value, "')");
    return;
  }
  if (sink_) sink_->Record(event, value);
}

}  // namespace platform
