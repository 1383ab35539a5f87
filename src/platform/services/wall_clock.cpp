/*
 * Both reads yield whole seconds; NowOf goes through Now, so a set source also reaches callers
 * that hold only an engine.
 */
#include "platform/services/wall_clock.h"

#include "platform/core/engine.h"

namespace platform {

std::chrono::sys_seconds WallClock::Now() const {
  if (source_) return source_();
  // floor rounds down: 12.9 s reads as 12.
  return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

std::chrono::sys_seconds WallClock::NowOf(const Engine& engine) {
  if (const auto* clock = engine.GetSubsystem<WallClock>()) return clock->Now();
  return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

}  // namespace platform
