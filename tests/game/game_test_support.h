/*
 * GameWorld owns a temporary content folder, an engine rooted in it and the engine's services,
 * while its constructor resets the game's statics and registers the component types. A test then
 * calls BuildScene, which fills the public pointers, wires them into the two managers and runs a
 * frame, or it builds its own objects under the same scene. From there Advance, Tap and
 * PressBackKey push input and frames through the engine, and Dialogs, TipText, Alpha and
 * TakesInput read the outcome. The log sink and the game's statics are shared by the whole
 * process, so whatever a test changes there has to be put back.
 */
#pragma once
// A headless engine with the real services and components, and a small main-scene-like tree
// built in code: the panels and labels the controller and the UI manager use, the cameras, the
// item anchor and the two managers. Content (popups, the start decoration, the translation
// table) is the game's own; levels come from tests/game/content/Items.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/game_control.h"
#include "game/register_game_components.h"
#include "items/item_info.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/physics/physics_components.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_components.h"
#include "platform/services/clipboard.h"
#include "platform/services/localization.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register_ui_components.h"
#include "platform/ui/text.h"
#include "ui/ui_manager.h"

namespace velloran::testing {

namespace fs = std::filesystem;

/// Records log lines while it lives.
class LogLines {
 public:
  LogLines() {
    // The sink captures this, so the object must stay at one address while it is installed; that
    // is why copying is deleted.
    platform::Log::SetSink([this](platform::LogLevel level, const std::string& line) {
      lines_.emplace_back(level, line);
    });
  }
  // An empty sink replaces the lambda before lines_ goes away, so that a later log line does not
  // reach a dead object.
  ~LogLines() { platform::Log::SetSink({}); }
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;

  /// Lines of at least `level` that contain `part`.
  std::vector<std::string> Find(platform::LogLevel level, const std::string& part = "") const {
    std::vector<std::string> out;
    for (const auto& [l, text] : lines_) {
      // The comparison relies on the log levels being declared in rising order of severity. Texts
      // are copied out, so a result outlives Clear.
      if (l >= level && text.find(part) != std::string::npos) out.push_back(text);
    }
    return out;
  }
  std::vector<std::string> Errors() const { return Find(platform::LogLevel::Error); }
  void Clear() { lines_.clear(); }

 private:
  std::vector<std::pair<platform::LogLevel, std::string>> lines_;
};

/// A content folder made of the game's own folders plus the test levels, removed afterwards.
class TestContent {
 public:
  TestContent() {
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string
    // and root_ is taken from it only after the call.
    std::string pattern = (fs::temp_directory_path() / "velloran-game-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed for " << pattern;
    root_ = pattern;
    const fs::path game = VELLORAN_CONTENT_DIR;
    // Folders are linked, not copied, but the root itself is a real directory: a test can add
    // entries beside the links without changing the game's content, whereas writing through a link
    // would change it.
    for (const char* folder :
         {"UI", "Prefabs", "Localization", "Scenes", "Rooms", "Food", "ItemInfo"})
      fs::create_directory_symlink(game / folder, root_ / folder);
    for (const auto& entry : fs::directory_iterator(game)) {  // "Room_Cat", "FireEffect"...
      if (entry.path().extension() == ".json")
        fs::create_symlink(entry.path(), root_ / entry.path().filename());
    }
    // Items is absent from the folder list above because this link takes that name; creating the
    // same link twice would throw.
    fs::create_directory_symlink(fs::path(GAME_TEST_CONTENT_DIR) / "Items", root_ / "Items");
  }
  ~TestContent() {
    std::error_code ec;
    // remove_all deletes symbolic links themselves and does not follow them, so the game's folders
    // stay intact. The error_code form reports a failure without throwing out of the destructor.
    fs::remove_all(root_, ec);
  }
  // A copy would share root_, and the first one destroyed would delete the folder under the other.
  TestContent(const TestContent&) = delete;
  TestContent& operator=(const TestContent&) = delete;
  std::string str() const { return root_.string(); }

 private:
  fs::path root_;
};

/// Statics outlive engines; every test starts from the values a fresh process has.
inline void ResetGameStatics() {
  // A test that changes another static of the game needs it added here, or its value carries over
  // into the next test of the process.
  GameControl::PauseId.clear();
  GameControl::replayCount = 9;
  GameControl::replayAdsCount = 0;
  GameControl::adsAddCoinCount = 1000;
  ItemInfo::guideIndex.clear();
}

// Pins the starting language, so the Chinese texts that tests compare with do not depend on the
// machine's own language.
inline platform::LocalizationOptions ChineseFirst() {
  platform::LocalizationOptions options;
  options.languageOverride = "zh";
  return options;
}

/// The engine, its services and the scene; tests use it through GameTest, or on their own when
/// one test needs two runs of the game.
struct GameWorld {
  GameWorld() {
    ResetGameStatics();
    // A portrait screen. Input gets the same height because pointer events count from the top left
    // while rects count from the bottom left: an event at y 480 lands at 1920 - 480 = 1440.
    engine.screen().width = 1080;
    engine.screen().height = 1920;
    input.SetScreenHeight(1920);
    // Prefab files name their components by type, so all registrations have to come before the
    // first prefab is instantiated.
    platform::RegisterUiComponents(engine.registry());
    platform::RegisterPhysicsComponents(engine.registry());
    platform::RegisterRenderComponents(engine.registry());
    platform::RegisterServiceComponents(engine.registry());
    RegisterGameComponents(engine.registry());
  }
  // This body runs before the members are destroyed, so the statics are reset while the engine
  // still exists. Debug logging is switched back on for whichever test follows.
  ~GameWorld() {
    ResetGameStatics();
    platform::Log::SetDebugEnabled(true);
  }

