// The challenge mode: numbered levels again, drawn at random without repetition over a cycle,
// the draw kept across restarts of the game.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/game_control.h"
#include "game/ref_helpers.h"
#include "online/leader_board.h"
#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"
#include "ui/audio_manager.h"
#include "ui/ui_manager.h"

namespace velloran {

using platform::GameObject;
using platform::Log;

bool GameControl::IsPlayableRandomLevel(int index) {
  return index >= kFirstRandomLevel && index < LevelCount() &&
         !engine().assets().FilePath("Items/" + std::to_string(index) + ".json").empty();
}

void GameControl::LoadUsedRandomIndex() {
  usedRandomLevelIndex.clear();
  platform::PrefsStore& prefs = engine().prefs();
  if (!prefs.HasKey("UsedRandomIndex")) return;
  // Far more than a list of every level takes: a longer text is damaged and not parsed.
  constexpr std::size_t kMaxStoredListBytes = 4096;
  const std::string text = prefs.GetString("UsedRandomIndex");
  // With exceptions off, broken text parses to a discarded value, and an overlong text becomes
  // null. Neither is an array, so both end in the branch below.
  const nlohmann::json stored = text.size() <= kMaxStoredListBytes
                                    ? nlohmann::json::parse(text, nullptr, false)
                                    : nlohmann::json();
  if (!stored.is_array()) {
    Log::Warning("preference 'UsedRandomIndex' is not a list; the challenge cycle starts afresh");
    // Stores the now empty list, so the next load does not warn again.
    SaveUsedRandomIndex();
    return;
  }
  // Only ever written by the game; anything else in it would break the cycle, so it is dropped.
  bool damaged = false;
  for (const nlohmann::json& item : stored) {
    // Anything that is not an integer becomes -1, which the range test rejects.
    const int index = item.is_number_integer() ? item.get<int>() : -1;
    const bool fits = index >= kFirstRandomLevel && index < LevelCount();
    // With 20 levels, a stored [5, 7, 7, 3] keeps 5 and 7: the second 7 is a repeat and 3 lies
    // below the pool.
    if (!fits || std::count(usedRandomLevelIndex.begin(), usedRandomLevelIndex.end(), index)) {
      damaged = true;
      continue;
    }
    usedRandomLevelIndex.push_back(index);
  }
  if (damaged) {
    Log::Warning("\"UsedRandomIndex\" held entries out of the pool or twice; dropped");
    SaveUsedRandomIndex();
  }
}

// Appends and does not clear, so a rebuild must empty the list first and have the used list
// settled. With 8 levels and 6 used, it adds 5 and 7.
void GameControl::LoadUnUsedRandomIndex() {
  for (int i = kFirstRandomLevel; i < LevelCount(); ++i) {
    if (std::find(usedRandomLevelIndex.begin(), usedRandomLevelIndex.end(), i) ==
        usedRandomLevelIndex.end())
      unUsedRandomLevelIndex.push_back(i);
  }
}

void GameControl::RefreshRandomLevelIndex() {
  // Pool levels without an asset are never drawn; a cycle ends when no playable one is left.
  auto playable = [this] {
    std::vector<int> out;
    for (int index : unUsedRandomLevelIndex)
      if (IsPlayableRandomLevel(index)) out.push_back(index);
    return out;
  };
  std::vector<int> candidates = playable();
  // Tests the playable candidates, not the unused list itself, because indices without an asset
  // stay in that list and could keep it from running empty.
  if (candidates.empty()) {
    usedRandomLevelIndex.clear();
    unUsedRandomLevelIndex.clear();
    LoadUnUsedRandomIndex();
    candidates = playable();
  }
  if (candidates.empty()) {
    Log::Error("challenge draw: no level of the pool has an asset; nothing drawn");
    return;
  }
  const int k = engine().RandomRange(0, static_cast<int>(candidates.size()));
  randomLevelIndex = candidates[static_cast<std::size_t>(k)];
  // Moves the level from one list to the other. Of the two lists only the used one is stored,
  // since the unused one can be worked out from it.
  std::erase(unUsedRandomLevelIndex, randomLevelIndex);
  usedRandomLevelIndex.push_back(randomLevelIndex);
  SaveUsedRandomIndex();
  SaveRandomLevelIndex();
}

// A stored level that can still be played is kept, so starting the challenge again gives the same
// level until a new one is drawn.
void GameControl::LoadRandomLevelIndex() {
  platform::PrefsStore& prefs = engine().prefs();
  if (prefs.HasKey("RandomLevel")) {
    const int stored = prefs.GetInt("RandomLevel");
    if (IsPlayableRandomLevel(stored)) {
      randomLevelIndex = stored;
      // The current level belongs to the cycle even when the stored list lost it.
      if (std::find(usedRandomLevelIndex.begin(), usedRandomLevelIndex.end(), stored) ==
          usedRandomLevelIndex.end()) {
        usedRandomLevelIndex.push_back(stored);
        std::erase(unUsedRandomLevelIndex, stored);
        SaveUsedRandomIndex();
      }
      return;
    }
    Log::Warning("the stored challenge level ", stored, " cannot be played; drawn again");
  }
  RefreshRandomLevelIndex();
}

void GameControl::SaveRandomLevelIndex() {
  engine().prefs().SetInt("RandomLevel", randomLevelIndex);
}

void GameControl::SaveUsedRandomIndex() {
  engine().prefs().SetString("UsedRandomIndex", nlohmann::json(usedRandomLevelIndex).dump());
}

// The draw stores its result first; RandomGameStart then reads that same level back through
// LoadRandomLevelIndex.
void GameControl::RefreshRandomLevel() {
  RefreshRandomLevelIndex();
  RandomGameStart();
}

void GameControl::RandomGameStart() {
  UiManager* ui = UiManager::Instance.get();
  if (!ui) {
    Log::Error("RandomGameStart: no UiManager in the scene; the challenge is not started");
    return;
  }
  // Comes before any satiety is spent, so a start refused for a locked level costs nothing.
  for (int i = 0; i < LevelCount(); ++i) {
    if (GetLevelStar(i) == -1) {
      ui->ShowTips(GetTranslation("解锁全部关卡后开启"), false);
      return;
    }
  }
  // What a challenge start stores (the satiety spent, the level drawn) lands in one commit.
  platform::PrefsBatch records(engine().prefs());
  if (!SpendLevelStartRepletion()) return;
  LoadRandomLevelIndex();
  // LoadRandomLevelIndex can come back without a playable level when the draw finds no asset,
  // leaving the index as it was.
  if (!IsPlayableRandomLevel(randomLevelIndex)) {
    Log::Error("RandomGameStart: no challenge level can be played; see the lines above");
    return;
  }

  ResetLevelRun();
  isRandomMood = true;
  curLevel = randomLevelIndex;

  SetActiveIfSet(startCamera, false);
  SetActiveIfSet(gameCamera, true);
  SetActiveIfSet(chooseLevelCamera, false);
  if (ui->StartPanel) UiManager::PanelGroupOff(*ui->StartPanel);
  if (ui->GamePanel) UiManager::PanelGroupOn(*ui->GamePanel);
  if (ui->ChooseLevelPanel) UiManager::PanelGroupOff(*ui->ChooseLevelPanel);
  if (AudioManager::Instance) AudioManager::Instance->PlayLevelBgm();
  RefreshGameItemCountText();
  if (ui->GamePanel) {
    if (GameObject* timer = ui->GamePanel->Find("GameData/GameTime")) {
      timer->SetActive(false);
    } else {
      Log::Error("RandomGameStart: GamePanel has no 'GameData/GameTime'");
    }
  }
  // Shows the leaderboard count plus one, not the drawn level's index: 3 gives 4, and without a
  // LeaderBoard it shows 1.
  const int wins = LeaderBoard::Instance ? LeaderBoard::Instance->GetPlayerRankLevel() : 0;
  SetLabel(ui->gamingLevelText, GetTranslation("挑战") + " " + std::to_string(wins + 1));
  isGaming = true;

  const std::string path = "Items/" + std::to_string(curLevel);
  // The result is not checked because BuildLevel itself logs a failure and returns to the main
  // screen.
  BuildLevel("RandomGameStart", path, engine().assets().Load(path));
}

}  // namespace velloran
