/*
 * Runs one whole game without a person at it: it builds the engine and the main scene, starts a
 * level, queues pointer events and steps frames until a result panel fills. Waiting and pressing
 * both come down to Engine::Frame, so game time passes inside most of the calls that act on the
 * level. The controller, item set and interface are reached through process-wide instances, which
 * is why one player at a time is the rule. The order is construct, StartLevel, CloseDialogs, then
 * taps; each start resets the time and frame from which presses are counted.
 */
#include "level_player.h"

#include <stdlib.h>

#include <algorithm>
#include <map>

#include "game/game_control.h"
#include "game/register_game_components.h"
#include "items/cat.h"
#include "items/game_item.h"
#include "items/game_item_root.h"
#include "items/item_info.h"
#include "platform/app/main_loop.h"
#include "platform/app/scene_manager.h"
#include "platform/app/tap_aim.h"
#include "platform/assets/assets.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/null_audio_device.h"
#include "platform/core/log.h"
#include "platform/core/subsystem.h"
#include "platform/input/input.h"
#include "platform/input/script_source.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "ui/ui_manager.h"

namespace velloran::levelcheck {

using platform::GameObject;

const char* OutcomeName(Outcome outcome) {
  // There is no default label, so a compiler can warn when an enumerator is added and not handled
  // here.
  switch (outcome) {
    case Outcome::Won:
      return "won";
    case Outcome::Lost:
      return "lost";
    case Outcome::Pending:
      break;
  }
  return "undecided";
}

LevelPlayer::LevelPlayer(const std::string& contentDir, bool music)
    : LevelPlayer(
          [&] {
            // Built in a lambda called on the spot, because a delegating constructor can only pass
            // on a finished command line.
            platform::CommandLine cl;
            cl.headless = true;
            cl.contentDir = contentDir;
            return cl;
          }(),
          music) {}

namespace {

/// Every player of a process reads the content of its root once: the checker starts a fresh
/// game for each line it replays, and parsing the main scene and the levels again each time
/// cost more than playing them. Content does not change while the checker runs.
std::shared_ptr<platform::AssetCache> SharedContent(const std::string& contentDir) {
  // Static, so the content outlives each player. A root met for the first time gets an empty slot,
  // filled just below.
  static std::map<std::string, std::shared_ptr<platform::AssetCache>> caches;
  auto& cache = caches[contentDir];
  if (!cache) cache = std::make_shared<platform::AssetCache>();
  return cache;
}

}  // namespace

LevelPlayer::LevelPlayer(const platform::CommandLine& commandLine, bool music)
    : commandLine_(commandLine) {
  std::string pattern = (std::filesystem::temp_directory_path() / "velloran-level-XXXXXX").string();
  // mkdtemp overwrites the six X's in place, hence the mutable string. If it fails, `dataDir_`
  // stays empty and the destructor removes nothing.
  if (mkdtemp(pattern.data())) dataDir_ = pattern;
  platform::EngineConfig config;
  config.headless = commandLine_.headless;
  config.contentRoot = commandLine_.contentDir;
  config.assetCache = SharedContent(commandLine_.contentDir);
  engine_ = std::make_unique<platform::Engine>(config);
  // Must be set before SetUpPlatform below receives the command line.
  commandLine_.dataDir = dataDir_.string();
  // Every run starts from a fresh installation, kept in memory.
  handles_ = platform::SetUpPlatform(*engine_, commandLine_, platform::MakeMemoryPrefs());
  // Registered before the scene is loaded, so the game's component types are known when its
  // objects are built.
  RegisterGameComponents(engine_->registry());
  // The checker replays thousands of lines: only warnings and errors are worth its output.
  platform::Log::SetDebugEnabled(false);
  if (auto* scenes = engine_->GetSubsystem<platform::SceneManager>())
    scenes->LoadScene("MainScene");
  // Without an audio system, or with a device that is not the null one, `silent` is null and
  // `music` changes nothing.
  auto* audio = engine_->GetSubsystem<platform::AudioSystem>();
  if (auto* silent = audio ? dynamic_cast<platform::NullAudioDevice*>(&audio->device()) : nullptr)
    silent->SetHeard(music);
  // PrintItemSizes reads control() straight after construction, before any level is started, so
  // the scene must be up when the constructor returns.
  engine_->Frame();
}

int LevelPlayer::RunMainLoop() {
  return platform::RunMainLoop(*engine_,
                               platform::MakeMainLoopOptions(*engine_, commandLine_, handles_));
}

LevelPlayer::~LevelPlayer() {
  // Torn down by hand before the directory goes: left to member destruction, the engine would
  // outlive the files it was given.
  engine_.reset();
  platform::Log::SetDebugEnabled(true);
  // With an error code, a directory that cannot be deleted does not throw out of the destructor.
  std::error_code ec;
  if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_, ec);
}

