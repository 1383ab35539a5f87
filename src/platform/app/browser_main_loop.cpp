// The main loop in a browser: the page must get control back after every frame, so the
// browser's frame callback (requestAnimationFrame) runs one frame at a time. A hidden tab gets
// no callbacks; the first frame after it is timed from its own start, so the game stands
// still while hidden instead of jumping ahead. The browser's back button arrives as the back key.
#include <emscripten.h>

#include <chrono>

#include "platform/app/main_loop.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"

namespace platform {

namespace {

using WallClock = std::chrono::steady_clock;

// Longer than any frame a busy phone draws: a gap this long was a hidden tab or a stalled page.
constexpr double kLongestFrameSeconds = 0.25;

struct BrowserLoop {
  Engine& engine;
  MainLoopOptions options;
  WallClock::time_point last = WallClock::now();
  int frame = 0;
};

void Step(void* arg) {
  auto& loop = *static_cast<BrowserLoop*>(arg);
  ++loop.frame;
  // The page counts presses of the browser's back button (its history entry goes back).
  const int backPresses = EM_ASM_INT({
    const n = Module.velloranBackPresses | 0;
    Module.velloranBackPresses = 0;
    return n;
  });
  if (auto* input = loop.engine.GetSubsystem<Input>()) {
    for (int i = 0; i < backPresses; ++i) {
      InputEvent back;
      back.kind = InputEvent::Kind::BackKey;
      input->Queue(back);
    }
  }
  const bool open = !loop.options.pollEvents || loop.options.pollEvents();
  const auto now = WallClock::now();
  double delta = std::chrono::duration<double>(now - loop.last).count();
  loop.last = now;
  if (delta > kLongestFrameSeconds) delta = 1.0 / 60;
  loop.engine.Frame(delta);
  if (loop.options.present) loop.options.present();
  // The page hides its loading cover after the first frame and saves changed files after each.
  if (loop.frame == 1)
    EM_ASM({
      if (Module.velloranFirstFrame) Module.velloranFirstFrame();
    });
  EM_ASM({
    if (Module.velloranAfterFrame) Module.velloranAfterFrame();
  });
  const bool done = !open || loop.engine.quitRequested() ||
                    (loop.options.frames >= 0 && loop.frame >= loop.options.frames);
  if (done) {
    Log::Info("the game has ended; reload the page to play again");
    emscripten_cancel_main_loop();
  }
}

}  // namespace

int RunMainLoop(Engine& engine, const MainLoopOptions& options) {
  // The loop outlives this call: main() unwinds without destroying the engine, and the page
  // keeps both until it is closed.
  auto* loop = new BrowserLoop{engine, options};
  emscripten_set_main_loop_arg(&Step, loop, 0, true);
  return 0;
}

}  // namespace platform
