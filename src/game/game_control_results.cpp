// Deciding a level: the star rating, the coins, the record, the result popups (and their
// celebration) and the rewarded ads offered on them, and the targets popup.
#include <cstdio>
#include <functional>
#include <string>

#include "ads/ads_manager.h"
#include "ads/analytics_manager.h"
#include "game/game_control.h"
#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/popup.h"
#include "platform/ui/text.h"
#include "ui/audio_manager.h"
#include "ui/result_celebration.h"
#include "ui/ui_manager.h"

namespace velloran {

using platform::GameObject;
using platform::Log;
using platform::Ref;

namespace {

// A null popup gives null without a log line, so callers can run all their setup after a failed
// OpenResultPopup and only that failure is reported. An error is logged only when the popup exists
// but lacks the path.
GameObject* Child(GameObject* popup, const char* path) {
  if (!popup) return nullptr;
  GameObject* go = popup->Find(path);
  if (!go) Log::Error("'", popup->name, "' has no child '", path, "'");
  return go;
}

// Adds a listener and replaces none, so wiring the same button twice would run both actions on one
// press. The result popups are wired once each, straight after they are created.
void Wire(GameObject* popup, const char* path, std::function<void()> action) {
  GameObject* go = Child(popup, path);
  auto* button = go ? go->GetComponent<platform::Button>() : nullptr;
  if (!button) {
    if (go) Log::Error("'", popup->name, "/", path, "' has no Button");
    return;
  }
  button->onClick.AddListener(std::move(action));
}

// Child has already logged a missing child, so the error here covers just the child that exists
// without a Text.
void SetText(GameObject* popup, const char* path, const std::string& text) {
  GameObject* go = Child(popup, path);
  auto* label = go ? go->GetComponent<platform::Text>() : nullptr;
  if (label) {
    label->text = text;
  } else if (go) {
    Log::Error("'", popup->name, "/", path, "' has no Text");
  }
}

void SetActive(GameObject* popup, const char* path, bool active) {
  if (GameObject* go = Child(popup, path)) go->SetActive(active);
}

// Unlike SetText, a child without an Image is passed over silently.
void SetColor(GameObject* popup, const char* path, const glm::vec4& color) {
  GameObject* go = Child(popup, path);
  if (auto* image = go ? go->GetComponent<platform::Image>() : nullptr) image->color = color;
}

// Null is an accepted answer, for a missing popup as well as for one without the component; each
// caller tests it and skips the animation.
ResultCelebration* CelebrationOf(GameObject* popup) {
  return popup ? popup->GetComponent<ResultCelebration>() : nullptr;
}

/// Closes the popup if it is still there.
void Close(const Ref<GameObject>& popup) {
  if (!popup) return;
  if (auto* p = popup->GetComponent<platform::Popup>()) p->Close();
}

// Gives "7.50" for 7.5. snprintf cuts a longer number to the buffer instead of writing past its
// end.
std::string TwoDecimals(float seconds) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(seconds));
  return buffer;
}

/// The fail popup the player is looking at, if any: the first active one in the fail panel.
GameObject* OpenFailPopup() {
  UiManager* ui = UiManager::Instance.get();
  if (!ui || !ui->GameFailPanel) return nullptr;
  auto* popup = ui->GameFailPanel->GetComponentInChildren<platform::Popup>();
  return popup ? &popup->gameObject() : nullptr;
}

}  // namespace

// Ranges from 1 to 3. With 10 counted items, 9.5 s and 10 removed give 2 + 1 = 3, while 12 s and
// 10 removed give 1 + 1 = 2. 9 s with 8 removed also gives 2, so two stars do not tell which goal
// was met. Both comparisons include equality.
int GameControl::LevelStarRating(float gameTime, int gameItemCount, int clickItemCount) {
  return (gameTime <= static_cast<float>(gameItemCount) ? 2 : 1) +
         (clickItemCount >= gameItemCount ? 1 : 0);
}

