#include "platform/app/frame_pacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

namespace platform {
namespace {

using namespace std::chrono_literals;
using Clock = FramePacer::Clock;

/// A clock that moves only when a frame works or the pacer sleeps; a sleep may wake late, as
/// a real one does.
struct FakeClock {
  Clock::time_point now{1h};
  Clock::duration oversleep{};
  int sleeps = 0;
  int reads = 0;

  FramePacer MakePacer() {
    return FramePacer({[this] {
                         ++reads;
                         return now;
                       },
                       [this](Clock::time_point until) {
                         ++sleeps;
                         if (until > now) now = until + oversleep;
                       }});
  }
};

/// Runs `frames` frames of `work(i)` each through the pacer at `rate`; the start time of
/// each frame after the first, relative to the first.
std::vector<Clock::duration> RunFrames(FakeClock& clock, FramePacer& pacer, int frames, int rate,
                                       const std::function<Clock::duration(int)>& work) {
  std::vector<Clock::duration> starts;
  const Clock::time_point first = clock.now;
  for (int i = 0; i < frames; ++i) {
    if (i > 0) starts.push_back(clock.now - first);
    clock.now += work(i);
    pacer.Wait(rate);
  }
  return starts;
}

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

TEST(FramePacerTest, HoldsFramesToTheRateOverAWholeRun) {
  struct Case {
    const char* what;
    std::function<Clock::duration(int)> work;
    Clock::duration oversleep;
  };
  const Case cases[] = {
      {"light frames", [](int) { return 4ms; }, 0ms},
      {"sleeps that wake a millisecond late", [](int) { return 4ms; }, 1ms},
      {"frames of uneven cost, all shorter than a period", [](int i) { return i % 2 ? 2ms : 15ms; },
       0ms},
      {"every other frame a little over a period", [](int i) { return i % 2 ? 5ms : 20ms; }, 0ms},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeClock clock;
    clock.oversleep = c.oversleep;
    FramePacer pacer = clock.MakePacer();
    const int frames = 601;
    const auto starts = RunFrames(clock, pacer, frames, 60, c.work);
    // Frame 1 starts the cadence; 599 periods later frame 601 starts: ten seconds at 60 fps,
    // give or take what a late wake-up or one frame's work adds.
    EXPECT_NEAR(Seconds(starts.back() - starts.front()), 599.0 / 60, 0.021);
    EXPECT_LE(clock.reads, frames) << "one look at the clock a frame: no spinning";
  }
}

TEST(FramePacerTest, SleepsOutTheRestOfEachPeriod) {
  FakeClock clock;
  FramePacer pacer = clock.MakePacer();
  const auto starts = RunFrames(clock, pacer, 5, 60, [](int) { return 4ms; });
  for (size_t i = 1; i < starts.size(); ++i) {
    EXPECT_NEAR(Seconds(starts[i] - starts[i - 1]), 1.0 / 60, 1e-6) << "frame " << i + 2;
  }
  EXPECT_EQ(clock.sleeps, 4) << "each frame after the first sleeps once";
}

TEST(FramePacerTest, NeverHoldsBackSlowFramesNorBurstsAfterAStall) {
  FakeClock clock;
  FramePacer pacer = clock.MakePacer();
  RunFrames(clock, pacer, 30, 60, [](int) { return 25ms; });
  EXPECT_EQ(clock.sleeps, 0) << "frames slower than the rate run back to back";

  // A 300 ms stall, then light frames: the cadence starts again after it, with no quick run of
  // frames to make up for the lost ones.
  FakeClock stalled;
  FramePacer after = stalled.MakePacer();
  const auto starts = RunFrames(stalled, after, 12, 60,
                                [](int i) { return i == 5 ? Clock::duration(300ms) : 4ms; });
  for (size_t i = 6; i < starts.size(); ++i) {
    EXPECT_GE(Seconds(starts[i] - starts[i - 1]), 1.0 / 60 - 1e-6) << "frame " << i + 2;
  }
}

TEST(FramePacerTest, NoLimitAndANewRate) {
  FakeClock clock;
  FramePacer pacer = clock.MakePacer();
  RunFrames(clock, pacer, 20, -1, [](int) { return 2ms; });
  EXPECT_EQ(clock.sleeps, 0) << "-1 asks for no limit";

  RunFrames(clock, pacer, 10, 60, [](int) { return 2ms; });
  const auto starts = RunFrames(clock, pacer, 6, 30, [](int) { return 2ms; });
  for (size_t i = 1; i < starts.size(); ++i) {
    EXPECT_NEAR(Seconds(starts[i] - starts[i - 1]), 1.0 / 30, 1e-6) << "frame " << i + 2;
  }
}

}  // namespace
}  // namespace platform
