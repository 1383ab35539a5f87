#include "platform/app/main_loop.h"

#include <time.h>

#include <chrono>
#include <cstdio>
#include <fstream>

#include "platform/app/frame_pacer.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace platform {

namespace {

using WallClock = std::chrono::steady_clock;

double Milliseconds(WallClock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double CpuMilliseconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}
// CPU time of the calling thread: wall time minus this is what the frame waited on.
double ThreadCpuMilliseconds() {
  return CpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
}
// CPU time of every thread of the process, a software rasteriser's included: what a frame
// costs, whatever else the machine is running.
double ProcessCpuMilliseconds() {
  return CpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
}

class FrameLog {
 public:
  explicit FrameLog(const std::string& file) {
    if (file.empty()) return;
    out_.open(file, std::ios::trunc);
    if (!out_) {
      Log::Error("could not open the frame log ", file, "; frames are not logged");
      return;
    }
    out_ << "frame\twall_ms\tcpu_ms\twait_ms\tevents_ms\tengine_ms\tpresent_ms\tpace_ms\tprocess_"
            "cpu_ms\n";
  }
  bool on() const { return out_.is_open() && out_.good(); }
  void Write(int frame, double wall, double cpu, double events, double engine, double present,
             double pace, double processCpu) {
    char line[224];
    std::snprintf(line, sizeof line, "%d\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\n", frame,
                  wall, cpu, wall > cpu ? wall - cpu : 0.0, events, engine, present, pace,
                  processCpu);
    out_ << line;
  }

 private:
  std::ofstream out_;
};

}  // namespace

int RunMainLoop(Engine& engine, const MainLoopOptions& options) {
  FrameLog frameLog(options.frameLogFile);
  // Headless frames run on the virtual clock, as fast as they can; a display that syncs the
  // swap paces the window by itself.
  const bool paced = !options.headless && !options.displaySynced && options.targetFrameRate;
  FramePacer pacer = options.pacerClock.now ? FramePacer(options.pacerClock) : FramePacer();
  auto last = WallClock::now();
  int exitCode = 0;
  for (int frame = 1; options.frames < 0 || frame <= options.frames; ++frame) {
    const auto start = WallClock::now();
    // The process's span is read around the thread's, so that it holds all of the thread's.
    const double processCpuStart = frameLog.on() ? ProcessCpuMilliseconds() : 0;
    const double cpuStart = frameLog.on() ? ThreadCpuMilliseconds() : 0;
    if (options.pollEvents && !options.pollEvents()) break;
    const auto polled = WallClock::now();
    if (options.headless) {
      engine.Frame();
    } else {
      const auto now = WallClock::now();
      engine.Frame(std::chrono::duration<double>(now - last).count());
      last = now;
    }
    if (frame == options.screenshotFrame && !options.screenshotFile.empty()) {
      if (options.saveScreenshot && options.saveScreenshot(options.screenshotFile)) {
        Log::Info("screenshot written to ", options.screenshotFile);
      } else {
        Log::Error("could not write the screenshot ", options.screenshotFile);
        exitCode = 1;
      }
    }
    const auto framed = WallClock::now();
    if (options.present) options.present();
    const auto presented = WallClock::now();
    const auto slept = paced ? pacer.Wait(options.targetFrameRate()) : WallClock::duration{};
    if (frameLog.on()) {
      const auto end = WallClock::now();
      const double cpu = ThreadCpuMilliseconds() - cpuStart;
      const double processCpu = ProcessCpuMilliseconds() - processCpuStart;
      frameLog.Write(frame, Milliseconds(end - start), cpu, Milliseconds(polled - start),
                     Milliseconds(framed - polled), Milliseconds(presented - framed),
                     Milliseconds(slept), processCpu);
    }
    if (engine.quitRequested()) break;
  }
  return exitCode;
}

}  // namespace platform