// curLevel counts from 0, so the first level adds nothing for its number. Rating 3 with 10 items
// removed on curLevel 4 pays 30 + 14 * 2 = 58.
int GameControl::LevelWinCoins(int rating, int clickItemCount, int curLevel) {
  return rating * 10 + (clickItemCount + curLevel) * 2;
}

// Pays the same as a three-star win of an ordinary level: curLevel 4 with 10 items removed gives
// 14 * 2 + 30 = 58.
int GameControl::ChallengeWinCoins(int curLevel, int clickItemCount) {
  return (curLevel + clickItemCount) * 2 + 30;
}

// GetLevelStar answers -1 for a level without a record, and winning a level stores at least 0 for
// the one after it. A negative value therefore means the next level has not been opened by a win
// yet.
GameControl::ResultAd GameControl::SkipLevelAdType() {
  return GetLevelStar(curLevel + 1) < 0 ? ResultAd::SkipLevel : ResultAd::SimpleSkipLevel;
}

// Returns an opened object that is sure to have a Popup, or null after logging why. Callers fill
// in texts and listeners afterwards, so the popup is already open while they do.
GameObject* GameControl::OpenResultPopup(const Ref<GameObject>& panel, const char* asset) {
  if (!panel) {
    Log::Error("'", asset, "': the panel to open it under is not set");
    return nullptr;
  }
  auto prefab = engine().assets().Load(asset);
  GameObject* go = prefab ? scene().Instantiate(*prefab, panel.get()) : nullptr;
  auto* popup = go ? go->GetComponent<platform::Popup>() : nullptr;
  if (!popup) {
    Log::Error("'", asset, "' is missing, broken or has no Popup; nothing opened");
    // The copy is already in the scene under the panel when the missing Popup is noticed, so it
    // has to be removed here.
    if (go) scene().Destroy(*go);
    return nullptr;
  }
  popup->Open();
  return go;
}

