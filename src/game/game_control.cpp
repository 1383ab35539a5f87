// The record, creation, start-up and the per-frame work of the controller.
#include "game/game_control.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "game/ref_helpers.h"
#include "items/item_info.h"
#include "platform/app/application.h"
#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/physics/pointer_raycaster.h"
#include "platform/prefs/prefs_store.h"
#include "platform/services/localization.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/popup.h"
#include "platform/ui/text.h"
#include "ui/audio_manager.h"
#include "ui/ui_manager.h"

namespace velloran {

using platform::GameObject;
using platform::Log;

platform::Ref<GameControl> GameControl::Instance;
int GameControl::adsAddCoinCount = 1000;
// Doubles as the default when Start finds no stored "ReplayAdsCount". Being static, it then keeps
// the value from the previous scene.
int GameControl::replayAdsCount = 0;
int GameControl::replayCount = 9;
std::vector<std::string> GameControl::PauseId;
int GameControl::maxRankItemCount = 100;

namespace {

/// The panel is on screen and takes input (faded in all the way).
bool ShownPanel(const GameObject& panel) {
  auto* group = panel.GetComponent<platform::CanvasGroup>();
  return panel.activeInHierarchy() && group && group->interactable && group->blocksRaycasts &&
         group->alpha > 0.99f;
}

// Switches a panel without touching its active state. All three values change together, because a
// panel with only its alpha at 0 would be invisible and still catch taps.
void SetPanelDirect(const platform::Ref<GameObject>& panel, bool shown) {
  if (!panel) return;
  auto* group = panel->GetComponent<platform::CanvasGroup>();
  if (!group) {
    Log::Debug("start-up: panel '", panel->path(), "' has no CanvasGroup");
    return;
  }
  group->alpha = shown ? 1.0f : 0.0f;
  group->interactable = shown;
  group->blocksRaycasts = shown;
}

}  // namespace

void GameControl::Awake() {
  Instance = this;
  isGaming = false;
  if (itemPosition) {
    for (GameObject* child : itemPosition->children()) scene().DestroyImmediate(*child);
  }

  // A player's game keeps its log to warnings and errors; headless runs (tests, scripted plays)
  // keep every line, the level results among them.
  if (!engine().config().headless) Log::SetDebugEnabled(false);
  if (auto* app = engine().GetSubsystem<platform::Application>()) {
    app->SetTargetFrameRate(60);
    app->SetKeepScreenAwake(true);
  } else {
    Log::Warning("GameControl: no Application service; frame rate and screen sleep left as is");
  }
  // Scene labels translate their source texts by the same terms as GetTranslation.
  if (auto* localization = engine().GetSubsystem<platform::Localization>()) {
    localization->SetTermNormalizer([](std::string_view source) { return TermOf(source); });
  }
}

void GameControl::Start() {
  platform::PrefsStore& prefs = engine().prefs();
  {
    // What start-up writes lands in one durable commit, not one per key: each costs a sync of
    // the store inside the first frame of the main scene.
    platform::PrefsBatch startup(prefs);
    // Typed reads with the defaults: a value of another type reads as absent.
    replayAdsCount = prefs.GetInt("ReplayAdsCount", replayAdsCount);
    ResetReplayCount();
    replayCount = prefs.GetInt("ReplayCount", replayCount);
    SetReplayCountTexts();
    SaveLevelStar(0, 0);
    SetCurRoom();
    LoadCoinAdsTime();
    SetStartItem();
    ItemInfo::LoadGuideIndex(prefs);
    LoadUsedRandomIndex();
    LoadUnUsedRandomIndex();
  }

  if (UiManager* ui = UiManager::Instance.get()) {
    SetPanelDirect(ui->StartPanel, true);
    for (auto* panel : {&ui->GamePanel, &ui->ChooseLevelPanel, &ui->ShopPanel, &ui->CatRoomPanel,
                        &ui->ItemInfoPanel, &ui->LeaderBoardPanel})
      SetPanelDirect(*panel, false);
  } else {
    Log::Error("GameControl start-up: no UiManager in the scene; panels left as they are");
  }

  SetActiveIfSet(gameCamera, false);
  SetActiveIfSet(chooseLevelCamera, false);
  SetActiveIfSet(shopCamera, false);
  SetActiveIfSet(catRoomCamera, false);
  SetActiveIfSet(itemInfoCamera, false);
  SetActiveIfSet(startCamera, true);
  GameCameraOrig();
  if (auto* taps = engine().GetSubsystem<platform::PointerRaycaster>())
    taps->SetNearRadius(kFingerRadius);
  if (AudioManager::Instance) AudioManager::Instance->PlayMainBgm();
  RefreshStartUi();
}

void GameControl::Update() {
  UpdateTimerText();
  UpdateBackKey();
}

// Two zero values carry meaning: gameStartTime 0 means the clock has not started and shows "0.00",
// and gameEndTime 0 means the game is still running.
void GameControl::UpdateTimerText() {
  if (!isGaming) return;
  UiManager* ui = UiManager::Instance.get();
  platform::Text* label = ui ? ui->GameTimeText.get() : nullptr;
  if (!label) return;
  if (gameStartTime == 0) {
    label->text = "0.00";
    return;
  }
  // With a start at 12.5 and the clock at 75.75 the label reads "63.25". Once gameEndTime is 70 it
  // stays at "57.50", however far the clock moves on.
  const float shown = gameEndTime != 0 ? gameEndTime - gameStartTime : clock().time - gameStartTime;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(shown));
  label->text = buffer;
}

