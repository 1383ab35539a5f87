#pragma once
// Plays an InputScript into the Input subsystem, so the same timed taps and keys drive headless
// and windowed runs.
#include <functional>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/subsystem.h"
#include "platform/input/input_script.h"

namespace platform {

class Engine;
class GameObject;
class Input;

/// Feeds scripted events to Input at the frames their times come due.
///
/// Timing: a command fires in the first frame whose unscaled clock (Clock::unscaledTime after the
/// frame began) has reached its time, give or take 0.1 ms of float rounding. Headless at 1/60 s a
/// frame, "at 0.5" fires in frame 30.
///
/// A tap is a pointer down in the frame it fires and a pointer up at the same point
/// kTapHoldFrames frames later (down in frame F, held through F+1, up in F+2). The pointer is
/// single, so a tap that comes due while an earlier one is still down waits until the frame after
/// that release; commands after it wait too, so the script's order is kept.
///
/// Events are queued in BeginFrame, so they reach Input in the same frame's input step. The
/// application adds this subsystem before Input.
class ScriptSource : public Subsystem {
 public:
  /// Where a tap reaches `object`, in window pixels with the origin bottom-left (what
  /// Camera::WorldToScreenPoint and RectTransform rects give); nullopt when it cannot be tapped,
  /// with `whyNot` saying why for the log line (left empty: "not on screen").
  using ObjectLocator =
      std::function<std::optional<glm::vec2>(const GameObject& object, std::string& whyNot)>;
  /// Takes a screenshot into `file` (a path as written in the script).
  using ScreenshotHook = std::function<void(const std::string& file)>;
  /// The objects a bare name is looked for among first: what the player plays with (a game's
  /// level items), not the scenery or the parts inside them.
  using NameScope = std::function<std::vector<GameObject*>()>;

  static constexpr int kTapHoldFrames = 2;

  explicit ScriptSource(Engine& engine);

  /// Reads and parses `file`. A script with errors is refused whole: each error is logged, the
  /// previous script (if any) is dropped and false is returned. Call before the first frame.
  bool Load(const std::string& file);
  /// Installs a parsed script; one that is not ok() is refused as Load refuses it.
  bool SetScript(InputScript script, const std::string& origin = "script");

  /// Set by the application on the main thread, before the first frame or between frames;
  /// without one, tap-object lines log a warning and do nothing.
  void SetObjectLocator(ObjectLocator locator) { locator_ = std::move(locator); }
  /// Set like the locator; without one, screenshot lines log a warning and do nothing.
  void SetScreenshotHook(ScreenshotHook hook) { screenshot_ = std::move(hook); }
  /// Set like the locator, or by whoever builds what the player plays with; an empty function
  /// leaves only the whole tree to search.
  void SetNameScope(NameScope scope) { scope_ = std::move(scope); }

  /// The object `tap-object NAME` means. A name with a slash is a path from the roots. A bare
  /// name is looked for among the name scope first; when none there has it, across the whole
  /// tree, active objects before inactive ones. Null, with `whyNot` saying why, when there is no
  /// such object, or when more than one could be meant (whyNot then names their paths): a tap
  /// must not land on a namesake by chance. Main thread.
  GameObject* FindForTap(const std::string& nameOrPath, std::string& whyNot) const;

  /// Every command has fired and no scripted tap is still down.
  bool finished() const { return next_ >= script_.commands().size() && !held_; }

  void BeginFrame() override;

 private:
  void Fire(const ScriptCommand& command, Input& input, int frame);
  void PressAt(const ScriptCommand& command, glm::vec2 topLeft, Input& input, int frame);
  std::optional<glm::vec2> Locate(const ScriptCommand& command, const Input& input) const;

  Engine& engine_;
  InputScript script_;
  std::string origin_;
  size_t next_ = 0;
  ObjectLocator locator_;
  ScreenshotHook screenshot_;
  NameScope scope_;
  bool held_ = false;
  glm::vec2 heldAt_{0};
  int releaseFrame_ = 0;  ///< frame in which the held tap goes up
  int lastUpFrame_ = -1;  ///< a new tap may not go down in the frame of a release
  bool warnedNoInput_ = false;
};

}  // namespace platform