// Reads gameTime as it stands, so SetGameEndTime must have run for this attempt first. The
// isGaming test lets a level be decided once: a second call, or a GameFail after the win, returns
// without paying or opening anything.
void GameControl::GameSuccess() {
  if (!isGaming) return;
  isGaming = false;
  // The level's records (coins, stars, the next level, the challenge rank) land in one commit.
  platform::PrefsBatch records(engine().prefs());
  UiManager* ui = UiManager::Instance.get();
  // The button callbacks run long after this method returns, so they hold a Ref and test it on
  // each press instead of capturing a raw this.
  Ref<GameControl> self(this);

  if (isRandomMood) {
    // A challenge level is only won with every counted item removed.
    if (clickItemCount < gameItemCount) {
      // GameFail returns at once when isGaming is false, so the flag cleared above is raised again
      // before handing the level over.
      isGaming = true;
      GameFail();
      return;
    }
    LeaderBoard* board = LeaderBoard::Instance.get();
    if (!board) Log::Error("GameSuccess: no LeaderBoard in the scene; the win is not counted");
    // The rank before this win. With 4 stored, the popup shows 5 and 5 is stored below; without a
    // board the popup shows 1, the coins are still paid and no rank is saved.
    const int rank = board ? board->GetPlayerRankLevel() : 0;
    GameObject* popup = OpenResultPopup(ui ? ui->GameSuccessPanel : nullptr, "UI/RandomWinPopup");
    Ref<GameObject> shown(popup);
    Wire(popup, "ButtonsRoot/LevelButton", [self, shown] {
      if (!self) return;
      // replayCount is a static member, which is why the lambda reaches it without self.
      replayCount += 1;
      self->BackToChooseLevel();
      Close(shown);
    });
    Wire(popup, "ButtonsRoot/NextButton", [self, shown] {
      if (self) self->NextLevel();
      Close(shown);
    });
    Wire(popup, "ButtonsRoot/ShareButton", [self] {
      if (self) self->ShareInvitation();
    });
    Wire(popup, "CoinMultiplyButton", [self, shown] {
      if (!self) return;
      // The ad finishes later, so the popup travels along as a Ref; the reward method returns
      // early if it has gone by then.
      self->PlayResultAd(ResultAd::CoinMultiply, [self, shown] {
        if (self) self->RandomCoinMultiplyReward(shown);
      });
    });
    SetText(popup, "LevelAmount/AmountText",
            GetTranslation("挑战") + " " + std::to_string(rank + 1));
    // Kept in a member, not a local, because the coin reward methods read it again after the ad.
    levelAddCoin = ChallengeWinCoins(curLevel, clickItemCount);
    SetText(popup, "CoinText/CoinAmountText", std::to_string(levelAddCoin));
    AddCoin(levelAddCoin);
    if (ResultCelebration* celebration = CelebrationOf(popup))
      celebration->Celebrate(0, levelAddCoin);
    if (board) board->SetLevelRank(rank + 1);
    // The next challenge level is drawn now, not when the popup is left: a game killed on the
    // popup must not offer the won level again for a second count.
    RefreshRandomLevelIndex();
    ReportLevelAnalytics(&AnalyticsManager::CompleteChallenge);
    return;
  }

  const int rating = LevelStarRating(gameTime, gameItemCount, clickItemCount);
  Log::Info("level ", curLevel + 1, " won: ", rating, " stars, ", TwoDecimals(gameTime), " s, ",
            clickItemCount, "/", gameItemCount, " removed");
  GameObject* popup = OpenResultPopup(ui ? ui->GameSuccessPanel : nullptr, "UI/WinPopup");
  Ref<GameObject> shown(popup);
  Wire(popup, "ButtonsRoot/LevelButton", [self, shown] {
    if (!self) return;
    replayCount += 1;
    self->BackToChooseLevel();
    Close(shown);
  });
  Wire(popup, "ButtonsRoot/ReplayButton", [self, shown] {
    if (!self) return;
    // Only the win popup adds a replay before Restart; the ReplayButton of the fail popup calls
    // Restart without it.
    replayCount += 1;
    self->Restart();
    Close(shown);
  });
  Wire(popup, "ButtonsRoot/NextButton", [self, shown] {
    if (self) self->NextLevel();
    Close(shown);
  });
  Wire(popup, "ButtonsRoot/ShareButton", [self] {
    if (self) self->ShareInvitation();
  });
  Wire(popup, "CoinMultiplyButton", [self, shown] {
    if (!self) return;
    self->PlayResultAd(ResultAd::CoinMultiply, [self, shown] {
      if (self) self->LevelCoinMultiplyReward(shown);
    });
  });
  SetText(popup, "TimeText/TimeAmountText", TwoDecimals(gameTime));
  SetText(popup, "LevelAmount/AmountText",
          GetTranslation("关卡") + " " + std::to_string(curLevel + 1));

  levelAddCoin = LevelWinCoins(rating, clickItemCount, curLevel);
  SetText(popup, "CoinText/CoinAmountText", std::to_string(levelAddCoin));
  AddCoin(levelAddCoin);
  // The rating is at least 1, so the left star is always lit. starColor[0] is the lit colour and
  // starColor[1] the unlit one: rating 2 lights left and middle, rating 3 all of them.
  SetColor(popup, "LeftStar/Star", starColor[0]);
  SetColor(popup, "MiddleStar/Star", starColor[rating >= 2 ? 0 : 1]);
  SetColor(popup, "RightStar/Star", starColor[rating == 3 ? 0 : 1]);
  if (ResultCelebration* celebration = CelebrationOf(popup))
    celebration->Celebrate(rating, levelAddCoin);

  // SaveLevelStar only ever raises a record, so winning again with 1 star leaves an earlier 3 in
  // place.
  SaveLevelStar(curLevel, rating);
  // Storing 0 turns the next level's -1 into a record without stars; a level that already has a
  // record keeps it.
  SaveLevelStar(curLevel + 1, 0);
  ReportLevelAnalytics(&AnalyticsManager::CompleteLevel);
}

