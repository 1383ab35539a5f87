#include "platform/app/frame_pacer.h"

#include <thread>
#include <utility>

namespace platform {

FramePacer::FramePacer()
    : FramePacer(
          ClockHooks{[] { return Clock::now(); },
                     [](Clock::time_point until) { std::this_thread::sleep_until(until); }}) {}

FramePacer::FramePacer(ClockHooks hooks) : hooks_(std::move(hooks)) {}

FramePacer::Clock::duration FramePacer::Wait(int framesPerSecond) {
  const Clock::time_point now = hooks_.now();
  if (framesPerSecond < 1) {
    rate_ = 0;
    return {};
  }
  const auto period = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(1.0 / framesPerSecond));
  if (framesPerSecond != rate_) {
    // A first frame, or a new rate: the cadence starts with the next frame, now.
    rate_ = framesPerSecond;
    due_ = now;
    return {};
  }
  const Clock::time_point next = due_ + period;
  if (now >= next) {
    // Late: shown at once; far behind, the cadence restarts here instead of catching up.
    due_ = now - next > period ? now : next;
    return {};
  }
  hooks_.sleepUntil(next);
  due_ = next;
  return next - now;
}

}  // namespace platform
