#pragma once
#include <chrono>
#include <functional>

#include "platform/core/subsystem.h"

namespace platform {

class Engine;

/// The date and time of day, in UTC to the second: the system clock unless a source is set
/// (tests, or a device clock set back). Add it to the engine as a subsystem; reach it with
/// Engine::GetSubsystem<WallClock>(). Main thread only.
class WallClock final : public Subsystem {
 public:
  using Source = std::function<std::chrono::sys_seconds()>;

  std::chrono::sys_seconds Now() const;
  /// Replaces the time source; an empty one returns to the system clock.
  void SetSource(Source source) { source_ = std::move(source); }

  /// The engine's wall clock, or the system clock when the engine has none.
  static std::chrono::sys_seconds NowOf(const Engine& engine);

 private:
  Source source_;
};

}  // namespace platform
