#pragma once
// Plays a level of the real game headless: the main scene with every module, real physics and
// real taps through the camera. Used by the levelcheck tool and the level tests.
#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/command_line.h"
#include "platform/app/platform_setup.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace velloran {

class GameControl;
class GameItemRoot;

namespace levelcheck {

enum class Outcome { Pending, Won, Lost };
const char* OutcomeName(Outcome outcome);

/// A press the player made, as a game script would make it: the frame in which its pointer went
/// down, counted from the frame in which a tap would have started the level (0), and the full
/// path of what it pressed.
struct Press {
  int frame = 0;
  std::string path;
};

class LevelPlayer {
 public:
  /// `contentDir` empty: the game's own content. Headless, nobody hears the game: unless `music`
  /// asks for the sound to be made, music and effects play on (their positions, ends and the
  /// playlist move exactly as heard) but nothing is mixed or decoded.
  explicit LevelPlayer(const std::string& contentDir = "", bool music = false);
  /// With the platform built from `commandLine` (a window, a script, screenshots).
  explicit LevelPlayer(const platform::CommandLine& commandLine, bool music = false);
  ~LevelPlayer();
  LevelPlayer(const LevelPlayer&) = delete;
  LevelPlayer& operator=(const LevelPlayer&) = delete;

  platform::Engine& engine() { return *engine_; }
  GameControl& control();
  /// Null until a level has been started.
  GameItemRoot* itemRoot();

  /// Starts level `index` as the level grid does and runs until its items are released; false
  /// (with `why`) when it cannot be started or never becomes ready.
  bool StartLevel(int index, std::string* why = nullptr);
  /// The same for a level asset outside the numbered ones ("Test/Bombs"): level 0 is started,
  /// and its pile is swapped for the asset before anything has moved.
  bool StartLevel(const std::string& asset, std::string* why = nullptr);
  /// Game time at which the last level was started.
  float startedAt() const { return startedAt_; }
  /// Frames run since the last level was started, counted as Press::frame counts them.
  int framesSinceStart() const;
  /// Every press made since the last level was started, in order.
  const std::vector<Press>& presses() const { return presses_; }
  /// Presses the close button of every tips dialog open (the first-time prompts).
  void CloseDialogs();
  void Advance(float seconds);
  /// The largest distance (metres) any item or the cat moves while `seconds` of play pass
  /// untouched.
  float Stillness(float seconds, std::string* mover = nullptr);
  /// Taps the item whose authored object is named `name`, with a real pointer press at a point
  /// where the camera sees that item first. False (with `why`) when the item is gone or hidden.
  bool TapItem(const std::string& name, std::string* why = nullptr);
  /// The authored names of the tappable items in play (bombs included), in discovery order,
  /// each once.
  std::vector<std::string> TappableNames();
  /// Runs until every body rests (at least `minSeconds`, at most `maxSeconds`).
  void Settle(float minSeconds = 0.5f, float maxSeconds = 4);
  /// Hands over to the ordinary main loop (windowed runs, scripts, screenshots).
  int RunMainLoop();
  /// Runs until the level is decided or `maxSeconds` have passed.
  Outcome RunToResult(float maxSeconds = 12);
  Outcome outcome();

  /// The level tree in play.
  platform::GameObject* level();
  /// Every body holder and the cat.
  std::vector<platform::GameObject*> Bodies();

 private:
  bool WaitUntilReady(std::string* why);
  bool ScreenPointOn(const platform::GameObject& holder, glm::vec2& point);
  void PressAt(glm::vec2 screenPoint, const platform::GameObject& pressed);
  void MarkStart();
  /// Runs one frame with `work` done in its input step, after the interface has taken its taps:
  /// where a tap on the level's button starts a level, so that both start on the same frame.
  void InInputStep(std::function<void()> work);

  float startedAt_ = 0;
  int startFrame_ = 0;
  std::vector<Press> presses_;
  std::filesystem::path dataDir_;
  platform::CommandLine commandLine_;
  platform::PlatformHandles handles_;
  std::unique_ptr<platform::Engine> engine_;
};

}  // namespace levelcheck
}  // namespace velloran