GameControl& LevelPlayer::control() {
  // Needs a live controller, as there is no null test here; StartLevel and level() test the
  // instance themselves.
  return *GameControl::Instance;
}

GameItemRoot* LevelPlayer::itemRoot() {
  return GameItemRoot::Instance.get();
}

GameObject* LevelPlayer::level() {
  GameControl* gc = GameControl::Instance.get();
  if (!gc || !gc->itemPosition) return nullptr;
  for (GameObject* child : gc->itemPosition->children()) {
    // A level queued for destruction can still be listed beside its successor, so it is passed
    // over.
    if (!child->destroyQueued() && child->GetComponent<GameItemRoot>()) return child;
  }
  return nullptr;
}

bool LevelPlayer::StartLevel(int index, std::string* why) {
  GameControl* gc = GameControl::Instance.get();
  if (!gc) {
    if (why) *why = "the main scene has no GameControl";
    return false;
  }
  gc->curLevel = index;
  // Has to come right before InInputStep, since the start frame is recorded as the next one to
  // run.
  MarkStart();
  InInputStep([gc] { gc->GameStart(); });
  GameObject* built = nullptr;
  if (gc->itemPosition) {
    for (GameObject* child : gc->itemPosition->children()) {
      // No break: the last child not queued for destruction is taken as the new level.
      if (!child->destroyQueued()) built = child;
    }
  }
  if (!gc->isGaming || !built) {
    if (why) *why = "the level did not start";
    return false;
  }
  // The controller attaches the item set itself once its hook is filled in.
  if (!built->GetComponent<GameItemRoot>()) built->AddComponent<GameItemRoot>();
  return WaitUntilReady(why);
}

bool LevelPlayer::StartLevel(const std::string& asset, std::string* why) {
  // Loaded first, so a wrong asset name fails before the running game is touched.
  auto prefab = engine_->assets().Load(asset);
  if (!prefab) {
    if (why) *why = "no level asset '" + asset + "'";
    return false;
  }
  GameControl* gc = GameControl::Instance.get();
  if (!gc) {
    if (why) *why = "the main scene has no GameControl";
    return false;
  }
  gc->curLevel = 0;
  MarkStart();
  // A check level introduces no encyclopedia entry: level 0's counts as seen.
  if (const auto guide = ItemInfo::itemGuide.find(0);
      guide != ItemInfo::itemGuide.end() &&
      std::find(ItemInfo::guideIndex.begin(), ItemInfo::guideIndex.end(), guide->second) ==
          ItemInfo::guideIndex.end())
    ItemInfo::guideIndex.push_back(guide->second);
  GameObject* built = nullptr;
  // Start and swap share one input step, so the pile of level 0 is gone before a frame can be
  // completed with it.
  InInputStep([&] {
    gc->GameStart();
    if (!gc->isGaming || !gc->itemPosition) return;
    for (GameObject* child : gc->itemPosition->children())
      engine_->scene().DestroyImmediate(*child);
    built = engine_->scene().Instantiate(*prefab, gc->itemPosition.get());
    if (!built) return;
    built->AddComponent<GameItemRoot>();
    engine_->NotifyContentReplaced();
  });
  // The lambda's early returns leave `built` null as well, so a level that did not start is told
  // apart here before `built` is tested.
  if (!gc->isGaming || !gc->itemPosition) {
    if (why) *why = "the level did not start";
    return false;
  }
  if (!built) {
    if (why) *why = "level asset '" + asset + "' could not be built";
    return false;
  }
  return WaitUntilReady(why);
}

namespace {

/// Runs work handed to it in the input step of the next frame, where a tap on a button would.
class InputStepWork : public platform::Subsystem {
 public:
  std::function<void()> work;
  void ProcessInput() override {
    if (!work) return;
    // Moved out and cleared before the call, so the work runs once, and work set from inside it is
    // kept for the next frame.
    auto run = std::move(work);
    work = nullptr;
    run();
  }
};

}  // namespace