  // Static because it runs inside the initializer of engine, when the later members do not exist
  // yet; it may depend on nothing but the content passed in.
  static platform::EngineConfig Config(const TestContent& content) {
    platform::EngineConfig config;
    config.contentRoot = content.str();
    return config;
  }

  /// A full-screen rect under `parent`.
  platform::GameObject& Rect(platform::GameObject& parent, const std::string& name) {
    platform::GameObject& go = scene.CreateGameObject(name, &parent);
    go.AddComponent<platform::RectTransform>().StretchToParent();
    return go;
  }
  // The CanvasGroup is what Alpha and TakesInput read without a null check, so those two work on
  // objects made here and not on plain Rect objects such as GameMenuPanel or TipsRoot.
  platform::GameObject& Panel(platform::GameObject& parent, const std::string& name) {
    platform::GameObject& go = Rect(parent, name);
    go.AddComponent<platform::CanvasGroup>();
    return go;
  }
  platform::Text& Label(platform::GameObject& parent, const std::string& name) {
    return Rect(parent, name).AddComponent<platform::Text>();
  }

  /// Builds the tree and the managers, then runs the first frame (the controller's start-up).
  /// `configure` sets the controller's scene fields before it is created.
  void BuildScene(const std::function<void(GameControl&)>& configure = {}) {
    using platform::GameObject;
    GameObject& canvas = scene.CreateGameObject("Canvas");
    canvas.AddComponent<platform::Canvas>();
    startPanel = &Panel(canvas, "StartPanel");
    coinText = &Label(*startPanel, "CoinCount");
    gamePanel = &Panel(canvas, "GamePanel");
    GameObject& data = Rect(*gamePanel, "GameData");
    timeText = &Label(data, "GameTime");
    clickText = &Label(data, "ClickItemCount");
    levelText = &Label(*gamePanel, "LevelNumber");
    // Exactly two labels, in this order; the manager's list is filled from indices 0 and 1 further
    // down.
    replayTexts = {&Label(*gamePanel, "ReplayCount"), &Label(*gamePanel, "FailReplayCount")};
    chooseLevelPanel = &Panel(canvas, "ChooseLevelPanel");
    levelIndexText = &Label(*chooseLevelPanel, "LevelIndexText");
    levelItemRoot = &Rect(*chooseLevelPanel, "LevelItemRoot");
    shopPanel = &Panel(canvas, "ShopPanel");
    shopCoinText = &Label(*shopPanel, "ShopCoinCount");
    catRoomPanel = &Panel(canvas, "CatRoomPanel");
    catRoomCoinText = &Label(*catRoomPanel, "CatRoomCoinCount");
    itemInfoPanel = &Panel(canvas, "ItemInfoPanel");
    // No manager field below receives these two labels or the Default and Gaming rects, so they
    // can be reached only through the tree: their names and their parent must stay as they are.
    itemNameText = &Label(*itemInfoPanel, "ItemName");
    itemDesText = &Label(*itemInfoPanel, "ItemDes");
    Rect(*itemInfoPanel, "Default");
    Rect(*itemInfoPanel, "Gaming");
    leaderBoardPanel = &Panel(canvas, "LeaderBoardPanel");
    gameMenuPanel = &Rect(canvas, "GameMenuPanel");
    tipsRoot = &Rect(canvas, "TipsRoot");
    stopTouchPanel = &Rect(canvas, "StopTouchPanel");
    stopTouchPanel->AddComponent<platform::Image>().color = glm::vec4(0);
    // Starts inactive, since a full-screen image created after the panels could otherwise take the
    // taps meant for them.
    stopTouchPanel->SetActive(false);

    startCamera = &scene.CreateGameObject("StartCamera");
    cameraRoot = &scene.CreateGameObject("CameraRoot");
    gameCamera = &scene.CreateGameObject("GameCamera", cameraRoot);
    chooseLevelCamera = &scene.CreateGameObject("ChooseLevelCamera");
    shopCamera = &scene.CreateGameObject("ShopCamera");
    catRoomCamera = &scene.CreateGameObject("CatRoomCamera");
    itemPosition = &scene.CreateGameObject("ItemPosition");
    curRoomRoot = &scene.CreateGameObject("CurRoomRoot");
    itemInfoRoot = &scene.CreateGameObject("ItemInfoRoot");
    itemInfoCamera = &scene.CreateGameObject("ItemInfoCamera");

    // Fields first, then activation: creation runs with the scene's values in place, as when
    // the scene is loaded.
    GameObject& managers = scene.CreateGameObject("GameManager");
    managers.SetActive(false);
    // Both managers sit on one object, so the single SetActive(true) at the end starts them
    // together with all their references filled in.
    ui = &managers.AddComponent<UiManager>();
    ui->StartPanel = startPanel;
    ui->GamePanel = gamePanel;
    ui->ChooseLevelPanel = chooseLevelPanel;
    ui->ShopPanel = shopPanel;
    ui->CatRoomPanel = catRoomPanel;
    ui->ItemInfoPanel = itemInfoPanel;
    ui->LeaderBoardPanel = leaderBoardPanel;
    ui->GameMenuPanel = gameMenuPanel;
    ui->TipsRoot = tipsRoot;
    ui->StopTouchPanel = stopTouchPanel;
    ui->GameTimeText = timeText;
    ui->CoinCountText = coinText;
    ui->ShopCoinCountText = shopCoinText;
    ui->catRoomCountText = catRoomCoinText;
    ui->ClickItemCountText = clickText;
    ui->gamingLevelText = levelText;
    ui->replayCountTexts = {replayTexts[0], replayTexts[1]};
    ui->levelIndexText = levelIndexText;
    ui->levelItemRoot = levelItemRoot;
    control = &managers.AddComponent<GameControl>();
    control->startItem = "Prefabs/StartItem";
    control->itemPosition = itemPosition;
    control->startCamera = startCamera;
    control->gameCamera = gameCamera;
    control->chooseLevelCamera = chooseLevelCamera;
    control->shopCamera = shopCamera;
    control->catRoomCamera = catRoomCamera;
    control->cameraRoot = cameraRoot;
    control->curRoomRoot = curRoomRoot;
    control->itemInfoRoot = itemInfoRoot;
    control->itemInfoCamera = itemInfoCamera;
    // Runs after the default wiring, so a test can override any field set above. The check is
    // needed because calling an empty std::function throws.
    if (configure) configure(*control);
    managers.SetActive(true);
    engine.Frame();
  }

