/*
 * Turns a request for a rewarded ad into a single payment. PlayAd stores the reward type and an
 * action, and two routes then lead to GetReward: the reward event of the mediation bridge and a
 * countdown run by GameControl. GetReward empties the stored request before paying, so the route
 * that arrives second finds nothing. The counters and times are static and outlive any one
 * instance, which is why ResetStatics has to repeat their starting values.
 */
#include "ads/ads_manager.h"

#include <utility>

#include "ads/mediation_ads.h"
#include "game/game_control.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/prefs/prefs_store.h"
#include "ui/ui_manager.h"

namespace velloran {

platform::Ref<AdsManager> AdsManager::Instance;
int AdsManager::videoAdsReady = 0;
int AdsManager::rewardAdsReady = 0;
int AdsManager::adsTryCount = 0;
float AdsManager::lastAdsTime = 0;
int AdsManager::forceAdsFlag = 0;
float AdsManager::lastTryTime = 0;
int AdsManager::maxForceFlag = 3;

std::string RewardTypeName(RewardType type) {
  // There is no default case, so a compiler that checks switches can point out a new enumerator. A
  // value not listed falls through to its number as text.
  switch (type) {
    case RewardType::None:
      return "None";
    case RewardType::SkipLevel:
      return "SkipLevel";
    case RewardType::CoinMultiply:
      return "CoinMultiply";
    case RewardType::AddCoin:
      return "AddCoin";
    case RewardType::RefreshLevel:
      return "RefreshLevel";
    case RewardType::SimpleSkipLevel:
      return "SimpleSkipLevel";
    case RewardType::GetRoom:
      return "GetRoom";
    case RewardType::AddReplayCount:
      return "AddReplayCount";
  }
  return std::to_string(static_cast<int>(type));
}

void AdsManager::ResetStatics() {
  videoAdsReady = 0;
  rewardAdsReady = 0;
  adsTryCount = 0;
  lastAdsTime = 0;
  forceAdsFlag = 0;
  lastTryTime = 0;
  maxForceFlag = 3;
}

void AdsManager::Awake() {
  Instance = platform::Ref<AdsManager>(this);
}

void AdsManager::Start() {
  lastAdsTime = clock().time;
}

void AdsManager::Fields(platform::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("AdsReadyText", AdsReadyText);
}

// A new request replaces one that has not been paid yet.
void AdsManager::PlayAd(RewardType type, std::function<void()> action) {
  rewardType = type;
  rewardAction = std::move(action);
  PlayRewardAd();
}

void AdsManager::PlayRewardAd() {
  platform::Ref<AdsManager> self(this);
  auto reward = [self] {
    if (self) self->GetReward();
  };
  // The countdown is asked for before the video is tried and holds its own copy of `reward`, so it
  // can pay even when there is no bridge.
  AdsCountDown(true, 30, reward);
  MediationAds* bridge = MediationAds::Instance.get();
  if (!bridge || !bridge->showRewardVideo()) {
    // The player asked for an ad and must hear that none came, rather than see nothing happen.
    if (UiManager* ui = UiManager::Instance.get())
      ui->ShowTips(GameControl::GetTranslation("广告还没准备好，请稍后再试"), false);
    if (!bridge) return;
  }
  bridge->OnReward = reward;
  bridge->rewardType = rewardType;
}

void AdsManager::AdsCountDown(bool isTry, int waitTime, std::function<void()> onEnd) {
  const auto* app = engine().GetSubsystem<platform::Application>();
  const bool online =
      app && app->internetReachability() != platform::InternetReachability::NotReachable;
  // Online, the first three tries only count, and the fourth starts the countdown. Tries within
  // half a second of the last counted one add nothing: at 10.0, 10.3 and 10.8 seconds the count is
  // 2. Offline, or without an Application, the countdown starts at once.
  if (isTry && online) {
    const double now = clock().realtimeSinceStartup;
    if (now > lastTryTime + 0.5) {
      adsTryCount += 1;
      lastTryTime = static_cast<float>(now);
    }
    if (adsTryCount < 4) return;
  }
  if (GameControl* control = GameControl::Instance.get())
    control->StartAdsCountDown(static_cast<float>(waitTime), std::move(onEnd));
}

void AdsManager::GetReward() {
  // One payment per request: the stored reward is taken before anything runs, so a repeated
  // reward event (or a second caller) finds nothing to pay.
  const RewardType type = std::exchange(rewardType, RewardType::None);
  std::function<void()> action = std::exchange(rewardAction, nullptr);
  if (type == RewardType::None && !action) return;
  // The coins and whatever the action grants (a room, the coin-ad time) land in one commit.
  platform::PrefsBatch reward(engine().prefs());
  GameControl* control = GameControl::Instance.get();
  if (control) {
    if (type == RewardType::AddCoin) {
      control->AddCoin(GameControl::adsAddCoinCount);
    } else if (type == RewardType::CoinMultiply) {
      // The order matters: with levelAddCoin at 20 this pays 180 and then raises it to 200, while
      // multiplying first would pay 1800.
      control->AddCoin(control->levelAddCoin * 9);
      control->levelAddCoin *= 10;
    }
  }
  // Reward types without a branch above take effect only through this action, which runs even when
  // there is no GameControl.
  if (action) action();
  StopAdsCountDown();
  lastAdsTime = clock().time;
  forceAdsFlag = 0;
}

void AdsManager::StopAdsCountDown() {
  adsTryCount = 0;
  if (GameControl* control = GameControl::Instance.get()) control->StopAdsCountDown();
}

void AdsManager::SetAdsReadyText() {
  if (!AdsReadyText) return;
  AdsReadyText->text = "V" + std::to_string(videoAdsReady) + "R" + std::to_string(rewardAdsReady);
}

void AdsManager::PlayBannerAd() {
  if (MediationAds* bridge = MediationAds::Instance.get()) {
    bridge->showBannerAd();
    // This also unhooks a reward video that has not paid yet; the countdown's copy of the callback
    // remains.
    bridge->OnReward = nullptr;
  }
}

}  // namespace velloran