void LevelPlayer::InInputStep(std::function<void()> work) {
  // Added on first use and found again on later starts, so an engine gets one.
  auto* step = engine_->GetSubsystem<InputStepWork>();
  if (!step) step = &engine_->AddSubsystem<InputStepWork>();
  step->work = std::move(work);
  // The work is done before Frame returns, which is what lets StartLevel's lambda capture its
  // locals by reference.
  engine_->Frame();
}

void LevelPlayer::MarkStart() {
  startedAt_ = engine_->clock().time;
  // Started in the input step of the next frame, as a tap on the level's button starts it.
  startFrame_ = engine_->clock().frameCount + 1;
  presses_.clear();
}

int LevelPlayer::framesSinceStart() const {
  // The number of the next frame to run. If MarkStart saw frameCount 100, `startFrame_` is 101 and
  // this gives 0; after the start frame it gives 1.
  return engine_->clock().frameCount + 1 - startFrame_;
}

bool LevelPlayer::WaitUntilReady(std::string* why) {
  // At most 300 frames, 5 s at 60 a second. The item set is looked up anew after each frame.
  for (int frame = 0; frame < 300; ++frame) {
    engine_->Frame();
    if (itemRoot() && itemRoot()->hasReady) return true;
  }
  if (why) *why = "the items never became ready";
  return false;
}

void LevelPlayer::CloseDialogs() {
  UiManager* ui = UiManager::Instance.get();
  if (!ui || !ui->TipsRoot) return;
  // Closing one dialog may bring up another, so up to four are closed in turn. With none open, no
  // frame is run.
  for (int round = 0; round < 4; ++round) {
    GameObject* close = nullptr;
    for (GameObject* child : ui->TipsRoot->children()) {
      // The last live dialog among the children wins; one without a close button ends the search
      // below.
      if (child->name == "Tips" && !child->destroyQueued()) close = child->Find("CloseButton");
    }
    if (!close) return;
    auto* rect = close->GetComponent<platform::RectTransform>();
    Advance(0.3f);  // the opening animation
    if (rect) PressAt(rect->ScreenCenter(), *close);
    Advance(0.5f);  // the closing one
  }
}

void LevelPlayer::Advance(float seconds) {
  // Rounded to the nearest frame: 0.3 s gives 18 frames and 0.004 s gives none.
  const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
  for (int i = 0; i < frames; ++i) engine_->Frame();
}

std::vector<GameObject*> LevelPlayer::Bodies() {
  std::vector<GameObject*> out;
  GameObject* root = level();
  if (!root) return out;
  for (platform::Rigidbody* body : root->GetComponentsInChildren<platform::Rigidbody>()) {
    if (!body->destroyQueued()) out.push_back(&body->gameObject());
  }
  return out;
}

float LevelPlayer::Stillness(float seconds, std::string* mover) {
  // Held through Ref, not the raw pointers from Bodies(), because an item may be destroyed during
  // the wait; it is then left out.
  std::vector<std::pair<platform::Ref<GameObject>, glm::vec3>> start;
  for (GameObject* go : Bodies()) start.emplace_back(go, go->transform().position());
  Advance(seconds);
  float worst = 0;
  for (auto& [go, p] : start) {
    if (!go) continue;
    // The straight distance between first and last position, so an item that rocks and comes back
    // counts as still. If nothing moves, `mover` is left untouched.
    const float moved = glm::length(go->transform().position() - p);
    if (moved > worst) {
      worst = moved;
      if (mover) *mover = go->name;
    }
  }
  return worst;
}

bool LevelPlayer::ScreenPointOn(const GameObject& holder, glm::vec2& point) {
  std::string whyNot;
  const auto aim = platform::AimTap(*engine_, holder, whyNot);
  // Without a visible point, `point` keeps its old value and the reason is dropped; TapItem words
  // its own.
  if (aim) point = *aim;
  return aim.has_value();
}

void LevelPlayer::PressAt(glm::vec2 screenPoint, const GameObject& pressed) {
  auto* input = engine_->GetSubsystem<platform::Input>();
  if (!input) return;
  // Noted before any frame runs: the number is then that of the pointer-down frame, and the path
  // is read while the object surely exists, as the press may destroy it.
  presses_.push_back({framesSinceStart(), pressed.path()});
  // Held as a script holds a tap: a button acts as the pointer comes up.
  for (int frame = 0; frame <= platform::ScriptSource::kTapHoldFrames; ++frame) {
    if (frame == 0 || frame == platform::ScriptSource::kTapHoldFrames) {
      platform::InputEvent e;
      e.kind = frame == 0 ? platform::InputEvent::Kind::PointerDown
                          : platform::InputEvent::Kind::PointerUp;
      // Screen points count y from the bottom, input events from the top: on a screen 1280 high, y
      // 200 becomes 1080.
      e.position = {screenPoint.x, static_cast<float>(input->screenHeight()) - screenPoint.y};
      input->Queue(e);
    }
    engine_->Frame();
  }
}

