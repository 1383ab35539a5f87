#include "platform/app/main_loop.h"

#include <chrono>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace platform {

int RunMainLoop(Engine& engine, const MainLoopOptions& options) {
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  int exitCode = 0;
  for (int frame = 1; options.frames < 0 || frame <= options.frames; ++frame) {
    if (options.pollEvents && !options.pollEvents()) break;
    if (options.headless) {
      engine.Frame();
    } else {
      const auto now = Clock::now();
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
    if (options.present) options.present();
    if (engine.quitRequested()) break;
  }
  return exitCode;
}

}  // namespace platform
