#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/core/subsystem.h"
#include "platform/time/clock.h"
#include "platform/time/routine_scheduler.h"

namespace platform {

class TweenManager;
class Assets;
class Prefab;
class PrefsStore;

/// The drawable size in pixels; the window backend keeps it current (720 x 1280 headless).
struct ScreenInfo {
  int width = 720;
  int height = 1280;
  float dpiScale = 1;
};

struct EngineConfig {
  /// Headless runs advance a virtual clock by this much each frame (seconds).
  double headlessFrameDelta = 1.0 / 60.0;
  bool headless = true;
  /// Content root; empty picks the default (VELLORAN_CONTENT or the built-in path).
  std::string contentRoot;
  /// Seed of the engine's random generator; 0 seeds it from the system's entropy source.
  uint32_t randomSeed = 0;
  /// Parsed content shared with other engines of the same content root; null: the engine's own.
  std::shared_ptr<std::map<std::string, std::shared_ptr<const Prefab>, std::less<>>> assetCache =
      nullptr;
};

/// Owns one running game: the scene, clocks, routines, timers, tweens, subsystems and the queue
/// of work handed to the main thread. Frame() runs the frame in the documented order.
class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Scene& scene() { return *scene_; }
  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  RoutineScheduler& routines() { return routines_; }
  TimerScheduler& timers() { return timers_; }
  TweenManager& tweens() { return *tweens_; }
  ComponentRegistry& registry() { return registry_; }
  Assets& assets() { return *assets_; }
  const EngineConfig& config() const { return config_; }
  /// A uniformly drawn integer with minInclusive <= n < maxExclusive; minInclusive when the
  /// range is empty. Main thread only.
  int RandomRange(int minInclusive, int maxExclusive);
  ScreenInfo& screen() { return screen_; }
  const ScreenInfo& screen() const { return screen_; }

  /// The preference store; an in-memory one until the application installs another.
  PrefsStore& prefs();
  void SetPrefs(std::unique_ptr<PrefsStore> prefs);

  /// Runs one frame that lasted `realDelta` seconds of real time.
  void Frame(double realDelta) { RunFrame(realDelta, false); }
  /// Runs one frame on the virtual clock: the configured delta, and background work the frame
  /// depends on is waited for, so the same inputs give the same frames.
  void Frame() { RunFrame(config_.headlessFrameDelta, true); }
  /// True while frames run on the virtual clock (before the first frame: when headless).
  bool onVirtualClock() const { return virtualClock_; }
  /// Runs `frames` headless frames.
  void RunFrames(int frames);

  template <typename T, typename... Args>
  T& AddSubsystem(Args&&... args) {
    auto s = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *s;
    subsystems_.push_back(std::move(s));
    return ref;
  }
  /// Adds one made elsewhere (when the caller must check it before committing to it).
  template <typename T>
  T& AddSubsystem(std::unique_ptr<T> subsystem) {
    T& ref = *subsystem;
    subsystems_.push_back(std::move(subsystem));
    return ref;
  }
  template <typename T>
  T* GetSubsystem() const {
    for (auto& s : subsystems_) {
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    }
    return nullptr;
  }
  /// Tells every subsystem that the scene's content was replaced (e.g. a new level).
  void NotifyContentReplaced();

  /// Thread-safe: `fn` runs on the main thread at the start of the next frame.
  void PostToMainThread(std::function<void()> fn);
  /// Runs what other threads posted. Called at the start of each frame.
  void DrainMainThreadQueue();

  /// Set by the application to end the main loop.
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

 private:
  EngineConfig config_;
  std::mt19937 random_;
  ScreenInfo screen_;
  Clock clock_;
  RoutineScheduler routines_;
  TimerScheduler timers_;
  ComponentRegistry registry_;
  std::unique_ptr<TweenManager> tweens_;
  std::unique_ptr<Assets> assets_;
  std::unique_ptr<PrefsStore> prefs_;
  std::vector<std::unique_ptr<Subsystem>> subsystems_;
  std::unique_ptr<Scene> scene_;
  std::mutex postMutex_;
  std::vector<std::function<void()>> posted_;
  bool quitRequested_ = false;
  bool virtualClock_ = true;

  void RunFrame(double delta, bool virtualClock);
};

/// Registers the core component types (none creatable but those listed) with `registry`.
void RegisterCoreComponents(ComponentRegistry& registry);

}  // namespace platform
