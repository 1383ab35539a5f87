#pragma once
#include <atomic>
#include <deque>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <thread>

#include "platform/core/signal.h"
#include "platform/core/subsystem.h"

namespace platform {

class Engine;

/// Scenes by name: content/Scenes/<name>.json (format in docs/scenes.md). A switch destroys
/// every root object not marked DontDestroyOnLoad, builds the new scene's roots and tells the
/// subsystems that the content was replaced. Add it to the engine as a subsystem; reach it with
/// Engine::GetSubsystem<SceneManager>(). Main thread only.
class SceneManager final : public Subsystem {
 public:
  /// A scene being loaded in the background. The file is read and parsed on a worker thread;
  /// the switch itself happens on the main thread at the start of a frame.
  class LoadOperation {
   public:
    ~LoadOperation();
    /// 0 to 0.9 while the file is read and parsed, 0.9 once loaded (and for as long as the
    /// activation is held back), 1 after the switch. Read at the start of each frame, so it holds
    /// still through a frame; on the virtual clock that frame has waited for the reading.
    float progress() const { return shownProgress_; }
    /// True after the switch, or once the load has failed.
    bool isDone() const { return done_; }
    /// For `co_await operation`.
    bool IsDone() const { return done_; }
    /// The file could not be read or is not a scene; the current scene stays.
    bool failed() const { return failed_; }
    const std::string& sceneName() const { return name_; }

    /// False holds the loaded scene back: no switch until it is set again. Main thread.
    bool allowSceneActivation = true;

   private:
    friend class SceneManager;
    std::string name_;
    std::string file_;
    std::atomic<float> progress_{0};     ///< the worker's own count
    float shownProgress_ = 0;            ///< what the main thread sees this frame
    std::atomic<bool> finished_{false};  ///< the worker is through; json_ / error_ are set
    nlohmann::json json_;
    std::string error_;
    bool failed_ = false;
    bool done_ = false;
    std::thread worker_;
  };

  explicit SceneManager(Engine& engine);
  ~SceneManager() override;
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  /// Reads the scene and switches to it before returning. Returns false (with a log line, the
  /// current scene kept) when the scene is missing or broken. It destroys the current scene at
  /// once, so call it from outside the scene's own callbacks (start-up, tests), or expect the
  /// calling object to be gone when it returns.
  bool LoadScene(std::string_view name);
  /// Starts loading the scene on a worker thread. Loaded scenes switch in the order asked for, at
  /// the start of the first frame in which they are loaded and allowed to activate. A frame on
  /// the virtual clock (Engine::Frame()) first waits for the reading to end, so headless runs
  /// switch on the same frame every time; windowed frames never wait. A missing scene gives an
  /// operation that is already done and failed.
  std::shared_ptr<LoadOperation> LoadSceneAsync(std::string_view name);
  /// As LoadScene, for a scene document given as text (docs/scenes.md); `name` names it in log
  /// lines and becomes the active scene's name. For content that does not come from a file
  /// (the fuzzers).
  bool LoadSceneText(std::string_view name, std::string_view text);

  /// The name of the scene switched to last; empty before the first.
  const std::string& activeSceneName() const { return activeSceneName_; }

  /// Raised with the scene's name right after a switch, once its roots exist.
  Signal<const std::string&> sceneLoaded;

  /// Carries out the switches that are due (on the virtual clock, once the reading is done).
  void BeginFrame() override;

 private:
  std::shared_ptr<LoadOperation> NewOperation(std::string_view name);
  static void Read(LoadOperation& op);
  static void Parse(LoadOperation& op, std::string_view text);
  bool Activate(LoadOperation& op);
  static void Retire(LoadOperation& op);

  Engine& engine_;
  std::deque<std::shared_ptr<LoadOperation>> pending_;
  std::string activeSceneName_;
};

}  // namespace platform