  /// Runs frames covering `seconds` of real (and, unpaused, game) time.
  void Advance(float seconds) {
    // Counts in steps of a sixtieth of a second; adding 0.5 rounds to the nearest frame, so 0.4
    // seconds gives 24 frames even if the float product falls just under 24.
    const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
    for (int i = 0; i < frames; ++i) engine.Frame();
  }

  /// Presses and releases the pointer over the middle of `go`'s rect (one frame each).
  void Tap(const platform::GameObject& go) {
    TapScreen(go.GetComponent<platform::RectTransform>()->ScreenCenter());
  }
  /// Presses and releases the pointer at `p`, in screen pixels from the bottom left.
  void TapScreen(glm::vec2 p) {
    // Press and release go into separate frames, so the event system handles the press before the
    // release arrives.
    for (auto kind :
         {platform::InputEvent::Kind::PointerDown, platform::InputEvent::Kind::PointerUp}) {
      platform::InputEvent e;
      e.kind = kind;
      // Flips y from the bottom-left origin of rects to the top-left origin of input events: 480
      // from the bottom becomes 1440.
      e.position = {p.x, static_cast<float>(engine.screen().height) - p.y};
      input.Queue(e);
      engine.Frame();
    }
  }
  void PressBackKey() {
    platform::InputEvent e;
    e.kind = platform::InputEvent::Kind::BackKey;
    input.Queue(e);
    engine.Frame();
  }