void GameControl::UpdateBackKey() {
  auto* input = engine().GetSubsystem<platform::Input>();
  if (!input || !input->backKeyDown()) return;
  UiManager* ui = UiManager::Instance.get();
  if (!ui) {
    Log::Error("back key: no UiManager; nothing to go back from");
    return;
  }
  // An ad on screen, or a screen change that blocks touches, takes no key either.
  if (std::count(PauseId.begin(), PauseId.end(), "ads") ||
      (ui->StopTouchPanel && ui->StopTouchPanel->activeInHierarchy()))
    return;
  // An open popup closes as its close button would; one without ignores the key.
  if (platform::Popup* popup = platform::Popup::Topmost(scene())) {
    popup->PressBack();
    return;
  }
  if (IsPause()) return;
  // A screen goes where its back button goes; in a level the menu button opens the pause menu.
  const std::pair<const platform::Ref<GameObject>*, const char*> backButtons[] = {
      {&ui->ItemInfoPanel, "Gaming/CloseButton"},
      {&ui->ItemInfoPanel, "Default/CloseButton"},
      {&ui->LeaderBoardPanel, "CloseButton"},
      {&ui->ShopPanel, "BackButton"},
      {&ui->CatRoomPanel, "BackButton"},
      {&ui->ChooseLevelPanel, "BackButton"},
      {&ui->GamePanel, "MenuButton"},
  };
  for (const auto& [panel, path] : backButtons) {
    if (!*panel || !ShownPanel(**panel)) continue;
    GameObject* go = (*panel)->Find(path);
    auto* button = go && go->activeInHierarchy() ? go->GetComponent<platform::Button>() : nullptr;
    if (!button) continue;
    if (*panel == ui->GamePanel && !isGaming) return;
    button->Click();
    return;
  }
  // Only the main screen asks to quit; declining re-arms the key.
  if (isEaspe || !ui->StartPanel || !ShownPanel(*ui->StartPanel)) return;
  isEaspe = true;
  platform::Ref<GameControl> self(this);
  ui->ShowTips(
      GetTranslation("退出游戏？"), true,
      [self] {
        if (!self) return;
        if (auto* app = self->engine().GetSubsystem<platform::Application>()) {
          app->Quit();
        } else {
          self->engine().RequestQuit();
        }
        self->isEaspe = false;
      },
      [self] {
        if (self) self->isEaspe = false;
      });
}

void GameControl::Fields(platform::FieldVisitor& v) {
  Behaviour::Fields(v);
  // Only what the scene sets; everything else starts from its default with every scene load.
  v.Field("startItem", startItem);
  v.Field("itemPosition", itemPosition);
  v.Field("ItemDestroyEffect", ItemDestroyEffect);
  v.Field("ItemClickEffect", ItemClickEffect);
  v.Field("catHitGroundEffect", catHitGroundEffect);
  v.Field("bombEffect", bombEffect);
  v.Field("starEffect", starEffect);
  v.Field("mainCamera", mainCamera);
  v.Field("startCamera", startCamera);
  v.Field("gameCamera", gameCamera);
  v.Field("chooseLevelCamera", chooseLevelCamera);
  v.Field("shopCamera", shopCamera);
  v.Field("catRoomCamera", catRoomCamera);
  v.Field("cameraRoot", cameraRoot);
  v.Field("dropCatImageRoot", dropCatImageRoot);
  v.Field("shopItemRoot", shopItemRoot);
  v.Field("curRoomRoot", curRoomRoot);
  v.Field("itemInfoRoot", itemInfoRoot);
  v.Field("itemInfoCamera", itemInfoCamera);
  v.Field("maxLevelGroupIndex", maxLevelGroupIndex);
  v.Field("maxLevelItemCount", maxLevelItemCount);
  v.Field("feedPrice", feedPrice);
}

// Returns null, after logging which case it was, when the path is empty or the asset cannot be
// loaded. Callers have to test the result before using the object.
GameObject* GameControl::InstantiateTemplate(const std::string& path, GameObject* parent) {
  if (path.empty()) {
    Log::Error("GameControl: a template is not set in the scene");
    return nullptr;
  }
  auto prefab = engine().assets().Load(path);
  if (!prefab) {
    Log::Error("GameControl: template asset '", path, "' is missing");
    return nullptr;
  }
  return scene().Instantiate(*prefab, parent);
}

}  // namespace velloran
