#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/subsystem.h"
#include "platform/net/reachability.h"

namespace platform {

class Engine;

struct ApplicationOptions {
  /// The "reachability" setting ("", "auto", "none", "carrier", "local").
  std::string reachabilityOverride;
  /// Opens an accepted URL; empty: SDL_OpenURL while SDL's video is up, else only a log line.
  std::function<bool(const std::string& url)> urlOpener;
};

/// What the game asks of the application it runs in: version and product name, opening a web
/// page, quitting, the frame rate it wants, keeping the screen awake and whether the internet is
/// reachable. Add it to the engine as a subsystem; reach it with
/// Engine::GetSubsystem<Application>(). Main thread only unless said otherwise.
class Application final : public Subsystem {
 public:
  explicit Application(Engine& engine, ApplicationOptions options = {});

  /// The build's version, from the CMake project version ("0.1.0"). Any thread.
  static const char* version();
  /// "Velloran". Any thread.
  static const char* productName();
  /// The operating system as SDL names it ("Linux", "Android"...). Any thread.
  static const char* platformName();

  /// Opens `url` in the system browser, never through a shell. Only the URLs IsOpenableUrl accepts
  /// (platform/net/openable_url.h) are opened; anything else is refused with a log line. Headless,
  /// an accepted URL is only logged. Returns true when the URL was accepted and handed on.
  bool OpenURL(std::string_view url);

  /// Ends the main loop after the current frame.
  void Quit();

  /// Frames per second the main loop aims for; -1 (the default) does not hold frames back. The
  /// windowed main loop reads it each frame; headless runs ignore it.
  int targetFrameRate() const { return targetFrameRate_; }
  /// Values below 1 other than -1 are refused with a log line.
  void SetTargetFrameRate(int framesPerSecond);

  /// Keeps the display from dimming or locking while set (SDL's screen saver switch). Set before
  /// the window exists, it takes effect when SDL's video comes up.
  void SetKeepScreenAwake(bool keepAwake);
  bool keepScreenAwake() const { return keepScreenAwake_; }

  /// Whether and how the internet is reachable (the reachability setting wins when it names a
  /// value). Reads the network interfaces: call it per request, not every frame. Any thread.
  InternetReachability internetReachability() const;
  /// Replaces the reachability setting ("none", "carrier", "local", "" for the interfaces).
  /// Main thread, before requests that read it (tests).
  void SetReachabilityOverride(std::string value) {
    options_.reachabilityOverride = std::move(value);
  }

  /// Applies a pending screen-awake switch once SDL's video is up.
  void BeginFrame() override;

 private:
  void ApplyScreenSaver();

  Engine& engine_;
  ApplicationOptions options_;
  int targetFrameRate_ = -1;
  bool keepScreenAwake_ = false;
  bool screenSaverApplied_ = true;  // nothing asked yet: SDL's default stands
};

}  // namespace platform