// Also reached from GameSuccess when a challenge level ends with items left. It stores no stars
// and pays no coins.
void GameControl::GameFail() {
  if (!isGaming) return;
  if (isRandomMood) {
    Log::Info("challenge level lost");
  } else {
    Log::Info("level ", curLevel + 1, " lost: ", TwoDecimals(gameTime), " s, ", clickItemCount, "/",
              gameItemCount, " removed");
  }
  isGaming = false;
  UiManager* ui = UiManager::Instance.get();
  Ref<GameControl> self(this);
  GameObject* popup = OpenResultPopup(ui ? ui->GameFailPanel : nullptr,
                                      isRandomMood ? "UI/RandomFailPopup" : "UI/FailPopup");
  Ref<GameObject> shown(popup);
  Wire(popup, "ReplayButton", [self, shown] {
    if (self) self->Restart();
    Close(shown);
  });
  Wire(popup, "TargetButton", [self] {
    if (self) self->ShowLevelTarget();
  });
  // The way out of a failed level: free, and it uses no replay (the grid or, from a challenge
  // level, the main screen).
  Wire(popup, "LevelButton", [self, shown] {
    if (self) self->ShowChooseLevelFromLevel();
    Close(shown);
  });

  if (isRandomMood) {
    // Exactly one of the two buttons shows: the first uses a refresh already earned, the second
    // offers the ad for one. Both are wired now, so RefreshLevelReward only has to swap their
    // visibility.
    SetActive(popup, "RealRefreshLevelButton", isRefreshLevel);
    SetActive(popup, "RefreshLevelButton", !isRefreshLevel);
    Wire(popup, "RealRefreshLevelButton", [self, shown] {
      if (!self) return;
      // The earned refresh is spent here, so the next failure offers the ad again.
      self->isRefreshLevel = false;
      Close(shown);
      self->RefreshRandomLevel();
    });
    Wire(popup, "RefreshLevelButton", [self] {
      if (!self) return;
      self->PlayResultAd(ResultAd::RefreshLevel, [self] {
        if (self) self->RefreshLevelReward();
      });
    });
    ReportLevelAnalytics(&AnalyticsManager::FailChallenge);
  } else {
    // The same pair for skipping: isSkipLevel may still be set from an ad whose reward came after
    // an earlier popup was left.
    SetActive(popup, "RealSkipLevelButton", isSkipLevel);
    SetActive(popup, "SkipLevelButton", !isSkipLevel);
    Wire(popup, "RealSkipLevelButton", [self, shown] {
      if (!self) return;
      self->isSkipLevel = false;
      Close(shown);
      self->NextLevel();
    });
    Wire(popup, "SkipLevelButton", [self] {
      if (!self) return;
      // The ad type is worked out at the press, not when the popup opens. The callback carries no
      // popup, since SkipLevelReward looks up the open one itself.
      self->PlayResultAd(self->SkipLevelAdType(), [self] {
        if (self) self->SkipLevelReward();
      });
    });
    ReportLevelAnalytics(&AnalyticsManager::FailLevel);
  }
  SetText(popup, "ReplayButton/ReplayCount", std::to_string(replayCount));
  if (ResultCelebration* celebration = CelebrationOf(popup)) celebration->Commiserate();
}

void GameControl::ShowLevelTarget() {
  UiManager* ui = UiManager::Instance.get();
  const Ref<GameObject> panel = ui ? ui->GameMenuPanel : nullptr;
  const std::string count = std::to_string(gameItemCount);
  GameObject* popup = nullptr;
  if (isRandomMood) {
    popup = OpenResultPopup(panel, "UI/RandomTargetPopup");
    SetText(popup, "Target2", "= " + count);
  } else {
    popup = OpenResultPopup(panel, "UI/TargetPopup");
    SetText(popup, "Target2", "< " + count);
    SetText(popup, "Target3", "= " + count);
  }
  // Reading the goals during play must not cost time: the level waits as under the pause menu
  // until the popup has gone.
  if (popup && isGaming) {
    // A level already decided, as when this is opened from the fail popup, is not paused. Pause
    // and resume must use the same name, and OpenResultPopup guarantees the Popup dereferenced
    // below.
    GamePause("GameMenu");
    popup->GetComponent<platform::Popup>()->onClosed.AddListener([] { GameResume("GameMenu"); });
  }
}

