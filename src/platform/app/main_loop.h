#pragma once
#include <functional>
#include <string>

#include "platform/app/frame_pacer.h"

namespace platform {

class Engine;

/// What the loop needs from the window side. Headless runs leave the functions empty.
struct MainLoopOptions {
  /// Frames on the virtual clock: headless runs, and windows asked to (--virtual-clock).
  bool headless = true;
  int frames = -1;  ///< -1: until the engine is asked to quit
  std::string screenshotFile;
  int screenshotFrame = -1;
  /// Presenting waits for the display (vsync): the display sets the pace, not the loop.
  bool displaySynced = false;
  /// The frames per second the game asks for (-1: no limit), read each frame. A window whose
  /// display does not sync is held to it; headless runs ignore it.
  std::function<int()> targetFrameRate;
  /// The clock the pacing reads and sleeps on; empty: the real one.
  FramePacer::ClockHooks pacerClock;
  /// When set, one tab-separated line per frame: its wall time (the pacing sleep included), the
  /// main thread's CPU time, the wall time spent in each phase (window events, the engine frame,
  /// presenting, sleeping to keep the frame rate) and the CPU time of the whole process, ms.
  std::string frameLogFile;
  /// Polls window events; returns false when the window was closed.
  std::function<bool()> pollEvents;
  /// Shows the drawn frame.
  std::function<void()> present;
  /// Writes a PNG of the current frame; returns false on failure.
  std::function<bool(const std::string&)> saveScreenshot;
};

/// Runs frames until quit, the window closes or the frame count is reached. Headless frames use
/// the engine's virtual delta; windowed frames measure real time. Returns the process exit code.
int RunMainLoop(Engine& engine, const MainLoopOptions& options);

}  // namespace platform
