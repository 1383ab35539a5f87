// Starting, restarting and leaving levels, and what the main screen shows between them.
#include <algorithm>
#include <limits>
#include <string>

#include "game/game_control.h"
#include "game/ref_helpers.h"
#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/text.h"
#include "ui/audio_manager.h"
#include "ui/ui_manager.h"

namespace velloran {

using platform::GameObject;
using platform::Log;

namespace {

void PanelOn(const platform::Ref<GameObject>& panel) {
  if (panel) UiManager::PanelGroupOn(*panel);
}

void PanelOff(const platform::Ref<GameObject>& panel) {
  if (panel) UiManager::PanelGroupOff(*panel);
}

}  // namespace

void GameControl::GameStart() {
  UiManager* ui = UiManager::Instance.get();
  if (!ui) {
    Log::Error("GameStart: no UiManager in the scene; the level is not started");
    return;
  }
  // Before anything is spent or unlocked: a level that cannot be built is refused.
  const std::string path = "Items/" + std::to_string(curLevel);
  auto prefab = engine().assets().Load(path);
  if (!prefab) {
    Log::Error("GameStart: level asset '", path, "' is missing or broken; not started");
    ui->ShowTips(GetTranslation("这一关还在建造中，敬请期待！"), false);
    // From a level on screen (next, replay) there is nothing left to play: back to the grid.
    if (gameCamera && gameCamera->activeSelf()) {
      isRandomMood = false;
      ShowChooseLevelFromLevel();
    }
    return;
  }
  isRandomMood = false;
  SetLabel(ui->ClickItemCountText, "");

  // What a level start stores (the satiety spent, the level's open mark) lands in one commit.
  platform::PrefsBatch records(engine().prefs());
  if (!SpendLevelStartRepletion()) return;
  if (curLevel > 5) PlayForcedAd();

  ResetLevelRun();

  SetActiveIfSet(startCamera, false);
  SetActiveIfSet(gameCamera, true);
  SetActiveIfSet(chooseLevelCamera, false);
  PanelOff(ui->StartPanel);
  PanelOn(ui->GamePanel);
  PanelOff(ui->ChooseLevelPanel);
  if (AudioManager::Instance) AudioManager::Instance->PlayLevelBgm();
  SaveLevelStar(curLevel, 0);
  SetLabel(ui->gamingLevelText, std::to_string(curLevel + 1));
  if (ui->GamePanel) {
    if (GameObject* timer = ui->GamePanel->Find("GameData/GameTime")) {
      timer->SetActive(true);
    } else {
      Log::Error("GameStart: GamePanel has no 'GameData/GameTime'");
    }
  }
  isGaming = true;

  BuildLevel("GameStart", path, prefab);
}

void GameControl::ResetLevelRun() {
  levelAddCoin = 0;
  clickItemCount = 0;
  gameStartTime = 0;
  gameEndTime = 0;
  gameTime = 0;
  stopGameItemTouch = false;
  lastLevelGroupIndex = curLevelGroupIndex;
}

bool GameControl::BuildLevel(std::string_view caller, const std::string& path,
                             const std::shared_ptr<const platform::Prefab>& prefab) {
  if (!itemPosition) {
    Log::Error(caller, ": itemPosition is not set; back to the main screen");
    BackToMain();
    return false;
  }
  ClearAllChildren(*itemPosition);
  GameObject* level = prefab ? scene().Instantiate(*prefab, itemPosition.get()) : nullptr;
  if (!level) {
    // Nothing to play: a level that cannot be built must not leave the player on an empty pile.
    Log::Error(caller, ": level asset '", path, "' is missing or broken; back to the main screen");
    BackToMain();
    return false;
  }
  // From the pile as authored, before the item set freezes it and grows it in.
  FrameLevelCamera(*level);
  AttachLevelItemRoot(*level);
  // A fresh physics world in a fresh phase of the fixed steps: a level plays the same however
  // it was reached (from the grid, a replay, the next level) and whatever was played before.
  engine().NotifyContentReplaced();
  return true;
}

void GameControl::GoToCatRoom() {
  BackToMain();
  if (UiManager* ui = UiManager::Instance.get()) {
    ui->SetStopTouchTrue("CatRoom");
    ui->SetStopTouchFalseDelay("CatRoom", 0.5f);
  }
  Invoke("OpenCatRoomPanel", 0.5f, [this] { OpenCatRoomPanel(); });
}

void GameControl::Restart() {
  replayCount -= 1;
  if (replayCount < 0) {
    replayCount = 0;
    RequestExtraReplayAd();
  }
  if (isRandomMood) {
    RandomGameStart();
  } else {
    GameStart();
  }
  SetReplayCountTexts();
}

void GameControl::NextLevel() {
  GameCameraOrig();
  isGaming = false;
  if (isRandomMood) {
    // The won level's successor was drawn at the win.
    RandomGameStart();
    return;
  }
  if (curLevel < std::numeric_limits<int>::max()) curLevel += 1;
  if (curLevel < LevelCount()) {
    // The grid follows into the next page, so that it reopens on the page of the level left.
    curLevelGroupIndex =
        std::clamp(curLevel / std::max(maxLevelItemCount, 1), 0, std::max(maxLevelGroupIndex, 0));
    GameStart();
  } else {
    BackToMain();
  }
}

void GameControl::BackToMain() {
  SetActiveIfSet(startCamera, true);
  SetActiveIfSet(gameCamera, false);
  SetActiveIfSet(chooseLevelCamera, false);
  if (UiManager* ui = UiManager::Instance.get()) {
    PanelOff(ui->GamePanel);
    PanelOn(ui->StartPanel);
    PanelOff(ui->ChooseLevelPanel);
  }
  GameCameraOrig();
  curLevel = 0;
  isGaming = false;
  SetStartItem();
  if (AudioManager::Instance) AudioManager::Instance->PlayMainBgm();
  RefreshStartUi();
  RefreshGameCoinText();
}

void GameControl::BackToChooseLevel() {
  replayCount = std::max(0, replayCount - 1);
  SetReplayCountTexts();
  ShowChooseLevelFromLevel();
}

void GameControl::SetStartItem() {
  if (!itemPosition) {
    Log::Error("GameControl: itemPosition is not set; no start decoration");
    return;
  }
  ClearAllChildren(*itemPosition);
  InstantiateTemplate(startItem, itemPosition.get());
}

void GameControl::ClearAllChildren(GameObject& root) {
  // Queued: whatever is built under root later in this frame survives.
  for (GameObject* child : root.children()) scene().Destroy(*child);
}

void GameControl::RefreshStartUi() {
  if (UiManager* ui = UiManager::Instance.get())
    SetLabel(ui->CoinCountText, std::to_string(GetCoinCount()));
  RefreshRepletionTexts();
}

void GameControl::RefreshGameItemCountText() {
  if (UiManager* ui = UiManager::Instance.get())
    SetLabel(ui->ClickItemCountText,
             std::to_string(clickItemCount) + "/" + std::to_string(gameItemCount));
}

}  // namespace velloran
