#include "platform/time/clock.h"

#include <algorithm>

namespace platform {

int Clock::BeginFrame(double realDelta) {
  if (realDelta < 0) realDelta = 0;
  realtimeSinceStartup += realDelta;
  const float capped = std::min(static_cast<float>(realDelta), maximumDeltaTime);
  const float scale = std::max(timeScale, 0.0f);
  ++frameCount;
  unscaledDeltaTime = capped;
  unscaledTime += capped;
  deltaTime = capped * scale;
  time += deltaTime;
  if (scale == 0 || fixedDeltaTime <= 0) return 0;
  fixedAccumulator_ += deltaTime;
  int steps = 0;
  // A little slack so that 1/60 s frames and 0.02 s steps do not drift into skipped steps.
  while (fixedAccumulator_ + 1e-6f >= fixedDeltaTime) {
    fixedAccumulator_ -= fixedDeltaTime;
    ++steps;
  }
  return steps;
}

}  // namespace platform
