// Progress in the preference store (coins, level records, the replay pool) and the level timer.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "game/game_control.h"
#include "game/ref_helpers.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/text.h"
#include "ui/ui_manager.h"

namespace velloran {

using platform::Log;

namespace {

std::string LevelKey(int levelIndex) {
  return "LS" + std::to_string(levelIndex);
}

}  // namespace

int GameControl::GetCoinCount() {
  const int stored = engine().prefs().GetInt(coinKey, 0);
  if (stored >= 0) return stored;
  // The balance never goes negative; a damaged one counts as empty so rewards still pay.
  if (!negativeCoinLogged_) {
    Log::Warning("preference '", coinKey, "' holds the negative balance ", stored,
                 "; it counts as 0");
    negativeCoinLogged_ = true;
  }
  return 0;
}

bool GameControl::AddCoin(int coin) {
  Log::Debug("金币+: ", coin);
  if (coin == 0) return true;
  const std::int64_t balance = GetCoinCount();
  const std::int64_t next = balance + coin;
  if (next < 0) return false;
  // A 32-bit balance would wrap round to a negative one here; refuse rather than lose it all.
  if (next > std::numeric_limits<std::int32_t>::max()) {
    Log::Warning("AddCoin: ", balance, " + ", coin, " does not fit a 32-bit balance; refused");
    return false;
  }
  engine().prefs().SetInt(coinKey, static_cast<int>(next));
  return true;
}

void GameControl::RefreshGameCoinText() {
  UiManager* ui = UiManager::Instance.get();
  if (!ui) return;
  const std::string coins = std::to_string(GetCoinCount());
  SetLabel(ui->CoinCountText, coins);
  SetLabel(ui->ShopCoinCountText, coins);
  SetLabel(ui->catRoomCountText, coins);
  // Satiety sits beside the coins on every screen that shows them.
  RefreshRepletionTexts();
}

void GameControl::SaveLevelStar(int levelIndex, int star) {
  platform::PrefsStore& prefs = engine().prefs();
  const std::string key = LevelKey(levelIndex);
  if (prefs.GetInt(key, -1) >= star) return;
  prefs.SetInt(key, star);
}

int GameControl::GetLevelStar(int levelIndex) {
  platform::PrefsStore& prefs = engine().prefs();
  const std::string key = LevelKey(levelIndex);
  return prefs.GetInt(key, -1);
}

int GameControl::ReplayBaseForChannel(std::string_view channel) {
  if (channel == "Momoyu") return 9;
  if (channel == "_4399") return 8;
  return 10;
}

void GameControl::ResetReplayCount() {
  // A damaged store may hold any earned count; the pool saturates instead of wrapping round.
  const std::int64_t pool =
      static_cast<std::int64_t>(ReplayBaseForChannel(ChannelName())) + replayAdsCount;
  replayCount = static_cast<int>(std::min<std::int64_t>(pool, std::numeric_limits<int>::max()));
}

std::int64_t GameControl::LevelCount() const {
  const std::int64_t count = static_cast<std::int64_t>(maxLevelItemCount) *
                             (static_cast<std::int64_t>(maxLevelGroupIndex) + 1);
  return std::max<std::int64_t>(count, 0);
}

void GameControl::SetReplayCountTexts() {
  if (UiManager* ui = UiManager::Instance.get()) {
    const std::string text = std::to_string(replayCount);
    for (const auto& label : ui->replayCountTexts) SetLabel(label, text);
  }
  // The count read at start-up is written back unchanged on every launch: no commit for that.
  // Absent or of another type reads as `unlike`, so it is written.
  platform::PrefsStore& prefs = engine().prefs();
  const int unlike = replayCount == std::numeric_limits<int>::max() ? 0 : replayCount + 1;
  if (prefs.GetInt("ReplayCount", unlike) != replayCount) prefs.SetInt("ReplayCount", replayCount);
}

void GameControl::AddReplayCountReward() {
  if (replayAdsCount < std::numeric_limits<int>::max()) replayAdsCount += 1;
  engine().prefs().SetInt("ReplayAdsCount", replayAdsCount);
  ResetReplayCount();
  SetReplayCountTexts();
  if (UiManager* ui = UiManager::Instance.get())
    ui->ShowTips(GetTranslation("重试次数增加到") + "\n" + std::to_string(replayCount), true);
}

void GameControl::SetGameStartTime() {
  // A cat that landed while the new-item prompt or the encyclopedia was open has ended the
  // level already; starting the timer now would give it a negative time.
  if (gameStartTime == 0 && gameEndTime == 0) gameStartTime = clock().time;
}

void GameControl::SetGameEndTime() {
  if (gameEndTime != 0) return;
  gameEndTime = clock().time;
  gameTime = gameEndTime - gameStartTime;
}

}  // namespace velloran
