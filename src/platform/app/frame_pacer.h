#pragma once
#include <chrono>
#include <functional>

namespace platform {

/// Holds a windowed main loop to the frame rate the game asks for where presenting a frame does
/// not wait for the display (no vsync): without it a frame follows the last at once and the game
/// burns every core it can get. It sleeps; it never spins.
///
/// Frames are due on a fixed cadence, so sleeping a little too long does not add up. A frame
/// that comes in late is shown at once; one later than a whole period starts a new cadence
/// rather than being followed by a burst of catch-up frames.
class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  /// The clock it reads and the way it waits: the real ones unless a test gives its own.
  struct ClockHooks {
    std::function<Clock::time_point()> now;
    std::function<void(Clock::time_point)> sleepUntil;
  };

  FramePacer();
  explicit FramePacer(ClockHooks hooks);

  /// Call once a frame, after it is shown. Returns when the next frame is due at
  /// `framesPerSecond` (at once for a rate below 1: no limit) and says how long it slept.
  Clock::duration Wait(int framesPerSecond);

 private:
  ClockHooks hooks_;
  int rate_ = 0;             ///< the rate the cadence was set for; 0: none yet
  Clock::time_point due_{};  ///< when the frame now running was due
};

}  // namespace platform
