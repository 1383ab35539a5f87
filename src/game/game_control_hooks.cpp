// Where the controller calls into parts of the game that are not here yet. Each function is the
// one place to fill in when its part lands; until then it does the least surprising thing.
#include "game/game_control.h"
#include "items/game_item_root.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace velloran {

using platform::Log;

// Takes effect when the ad manager lands: AdsManager::Instance->PlayForceAd().
void GameControl::PlayForcedAd() {}

// Takes effect when the ad manager lands:
//   AdsManager::Instance->PlayAd(RewardType::AddReplayCount, [this] { AddReplayCountReward(); });
void GameControl::RequestExtraReplayAd() {
  Log::Warning("no ad manager yet: the extra-replay ad (reward type 7) is not shown");
}

// The item set takes the freshly built level over: holders, growing in, release.
void GameControl::AttachLevelItemRoot(platform::GameObject& level) {
  level.AddComponent<GameItemRoot>();
}

// Takes effect when the ad manager lands:
//   AdsManager::Instance->PlayAd(RewardType::GetRoom, std::move(rewardAction));
void GameControl::RequestRoomAd(std::function<void()>) {
  Log::Warning("no ad manager yet: the room ad (reward type 6) is not shown");
}

// Takes effect when the coin ads land: opens the coin-ad popup.
void GameControl::AddCoinAdsButtonClick() {}

// Takes effect when the analytics manager lands: AnalyticsManager::Instance-><event>(label),
// the event being BuyItem or GradeRoom.
void GameControl::ReportRoomAnalytics(const char* event, const std::string& label) {
  Log::Debug("analytics: ", event, " ", label);
}

// Takes effect when the coin ads land: lastAddCoinAdsTime = GetLastCoinAdsTime().
void GameControl::LoadCoinAdsTime() {}

// Takes effect when the ad manager lands: a level above the sixth chosen from the grid caps the
// forced-ad counter,
//   auto& ads = *AdsManager::Instance;
//   if (ads.forceAdsFlag > ads.maxForceFlag - 1) ads.forceAdsFlag = ads.maxForceFlag - 1;
void GameControl::CapForcedAdCounter() {}

// Takes effect when the channel manager lands (ChannelManager::Instance->channel), or as soon as
// the application hands the loaded settings' "channel" to the game. Until then: no channel, so
// the base allowance of 10.
std::string GameControl::ChannelName() {
  return {};
}

}  // namespace velloran
