#include "platform/time/clock.h"

#include <algorithm>

namespace platform {

void Clock::BeginFrame(double realDelta) {
  if (realDelta < 0) realDelta = 0;
  realtimeSinceStartup += realDelta;
  const float capped = std::min(static_cast<float>(realDelta), maximumDeltaTime);
  const float scale = std::max(timeScale, 0.0f);
  ++frameCount;
  unscaledDeltaTime = capped;
  unscaledTime += capped;
  deltaTime = capped * scale;
  time += deltaTime;
  stepsTaken_ = false;
  stepsOwed_ = 0;
  if (scale == 0 || fixedDeltaTime <= 0) return;
  fixedAccumulator_ += deltaTime;
  stepsOwed_ = CountOwed();
}

int Clock::CountOwed() {
  int steps = 0;
  // A little slack so that 1/60 s frames and 0.02 s steps do not drift into skipped steps.
  while (fixedAccumulator_ + 1e-6f >= fixedDeltaTime) {
    fixedAccumulator_ -= fixedDeltaTime;
    ++steps;
  }
  return steps;
}

bool Clock::TakeFixedStep() {
  stepsTaken_ = true;
  if (stepsOwed_ <= 0) return false;
  --stepsOwed_;
  return true;
}

void Clock::ResetFixedStepPhase() {
  fixedAccumulator_ = 0;
  stepsOwed_ = 0;
  if (stepsTaken_ || timeScale <= 0 || fixedDeltaTime <= 0) return;
  // This frame's delta is what a fresh run would have owed by now.
  fixedAccumulator_ = deltaTime;
  stepsOwed_ = CountOwed();
}

}  // namespace platform
