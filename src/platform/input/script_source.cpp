/*
 * Turns the due commands of a script into queued input events, screenshot calls or a quit request.
 * BeginFrame drives it: it first releases a tap whose hold is over, then passes due commands to
 * Fire in script order until one is not due or a tap has to wait. A tap-object runs through
 * FindForTap and the locator to become a point, and from there is pressed like a plain tap. The
 * index of the next command and the held tap's point and release frame carry over between frames.
 */
#include "platform/input/script_source.h"

#include <algorithm>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"

namespace platform {
namespace {

// Float unscaled time drifts by a few ulps over a run; without slack "at 0.5" could slip a frame.
constexpr double kTimeSlack = 1e-4;

// Goes by kind alone, so a tap-object waits for the pointer before its target is even looked up.
bool IsTap(const ScriptCommand& c) {
  return c.kind == ScriptCommand::Kind::Tap || c.kind == ScriptCommand::Kind::TapObject;
}

/// "a/b, c/d" of the candidates.
std::string Paths(const std::vector<GameObject*>& objects) {
  std::string out;
  for (const GameObject* go : objects) out += (out.empty() ? "" : ", ") + go->path();
  return out;
}

/// One object, or null with the reason when there are none or several.
GameObject* TheOne(const std::vector<GameObject*>& found, const char* where, std::string& whyNot) {
  // An empty list gives null and leaves whyNot as it was; FindForTap passes only lists with a
  // match.
  if (found.size() == 1) return found.front();
  if (found.size() > 1)
    whyNot = std::string("the name is ambiguous ") + where + ": " + Paths(found) +
             " (tap it by its path)";
  return nullptr;
}

InputEvent MakeEvent(InputEvent::Kind kind, glm::vec2 position = {}) {
  InputEvent e{};
  e.kind = kind;
  e.position = position;
  return e;
}

}  // namespace

ScriptSource::ScriptSource(Engine& engine) : engine_(engine) {}

GameObject* ScriptSource::FindForTap(const std::string& nameOrPath, std::string& whyNot) const {
  whyNot.clear();
  if (nameOrPath.find('/') != std::string::npos) {
    // A path goes straight to the scene, past the name scope and the ambiguity check.
    GameObject* go = engine_.scene().Find(nameOrPath);
    if (!go) whyNot = "no such object";
    return go;
  }
  if (scope_) {
    std::vector<GameObject*> items;
    for (GameObject* go : scope_()) {
      // An object the scope lists twice is kept once, or it would count as its own namesake and be
      // refused as ambiguous.
      if (go && go->name == nameOrPath && !go->destroyQueued() &&
          std::find(items.begin(), items.end(), go) == items.end())
        items.push_back(go);
    }
    // A match in scope settles the search even when ambiguous; the tree is not asked to break the
    // tie.
    if (!items.empty()) return TheOne(items, "among the items in play", whyNot);
  }
  // Depth first in sibling order, so that the candidates are named in the order they are drawn.
  std::vector<GameObject*> active, inactive;
  std::vector<GameObject*> stack;
  const auto roots = engine_.scene().roots();
  // Pushed in reverse because the stack pops from the back: roots A, B go in as B, A, so A and all
  // below it come before B.
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(*it);
  while (!stack.empty()) {
    GameObject* go = stack.back();
    stack.pop_back();
    if (go->name == nameOrPath && !go->destroyQueued())
      (go->activeInHierarchy() ? active : inactive).push_back(go);
    const auto children = go->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
  }
  // One active match wins over any number of inactive ones. An inactive one is still returned,
  // which lets Locate report it as inactive, not missing.
  if (!active.empty()) return TheOne(active, "in the scene", whyNot);
  if (!inactive.empty()) return TheOne(inactive, "in the scene", whyNot);
  whyNot = "no such object";
  return nullptr;
}

bool ScriptSource::Load(const std::string& file) {
  return SetScript(InputScript::Load(file), file);
}

bool ScriptSource::SetScript(InputScript script, const std::string& origin) {
  // A held tap is not reset here, so one still down from the previous script gets its release from
  // BeginFrame.
  next_ = 0;
  if (!script.ok()) {
    for (const auto& error : script.errors()) Log::Error(origin, ": ", error);
    Log::Error(origin, ": input script refused (", script.errors().size(),
               script.errors().size() == 1 ? " error" : " errors", ")");
    script_ = InputScript();
    return false;
  }
  script_ = std::move(script);
  origin_ = origin;
  Log::Info(origin, ": input script with ", script_.commands().size(), " commands");
  return true;
}

void ScriptSource::BeginFrame() {
  if (finished()) return;
  Input* input = engine_.GetSubsystem<Input>();
  if (!input) {
    // Returns before next_ moves, so no command is lost: overdue ones fire once Input is there.
    if (!warnedNoInput_) Log::Warning(origin_, ": no Input subsystem; the script waits");
    warnedNoInput_ = true;
    return;
  }
  const Clock& clock = engine_.clock();
  const int frame = clock.frameCount;
  if (held_ && frame >= releaseFrame_) {
    input->Queue(MakeEvent(InputEvent::Kind::PointerUp, heldAt_));
    held_ = false;
    lastUpFrame_ = frame;
  }
  const auto& commands = script_.commands();
  while (next_ < commands.size() && commands[next_].time <= clock.unscaledTime + kTimeSlack) {
    const ScriptCommand& c = commands[next_];
    // Two taps due in frame 30 go down in 30, up in 32, and down again in 33.
    if (IsTap(c) && (held_ || frame == lastUpFrame_)) break;
    // Moves on whatever Fire does, so a skipped tap-object is not retried.
    ++next_;
    Fire(c, *input, frame);
  }
}

void ScriptSource::PressAt(const ScriptCommand& c, glm::vec2 topLeft, Input& input, int frame) {
  const int width = engine_.screen().width, height = input.screenHeight();
  // The far edges count as outside: at width 1080, x = 1079 passes and 1080 warns.
  if (topLeft.x >= static_cast<float>(width) || topLeft.y >= static_cast<float>(height) ||
      topLeft.x < 0 || topLeft.y < 0) {
    // Still tapped: the game decides what a tap off the window means.
    Log::Warning(origin_, " line ", c.line, ": tap (", topLeft.x, ", ", topLeft.y,
                 ") is outside the ", width, " x ", height, " window");
  }
  input.Queue(MakeEvent(InputEvent::Kind::PointerDown, topLeft));
  held_ = true;
  // Kept so that the release lands on the same point even if the object moves meanwhile.
  heldAt_ = topLeft;
  releaseFrame_ = frame + kTapHoldFrames;
}

std::optional<glm::vec2> ScriptSource::Locate(const ScriptCommand& c, const Input& input) const {
  const std::string where =
      origin_ + " line " + std::to_string(c.line) + ": tap-object '" + c.argument + "'";
  if (!locator_) {
    Log::Warning(where, " skipped: the application set no object locator");
    return std::nullopt;
  }
  std::string whyNot;
  const GameObject* go = FindForTap(c.argument, whyNot);
  if (!go) {
    Log::Warning(where, " skipped: ", whyNot);
    return std::nullopt;
  }
  if (!go->activeInHierarchy()) {
    Log::Warning(where, " skipped: the object is inactive");
    return std::nullopt;
  }
  // whyNot is still empty here, so any text in it afterwards came from the locator.
  const auto bottomLeft = locator_(*go, whyNot);
  if (!bottomLeft) {
    Log::Warning(where, " skipped: ", whyNot.empty() ? "the object is not on screen" : whyNot);
    return std::nullopt;
  }
  // Input flips source events with its own height; flipping back with it makes the pointer land
  // exactly on the located point.
  return glm::vec2(bottomLeft->x, static_cast<float>(input.screenHeight()) - bottomLeft->y);
}

void ScriptSource::Fire(const ScriptCommand& c, Input& input, int frame) {
  using Kind = ScriptCommand::Kind;
  switch (c.kind) {
    case Kind::Tap:
      PressAt(c, c.position, input, frame);
      break;
    case Kind::TapObject:
      if (const auto at = Locate(c, input)) PressAt(c, *at, input, frame);
      break;
    case Kind::Key: {
      InputEvent e = MakeEvent(InputEvent::Kind::Key);
      e.key = c.argument;
      input.Queue(std::move(e));
      break;
    }
    case Kind::Text: {
      InputEvent e = MakeEvent(InputEvent::Kind::Text);
      e.text = c.argument;
      input.Queue(std::move(e));
      break;
    }
    case Kind::Screenshot:
      if (screenshot_) {
        screenshot_(c.argument);
      } else {
        Log::Warning(origin_, " line ", c.line, ": screenshot skipped: no screenshot hook");
      }
      break;
    case Kind::Quit:
      // The loop in BeginFrame goes on after this, so later commands already due can still fire in
      // this frame.
      engine_.RequestQuit();
      break;
  }
}

}  // namespace platform
