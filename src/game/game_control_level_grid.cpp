// The level grid: pages of numbered levels built from the level records, and starting a level
// from it.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "ads/ads_manager.h"
#include "game/game_control.h"
#include "game/ref_helpers.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "ui/audio_manager.h"
#include "ui/ui_manager.h"

namespace velloran {

using platform::GameObject;
using platform::Log;

namespace {

// The path is relative to the entry. If the child or its Text is missing, the error is logged and
// the rest of the entry is still filled in.
void SetChildText(GameObject& entry, const char* path, const std::string& text) {
  GameObject* child = entry.Find(path);
  auto* label = child ? child->GetComponent<platform::Text>() : nullptr;
  if (!label) {
    Log::Error("level grid: entry '", entry.name, "' has no text '", path, "'");
    return;
  }
  label->text = text;
}

void SetChildColor(GameObject& entry, const char* path, const glm::vec4& color) {
  GameObject* child = entry.Find(path);
  auto* image = child ? child->GetComponent<platform::Image>() : nullptr;
  if (!image) {
    Log::Error("level grid: entry '", entry.name, "' has no image '", path, "'");
    return;
  }
  image->color = color;
}

}  // namespace

// Limits a stored record to the values the grid can draw: -1 locked, 0 open but not passed, 1 to 3
// stars. So 7 becomes 3 and -5 becomes -1.
int GameControl::GridLevelStar(int stored) {
  return std::clamp(stored, -1, 3);
}

// Reopens on the page last built or last played from: lastLevelGroupIndex is set by
// RefreshChooseLevelPanel and by ResetLevelRun at a level start.
void GameControl::OpenChooseLevelPanel() {
  curLevelGroupIndex = lastLevelGroupIndex;
  RefreshChooseLevelPanel();
  if (UiManager* ui = UiManager::Instance.get()) {
    if (ui->ChooseLevelPanel) UiManager::PanelGroupOn(*ui->ChooseLevelPanel);
    if (ui->StartPanel) UiManager::PanelGroupOff(*ui->StartPanel);
  }
  SetActiveIfSet(chooseLevelCamera, true);
}

void GameControl::CloseChooseLevelPanel() {
  if (UiManager* ui = UiManager::Instance.get()) {
    if (ui->ChooseLevelPanel) UiManager::PanelGroupOff(*ui->ChooseLevelPanel);
    if (ui->StartPanel) UiManager::PanelGroupOn(*ui->StartPanel);
  }
  SetActiveIfSet(chooseLevelCamera, false);
  SetActiveIfSet(startCamera, true);
  RefreshGameCoinText();
}

// On the first page the index stays put, but the page is still rebuilt.
void GameControl::LastLevelGroup() {
  if (curLevelGroupIndex > 0) curLevelGroupIndex -= 1;
  RefreshChooseLevelPanel();
}

void GameControl::NextLevelGroup() {
  if (curLevelGroupIndex < maxLevelGroupIndex) curLevelGroupIndex += 1;
  RefreshChooseLevelPanel();
}

void GameControl::RefreshChooseLevelPanel() {
  // Recorded before the early return, so the page is remembered even when the grid cannot be
  // built.
  lastLevelGroupIndex = curLevelGroupIndex;
  UiManager* ui = UiManager::Instance.get();
  if (!ui || !ui->levelItemRoot) {
    Log::Error("level grid: no UiManager or no levelItemRoot; the grid is not built");
    return;
  }
  GameObject& root = *ui->levelItemRoot;
  ClearAllChildren(root);
  // Widened to 64 bits before adding 1, so an index at the int maximum does not overflow.
  SetLabel(ui->levelIndexText, std::to_string(std::int64_t{curLevelGroupIndex} + 1) + " / " +
                                   std::to_string(std::int64_t{maxLevelGroupIndex} + 1));

  platform::Ref<GameControl> self(this);
  // 64-bit bounds: the page size and count come from content.
  const std::int64_t first = static_cast<std::int64_t>(curLevelGroupIndex) * maxLevelItemCount;
  // The last page may be short. With 20 levels a page and 50 levels, page index 2 has first = 40
  // and end = 50, and its cells are numbered 41 to 50.
  const std::int64_t end = std::min<std::int64_t>(first + maxLevelItemCount, LevelCount());
  for (std::int64_t level = std::max<std::int64_t>(first, 0); level < end; ++level) {
    // Level records have 32-bit indices: anything past them is a level that cannot exist.
    if (level > std::numeric_limits<int>::max()) {
      InstantiateTemplate("UI/LockedLevelItem", &root);
      continue;
    }
    const int i = static_cast<int>(level);
    const int stored = GetLevelStar(i);
    const int r = GridLevelStar(stored);
    if (r != stored) {
      // A damaged record must not drop its cell and shift every later level out of place.
      Log::Warning("level grid: level ", level + 1, " has the record ", stored, "; shown as ", r);
    }
    const char* asset = r < 0    ? "UI/LockedLevelItem"
                        : r == 0 ? "UI/UnPassedLevelItem"
                                 : "UI/PassedLevelItem";
    GameObject* entry = InstantiateTemplate(asset, &root);
    // A locked cell gets neither number nor click action. An entry that could not be created is
    // skipped, and the remaining levels are still built.
    if (!entry || r < 0) continue;

    const std::string number = std::to_string(level + 1);
    // The templates differ in layout: the unpassed one keeps its number under "Level", the passed
    // one directly under its root.
    if (r == 0) {
      SetChildText(*entry, "Level/LevelIndex", number);
    } else {
      SetChildText(*entry, "LevelIndex", number);
      // starColor[0] marks an earned star and starColor[1] a missing one. With r = 2, Star1 and
      // Star2 get the first colour and Star3 the second.
      SetChildColor(*entry, "Star1", starColor[0]);
      SetChildColor(*entry, "Star2", starColor[r >= 2 ? 0 : 1]);
      SetChildColor(*entry, "Star3", starColor[r >= 3 ? 0 : 1]);
    }
    auto* button = entry->GetComponentInChildren<platform::Button>(true);
    if (!button) {
      Log::Error("level grid: entry '", asset, "' has no button; level ", level + 1,
                 " cannot start");
      continue;
    }
    // Taken from the record as it was when the page was built, and copied into the listener with
    // the level index.
    const bool capForcedAds = r == 0;
    button->onClick.AddListener([self, i, capForcedAds] {
      if (self) self->StartLevelFromGrid(i, capForcedAds);
    });
  }
}

// curLevel must be set before GameStart, which reads it. For an unpassed level with index above 5,
// the same range in which GameStart calls PlayForcedAd, the counter is first lowered to at most
// maxForceFlag - 1. With a maximum of 3, a flag of 5 becomes 2, while a flag of 1 stays.
void GameControl::StartLevelFromGrid(int levelIndex, bool capForcedAds) {
  curLevel = levelIndex;
  if (capForcedAds && levelIndex > 5 && AdsManager::forceAdsFlag > AdsManager::maxForceFlag - 1)
    AdsManager::forceAdsFlag = AdsManager::maxForceFlag - 1;
  GameStart();
}

// isRandomMood picks the screen, so it is read before being reset below. GameStart clears it
// before calling this when a level asset is missing, which leads to the grid even from a challenge
// level.
void GameControl::ShowChooseLevelFromLevel() {
  UiManager* ui = UiManager::Instance.get();
  if (isRandomMood) {
    // A challenge level left this way goes back to the main screen.
    SetActiveIfSet(startCamera, true);
    SetActiveIfSet(gameCamera, false);
    SetActiveIfSet(chooseLevelCamera, false);
    if (ui) {
      if (ui->GamePanel) UiManager::PanelGroupOff(*ui->GamePanel);
      if (ui->StartPanel) UiManager::PanelGroupOn(*ui->StartPanel);
      if (ui->ChooseLevelPanel) UiManager::PanelGroupOff(*ui->ChooseLevelPanel);
    }
  } else {
    SetActiveIfSet(startCamera, false);
    SetActiveIfSet(gameCamera, false);
    SetActiveIfSet(chooseLevelCamera, true);
    if (ui) {
      if (ui->GamePanel) UiManager::PanelGroupOff(*ui->GamePanel);
      if (ui->StartPanel) UiManager::PanelGroupOff(*ui->StartPanel);
      if (ui->ChooseLevelPanel) UiManager::PanelGroupOn(*ui->ChooseLevelPanel);
    }
    // Rebuilt here because records may have changed during play; GameStart itself calls
    // SaveLevelStar for the level it starts.
    RefreshChooseLevelPanel();
  }
  GameCameraOrig();
  curLevel = 0;
  isGaming = false;
  isRandomMood = false;
  // Clears everything under itemPosition, the level just left included, and puts the start
  // decoration there.
  SetStartItem();
  if (AudioManager::Instance) AudioManager::Instance->PlayMainBgm();
  // The level just left may have paid coins; whichever screen comes next shows the balance.
  RefreshGameCoinText();
}

}  // namespace velloran
