// Where the controller calls into parts of the game that are not here yet. Each function is the
// one place to fill in when its part lands; until then it does the least surprising thing.
#include "ads/ads_manager.h"
#include "ads/channel_manager.h"
#include "game/game_control.h"
#include "items/game_item_root.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace velloran {

using platform::Log;

void GameControl::PlayForcedAd() {
  if (AdsManager* ads = AdsManager::Instance.get()) ads->PlayForceAd();
}

void GameControl::RequestExtraReplayAd() {
  AdsManager* ads = AdsManager::Instance.get();
  if (!ads) {
    Log::Error("no AdsManager in the scene: the extra-replay ad is not shown");
    return;
  }
  platform::Ref<GameControl> self(this);
  ads->PlayAd(RewardType::AddReplayCount, [self] {
    if (self) self->AddReplayCountReward();
  });
}

// The item set takes the freshly built level over: holders, growing in, release.
void GameControl::AttachLevelItemRoot(platform::GameObject& level) {
  level.AddComponent<GameItemRoot>();
}

void GameControl::LoadCoinAdsTime() {
  lastAddCoinAdsTime = GetLastCoinAdsTime();
}

// Without a channel manager: no channel, so the base allowance.
std::string GameControl::ChannelName() {
  const ChannelManager* channel = ChannelManager::Instance.get();
  return channel ? ChannelManager::ChannelName(channel->channel) : std::string();
}

}  // namespace velloran