  /// The tips dialogs now open, bottom first (their backdrops left out).
  std::vector<platform::GameObject*> Dialogs() const {
    std::vector<platform::GameObject*> out;
    for (platform::GameObject* child : tipsRoot->children()) {
      // A closed dialog can stay among the children until its queued destruction is carried out,
      // so it is skipped here.
      if (child->name == "Tips" && !child->destroyQueued()) out.push_back(child);
    }
    return out;
  }
  /// The text of the topmost dialog.
  std::string TipText() const {
    auto dialogs = Dialogs();
    // Returning a marker text instead of reading back() of an empty list lets a failed comparison
    // say that no dialog was open.
    if (dialogs.empty()) return "(no dialog)";
    return dialogs.back()->Find("TipText")->GetComponent<platform::Text>()->text;
  }

  static float Alpha(const platform::GameObject* panel) {
    return panel->GetComponent<platform::CanvasGroup>()->alpha;
  }
  // Both flags are required: a group that blocks rays without being interactable counts as not
  // taking input.
  static bool TakesInput(const platform::GameObject* panel) {
    auto* g = panel->GetComponent<platform::CanvasGroup>();
    return g->interactable && g->blocksRaycasts;
  }

  // Declaration order matters. The folder must exist before the engine is given its path, and
  // since members are destroyed in reverse, the engine is gone before the folder is deleted. The
  // services below are references to objects held by the engine.
  TestContent content;
  platform::Engine engine{Config(content)};
  platform::Scene& scene = engine.scene();
  platform::Input& input = engine.AddSubsystem<platform::Input>();
  platform::EventSystem& events = engine.AddSubsystem<platform::EventSystem>(engine);
  platform::PhysicsWorld& physics = engine.AddSubsystem<platform::PhysicsWorld>(engine);
  platform::Application& app = engine.AddSubsystem<platform::Application>(engine);
  platform::Clipboard& clipboard = engine.AddSubsystem<platform::Clipboard>();
  platform::Localization& localization =
      engine.AddSubsystem<platform::Localization>(engine, ChineseFirst());

  // These pointers and the ones below own nothing and stay null until BuildScene runs; the objects
  // belong to the scene.
  GameControl* control = nullptr;
  UiManager* ui = nullptr;
  platform::GameObject *startPanel = nullptr, *gamePanel = nullptr, *chooseLevelPanel = nullptr,
                       *shopPanel = nullptr, *catRoomPanel = nullptr, *itemInfoPanel = nullptr,
                       *leaderBoardPanel = nullptr, *gameMenuPanel = nullptr, *tipsRoot = nullptr,
                       *stopTouchPanel = nullptr;
  platform::Text *coinText = nullptr, *timeText = nullptr, *clickText = nullptr,
                 *levelText = nullptr, *shopCoinText = nullptr, *catRoomCoinText = nullptr,
                 *levelIndexText = nullptr, *itemNameText = nullptr, *itemDesText = nullptr;
  std::vector<platform::Text*> replayTexts;
  platform::GameObject *startCamera = nullptr, *cameraRoot = nullptr, *gameCamera = nullptr,
                       *chooseLevelCamera = nullptr, *shopCamera = nullptr,
                       *catRoomCamera = nullptr, *itemPosition = nullptr, *curRoomRoot = nullptr,
                       *itemInfoRoot = nullptr, *itemInfoCamera = nullptr, *levelItemRoot = nullptr;
};

// GoogleTest constructs a new fixture for each test, so each one gets its own engine, scene and
// content folder.
class GameTest : public ::testing::Test, public GameWorld {};

}  // namespace velloran::testing