bool LevelPlayer::TapItem(const std::string& name, std::string* why) {
  // The lookup of a script's tap-object line: the level's items first, a namesake refused.
  auto* script = engine_->GetSubsystem<platform::ScriptSource>();
  std::string whyNot;
  GameObject* found = script ? script->FindForTap(name, whyNot) : nullptr;
  GameObject* item = found ? found->parent() : nullptr;
  GameObject* root = level();
  // The name belongs to the first child of a holder that carries the body and stands directly
  // under the level. A match elsewhere, or an item whose body is already gone, does not count as
  // in play.
  if (!item || !root || item->parent() != root || item->GetChild(0) != found ||
      !item->GetComponent<platform::Rigidbody>()) {
    if (why)
      *why = whyNot.starts_with("the name is ambiguous") ? "'" + name + "': " + whyNot
                                                         : "no item '" + name + "' in play";
    return false;
  }
  glm::vec2 point;
  if (!ScreenPointOn(*item, point)) {
    if (why) *why = "the camera does not see '" + name + "' anywhere";
    return false;
  }
  // The press runs frames in which the item may be destroyed, so it is followed by Ref and its
  // click state is read beforehand.
  const platform::Ref<GameObject> tapped(item);
  const GameItem* kind = item->GetComponent<GameItem>();
  const bool tappedBefore = kind && kind->hasClick;
  PressAt(point, *found);
  if (tapped && tapped->GetComponent<platform::Rigidbody>()) {
    // A nesting doll stays after its first tap: the tap counts when the item took it.
    const GameItem* taken = tapped->GetComponent<GameItem>();
    // The click must be new. On a second tap `hasClick` was already set, so only the loss of the
    // body or of the object counts as success.
    if (taken && taken->hasClick && !tappedBefore) return true;
    if (why) *why = "the tap on '" + name + "' did not take it away";
    return false;
  }
  return true;
}

std::vector<std::string> LevelPlayer::TappableNames() {
  std::vector<std::string> out;
  GameObject* root = level();
  if (!root) return out;
  for (GameObject* holder : root->children()) {
    // A taken item loses its body while it flies off.
    if (holder->destroyQueued() || holder->childCount() == 0 || !holder->GetComponent<GameItem>() ||
        !holder->GetComponent<platform::Rigidbody>())
      continue;
    const std::string& name = holder->GetChild(0)->name;
    // Searched in a plain list rather than a set, which keeps the order of discovery.
    if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
  }
  return out;
}

void LevelPlayer::Settle(float minSeconds, float maxSeconds) {
  Advance(minSeconds);
  // Looks every 0.1 s, about 35 times with the default limits. Each body must be slow in both
  // movement and spin, and a decided level ends the wait too.
  for (float t = minSeconds; t < maxSeconds; t += 0.1f) {
    bool resting = true;
    for (GameObject* go : Bodies()) {
      auto* body = go->GetComponent<platform::Rigidbody>();
      if (body &&
          (glm::length(body->velocity()) > 0.03f || glm::length(body->angularVelocity()) > 0.05f)) {
        resting = false;
        break;
      }
    }
    if (resting || outcome() != Outcome::Pending) return;
    Advance(0.1f);
  }
}

Outcome LevelPlayer::outcome() {
  UiManager* ui = UiManager::Instance.get();
  if (!ui) return Outcome::Pending;
  // The result is read from the interface: a panel with a child in it is showing. The success
  // panel is asked first.
  if (ui->GameSuccessPanel && ui->GameSuccessPanel->childCount() > 0) return Outcome::Won;
  if (ui->GameFailPanel && ui->GameFailPanel->childCount() > 0) return Outcome::Lost;
  return Outcome::Pending;
}

Outcome LevelPlayer::RunToResult(float maxSeconds) {
  // Tested before the first step, so a decided level costs no frame. Steps are six frames long, so
  // the result may be seen up to five frames after it appeared.
  for (float t = 0; t < maxSeconds && outcome() == Outcome::Pending; t += 0.1f) Advance(0.1f);
  return outcome();
}

}  // namespace velloran::levelcheck