// Updates the popup only: it shows levelAddCoin as it stands when the ad's callback runs and
// changes no balance itself.
void GameControl::LevelCoinMultiplyReward(const Ref<GameObject>& popup) {
  if (!popup) return;
  GameObject* go = popup.get();
  if (GameObject* button = Child(go, "CoinMultiplyButton")) {
    button->SetActive(false);
    // The buttons take the place the offer leaves.
    if (GameObject* buttons = Child(go, "ButtonsRoot"))
      buttons->transform().SetPosition(button->transform().position());
  }
  // A count still running would write over the new sum.
  if (ResultCelebration* celebration = CelebrationOf(go)) celebration->ShowCoins(levelAddCoin);
  // Written directly too, so a popup without a ResultCelebration also shows the sum.
  SetText(go, "CoinText/CoinAmountText", std::to_string(levelAddCoin));
  SetActive(go, "CoinText/TickIcon", true);
  ShowRewardAddedTips();
}

// The challenge popup keeps its offer button in place, marked disabled and no longer pressable,
// where the ordinary one hides it and moves the other buttons.
void GameControl::RandomCoinMultiplyReward(const Ref<GameObject>& popup) {
  if (!popup) return;
  GameObject* go = popup.get();
  SetActive(go, "CoinMultiplyButton/Disable", true);
  if (GameObject* button = Child(go, "CoinMultiplyButton")) {
    if (auto* b = button->GetComponent<platform::Button>()) b->interactable = false;
  }
  // A count still running would write over the new sum.
  if (ResultCelebration* celebration = CelebrationOf(go)) celebration->ShowCoins(levelAddCoin);
  SetText(go, "CoinText/CoinAmountText", std::to_string(levelAddCoin));
  SetActive(go, "CoinText/TickIcon", true);
  ShowRewardAddedTips();
}

// The flag is set before the popup is looked for, so the reward is kept even when no fail popup is
// open; GameFail reads it when it builds the next one.
void GameControl::SkipLevelReward() {
  isSkipLevel = true;
  // The player may have left the popup meanwhile; the skip then waits for the next failure.
  if (GameObject* popup = OpenFailPopup()) {
    SetActive(popup, "RealSkipLevelButton", true);
    SetActive(popup, "SkipLevelButton", false);
  }
}

void GameControl::RefreshLevelReward() {
  isRefreshLevel = true;
  if (GameObject* popup = OpenFailPopup()) {
    SetActive(popup, "RealRefreshLevelButton", true);
    SetActive(popup, "RefreshLevelButton", false);
  }
}

void GameControl::ShowRewardAddedTips() {
  UiManager* ui = UiManager::Instance.get();
  if (!ui) return;
  // AudioManager is looked up when the chime plays, not when the tip is requested.
  auto chime = [] {
    if (AudioManager::Instance) AudioManager::Instance->PlayPurchaseSound();
  };
  ui->ShowTips(GetTranslation("奖励已增加！"), true, chime, chime);
}

// Without an AdsManager rewardAction is dropped unrun, so the player gets no reward.
void GameControl::PlayResultAd(ResultAd type, std::function<void()> rewardAction) {
  AdsManager* ads = AdsManager::Instance.get();
  if (!ads) {
    Log::Error("no AdsManager in the scene: the result ad (reward type ", static_cast<int>(type),
               ") is not shown");
    return;
  }
  // The cast goes by number, so each ResultAd value has to equal that of the matching RewardType.
  ads->PlayAd(static_cast<RewardType>(type), std::move(rewardAction));
}

// The caller picks the event by member pointer. The level is sent counted from 0, one less than
// the log lines show, and its string lives only until the call returns.
void GameControl::ReportLevelAnalytics(void (AnalyticsManager::*report)(std::string_view)) {
  if (AnalyticsManager* analytics = AnalyticsManager::Instance.get())
    (analytics->*report)(std::to_string(curLevel));
}

void GameControl::PlayPurchaseSound() {
  if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayPurchaseSound();
}

}  // namespace velloran
