/*
 * Drives the ad service through listener objects and one shared flag, pausedForAd_. Awake reads
 * the ids, Start initialises the service, and a successful initialisation starts the first loads.
 * Each load method creates its listener on first use and registers it before asking for an ad.
 * After that, control comes back through events: rewarded and interstitial load results set the
 * ready flags, a started video pauses and mutes the game, and a close, or a failure after the
 * start, undoes that and loads the next ad. The reward travels apart from the close: the reward
 * event runs the action stored in OnReward.
 */
#include "ads/mediation_ads.h"

#include <utility>

#include "ads/ads_manager.h"
#include "ads/analytics_manager.h"
#include "ads/channel_manager.h"
#include "game/game_control.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/services/ads/ad_mediation.h"
#include "platform/services/deployment_settings.h"

namespace velloran {

using platform::AdError;
using platform::AdInfo;
using platform::Log;

platform::Ref<MediationAds> MediationAds::Instance;

namespace {

// The flag is written before the label is refreshed, so SetAdsReadyText can read the new value.
// Without an AdsManager the static flag is still kept and just the label step is skipped.
void SetReady(int& flag, int value) {
  flag = value;
  if (AdsManager* ads = AdsManager::Instance.get()) ads->SetAdsReadyText();
}

std::string Describe(const AdError& error) {
  return std::string(platform::ToString(error.code)) + " " + error.message;
}

}  // namespace

// The listeners hold the bridge by Ref: the service may outlive it.

class MediationAds::InitListener final : public platform::AdInitListener {
 public:
  explicit InitListener(platform::Ref<MediationAds> ads) : ads_(ads) {}
  // The first loads wait for this event, so Start itself requests no ad. loadBannerAd returns at
  // once unless isShowBanner is set.
  void OnInitSucceeded() override {
    if (!ads_) return;
    ads_->loadRewardVideo();
    ads_->loadInterstitialAd();
    ads_->loadBannerAd();
  }
  // No load starts from here. A later showRewardVideo or showInterstitialAd that finds nothing
  // ready still asks for one.
  void OnInitFailed(const std::string& message) override {
    Log::Debug("ads: initialisation failed: ", message);
  }

 private:
  platform::Ref<MediationAds> ads_;
};

class MediationAds::GetLocationListener final : public platform::AdLocationListener {
 public:
  explicit GetLocationListener(platform::Ref<MediationAds> ads) : ads_(ads) {}
  // The dialog needs both conditions: a user inside the EU and a consent level still Unknown, so a
  // choice already recorded is not asked for again. The service pointer is fetched through the
  // bridge, hence the ads_ check before it.
  void OnUserLocation(platform::AdUserLocation location) override {
    Log::Debug("ads: user location ", static_cast<int>(location));
    if (!ads_) return;
    platform::AdService* service = ads_->Service();
    if (service && location == platform::AdUserLocation::InsideEu &&
        service->GetConsentLevel() == platform::AdConsentLevel::Unknown)
      service->ShowConsentDialog();
  }

 private:
  platform::Ref<MediationAds> ads_;
};

// Reward and close are independent events here. The close handler never touches OnReward, so the
// reward is paid whether its event comes before or after the close.
class MediationAds::RewardedVideoCallback final : public platform::RewardedVideoListener {
 public:
  explicit RewardedVideoCallback(platform::Ref<MediationAds> ads) : ads_(ads) {}
  void OnRewardedVideoLoaded(const std::string& placement) override {
    Log::Debug("ads: rewarded video loaded ", placement);
    SetReady(AdsManager::rewardAdsReady, 1);
  }
  void OnRewardedVideoLoadFailed(const std::string& placement, const AdError& error) override {
    Log::Debug("ads: rewarded video load failed ", placement, " ", Describe(error));
    SetReady(AdsManager::rewardAdsReady, 0);
  }
  void OnRewardedVideoPlaybackStarted(const std::string& placement, const AdInfo&) override {
    Log::Debug("ads: rewarded video started ", placement);
    if (ads_) ads_->AdStarted();
  }
  void OnRewardedVideoPlaybackEnded(const std::string& placement, const AdInfo&) override {
    Log::Debug("ads: rewarded video ended ", placement);
  }
  // pausedForAd_ tells the two kinds of failure apart: before the start event there is no pause to
  // lift, so the failure is just logged; after it, the pause is lifted and a new video requested.
  void OnRewardedVideoPlaybackFailed(const std::string& placement, const AdError& error) override {
    Log::Debug("ads: rewarded video failed ", placement, " ", Describe(error));
    // A video that fails after it started may never be closed: the game must not stay frozen
    // and silent. Nothing is paid.
    if (ads_ && ads_->pausedForAd_) {
      ads_->AdEnded();
      ads_->loadRewardVideo();
    }
  }
  // Pays nothing itself; rewardEarned is just logged. The next video is requested first, then the
  // game resumes, then the report reads rewardType.
  void OnRewardedVideoClosed(const std::string& placement, bool rewardEarned,
                             const AdInfo&) override {
    Log::Debug("ads: rewarded video closed ", placement, " reward ", rewardEarned);
    if (!ads_) return;
    ads_->loadRewardVideo();
    ads_->AdEnded();
    ads_->ReportAdsEnd();
  }
  void OnRewardedVideoClicked(const std::string& placement, const AdInfo&) override {
    Log::Debug("ads: rewarded video clicked ", placement);
  }
  // OnReward is emptied before the action is called, so an action that stores a new OnReward while
  // it runs does not have it wiped afterwards.
  void OnRewardedVideoReward(const std::string& placement, const AdInfo&) override {
    Log::Debug("ads: rewarded video reward ", placement);
    if (!ads_) return;
    // Taken before it runs: a repeated reward event of the same show pays nothing.
    if (auto reward = std::exchange(ads_->OnReward, nullptr)) reward();
  }

 private:
  platform::Ref<MediationAds> ads_;
};

// Follows the rewarded listener's pattern, with two failure events that can end a show. Both check
// pausedForAd_, so if one has already resumed the game, a second failure event or a late close
// does not resume it again.
class MediationAds::InterstitalCallback final : public platform::InterstitialListener {
 public:
  explicit InterstitalCallback(platform::Ref<MediationAds> ads) : ads_(ads) {}
  void OnInterstitialLoaded(const std::string& placement) override {
    Log::Debug("ads: interstitial loaded ", placement);
    SetReady(AdsManager::videoAdsReady, 1);
  }
  void OnInterstitialLoadFailed(const std::string& placement, const AdError& error) override {
    Log::Debug("ads: interstitial load failed ", placement, " ", Describe(error));
    SetReady(AdsManager::videoAdsReady, 0);
  }
  void OnInterstitialShown(const std::string& placement, const AdInfo&) override {
    Log::Debug("ads: interstitial shown ", placement);
  }
  void OnInterstitialShowFailed(const std::string& placement, const AdError& error) override {
    Log::Debug("ads: interstitial show failed ", placement, " ", Describe(error));
    if (ads_ && ads_->pausedForAd_) {
      ads_->AdEnded();
      ads_->loadInterstitialAd();
    }
  }
  void OnInterstitialClosed(const std::string& placement, const AdInfo&) override {
    Log::Debug("ads: interstitial closed ", placement);
    if (!ads_) return;
    ads_->loadInterstitialAd();
    ads_->AdEnded();
    // An interstitial earns nothing: the pending reward belongs to a rewarded video and is left
    // for it.
    ads_->ReportAdsEnd();
  }
  void OnInterstitialClicked(const std::string& placement, const AdInfo&) override {
    Log::Debug("ads: interstitial clicked ", placement);
  }
  // The pause begins with this event; OnInterstitialShown just logs. If no video start was
  // reported, the close finds pausedForAd_ false and lifts no pause.
  void OnInterstitialVideoStarted(const std::string& placement, const AdInfo&) override {
    Log::Debug("ads: interstitial video started ", placement);
    if (ads_) ads_->AdStarted();
  }
  void OnInterstitialVideoEnded(const std::string& placement, const AdInfo&) override {
    Log::Debug("ads: interstitial video ended ", placement);
  }
  void OnInterstitialVideoFailed(const std::string& placement, const AdError& error) override {
    Log::Debug("ads: interstitial video failed ", placement, " ", Describe(error));
    if (ads_ && ads_->pausedForAd_) {
      ads_->AdEnded();
      ads_->loadInterstitialAd();
    }
  }

 private:
  platform::Ref<MediationAds> ads_;
};

// Keeps the two banner flags in step with the service: hasLoadBanner is set by a load,
// hasShowBanner by an impression and cleared by the close button. Banners neither pause nor mute
// the game.
class MediationAds::BannerCallback final : public platform::BannerListener {
 public:
  explicit BannerCallback(platform::Ref<MediationAds> ads) : ads_(ads) {}
  // hasLoadBanner must be set before showBannerAd runs; otherwise that method would take its load
  // branch and ask for another banner instead of showing this one.
  void OnBannerLoaded(const std::string& placement) override {
    Log::Debug("ads: banner loaded ", placement);
    if (!ads_) return;
    ads_->hasLoadBanner = true;
    ads_->showBannerAd();
  }
  void OnBannerLoadFailed(const std::string& placement, const AdError& error) override {
    Log::Debug("ads: banner load failed ", placement, " ", Describe(error));
  }
  void OnBannerImpression(const std::string& placement, const AdInfo&) override {
    Log::Debug("ads: banner impression ", placement);
    if (ads_) ads_->hasShowBanner = true;
  }
  void OnBannerClicked(const std::string& placement, const AdInfo&) override {
    Log::Debug("ads: banner clicked ", placement);
  }
  void OnBannerAutoRefreshed(const std::string& placement, const AdInfo&) override {
    Log::Debug("ads: banner refreshed ", placement);
  }
  void OnBannerAutoRefreshFailed(const std::string& placement, const AdError& error) override {
    Log::Debug("ads: banner refresh failed ", placement, " ", Describe(error));
  }
  void OnBannerClosed(const std::string& placement) override {
    Log::Debug("ads: banner closed ", placement);
  }
  void OnBannerCloseButtonTapped(const std::string& placement, const AdInfo&) override {
    Log::Debug("ads: banner close tapped ", placement);
    if (ads_) ads_->hasShowBanner = false;
  }

 private:
  platform::Ref<MediationAds> ads_;
};

void MediationAds::Awake() {
  Instance = platform::Ref<MediationAds>(this);
  // Asked for a root object alone; an object with a parent is left to whatever becomes of that
  // parent.
  if (!gameObject().parent()) scene().DontDestroyOnLoad(gameObject());
  // Stands in when there are no deployment settings. It has to live as long as the settings
  // reference below, which may be bound to it.
  platform::Settings defaults;
  const auto* deployment = engine().GetSubsystem<platform::DeploymentSettings>();
  const platform::Settings& settings = deployment ? deployment->settings() : defaults;
  appId = settings.adsAppId;
  appKey_ = settings.adsAppKey;
  mPlacementId_rewardvideo_all = settings.adsRewardedVideoPlacementId;
  mPlacementId_interstitial_all = settings.adsInterstitialPlacementId;
  mPlacementId_native_all = settings.adsBannerPlacementId;
}

void MediationAds::Start() {
  platform::AdService* service = Service();
  if (!service) {
    Log::Warning("ads: no ad service; no ad will be shown");
    return;
  }
  // Read in Start, not Awake, because ChannelManager registers itself and picks its channel in its
  // own Awake. Without a ChannelManager the service is told Test.
  const ChannelManager* channel = ChannelManager::Instance.get();
  service->SetChannel(ChannelManager::ChannelName(channel ? channel->channel : Channel::Test));
  service->SetSubChannel(kSubChannel);
  service->SetDebugLog(false);
  platform::Ref<MediationAds> self(this);
  service->RequestUserLocation(std::make_shared<GetLocationListener>(self));
  service->Initialize(appId, appKey_, std::make_shared<InitListener>(self));
}

void MediationAds::Fields(platform::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("isShowBanner", isShowBanner);
}

// Looked up on each use and null when the engine has no mediation service, so callers check the
// result before using it.
platform::AdService* MediationAds::Service() const {
  return engine().GetSubsystem<platform::AdMediation>();
}

void MediationAds::loadRewardVideo() {
  platform::AdService* service = Service();
  if (!service) return;
  // Registered once, ahead of the first load, so that load's result already has a receiver; later
  // loads reuse the same listener.
  if (!rewardVideoCallback) {
    rewardVideoCallback =
        std::make_shared<RewardedVideoCallback>(platform::Ref<MediationAds>(this));
    service->SetRewardedVideoListener(rewardVideoCallback);
    Log::Debug("ads: rewarded video listener registered");
  }
  platform::AdExtras extras;
#ifndef NDEBUG
  // Test users only outside release builds.
  extras = {{"UserId", "test_user_id"}, {"UserExtraData", "test_user_extra_data"}};
#endif
  service->LoadRewardedVideo(mPlacementId_rewardvideo_all, extras);
}

// True does not promise a new show: it is also returned while another ad holds the pause. On
// false, a video that loads later is not shown by itself; the caller has to ask again.
bool MediationAds::showRewardVideo() {
  platform::AdService* service = Service();
  if (!service) return false;
  if (pausedForAd_) {
    // One full-screen ad at a time; a second show would fail and lift this one's pause.
    Log::Debug("ads: rewarded video not shown, an ad is on screen");
    return true;
  }
  // The service is asked directly; rewardAdsReady feeds the label and plays no part in this
  // choice.
  if (service->IsRewardedVideoReady(mPlacementId_rewardvideo_all)) {
    Log::Debug("ads: showing rewarded video ", mPlacementId_rewardvideo_all);
    service->ShowRewardedVideo(mPlacementId_rewardvideo_all);
    return true;
  }
  loadRewardVideo();
  return false;
}

void MediationAds::loadInterstitialAd() {
  platform::AdService* service = Service();
  if (!service) return;
  if (!videoCallback) {
    videoCallback = std::make_shared<InterstitalCallback>(platform::Ref<MediationAds>(this));
    service->SetInterstitialListener(videoCallback);
  }
  service->LoadInterstitial(mPlacementId_interstitial_all);
}

// Returns nothing, so a caller cannot tell a show from a skipped one. While an ad holds the pause
// the request is dropped without a load.
void MediationAds::showInterstitialAd() {
  platform::AdService* service = Service();
  if (!service || pausedForAd_) return;
  if (service->IsInterstitialReady(mPlacementId_interstitial_all)) {
    service->ShowInterstitial(mPlacementId_interstitial_all);
  } else {
    loadInterstitialAd();
  }
}

void MediationAds::loadBannerAd() {
  platform::AdService* service = Service();
  if (!isShowBanner || !service) return;
  if (!bannerCallback) {
    bannerCallback = std::make_shared<BannerCallback>(platform::Ref<MediationAds>(this));
    service->SetBannerListener(bannerCallback);
  }
  // The width is cut to whole pixels. A 1080 by 1920 screen gives "1080x100", adaptive width
  // "1080" and "portrait"; a square screen also counts as portrait, since landscape needs width
  // above height.
  const auto& screen = engine().screen();
  const int width = static_cast<int>(screen.width);
  service->LoadBanner(mPlacementId_native_all,
                      {{platform::kBannerSizeExtra, std::to_string(width) + "x100"},
                       {platform::kBannerAdaptiveWidthExtra, std::to_string(width)},
                       {platform::kBannerAdaptiveOrientationExtra,
                        screen.width > screen.height ? "landscape" : "portrait"}});
}

// With no banner loaded yet this just starts a load, and OnBannerLoaded calls back here to show
// it. hasShowBanner stops a second show once an impression has been reported.
void MediationAds::showBannerAd() {
  platform::AdService* service = Service();
  if (!isShowBanner || hasShowBanner || !service) return;
  if (hasLoadBanner) {
    service->ShowBanner(mPlacementId_native_all, platform::AdBannerPosition::Bottom);
  } else {
    loadBannerAd();
  }
}

// Clearing hasShowBanner lets a later showBannerAd through again.
void MediationAds::removeBannerAd() {
  if (platform::AdService* service = Service()) service->RemoveBanner(mPlacementId_native_all);
  hasShowBanner = false;
}

// hasShowBanner is left as it is, so after an impression showBannerAd still returns early while
// the banner is hidden; reshowBannerAd brings it back.
void MediationAds::hideBannerAd() {
  if (platform::AdService* service = Service()) service->HideBanner(mPlacementId_native_all);
}

void MediationAds::reshowBannerAd() {
  if (platform::AdService* service = Service()) service->ReshowBanner(mPlacementId_native_all);
}

// The flag pairs one GamePause("ads") with one GameResume("ads"), so a repeated start event adds
// no second pause. The same "ads" id in PauseId makes the controller ignore the back key.
void MediationAds::AdStarted() {
  if (!pausedForAd_) {
    pausedForAd_ = true;
    GameControl::GamePause("ads");
  }
  SetVolume(0);
  if (GameControl* control = GameControl::Instance.get()) control->StopAdsCountDown();
}

// May run with no pause set, as when an ad closes without a reported start; then it just puts the
// volume to 1, a fixed level and not a remembered one.
void MediationAds::AdEnded() {
  SetVolume(1);
  if (pausedForAd_) {
    pausedForAd_ = false;
    GameControl::GameResume("ads");
  }
}

void MediationAds::SetVolume(float volume) {
  if (auto* audio = engine().GetSubsystem<platform::AudioSystem>())
    audio->SetListenerVolume(volume);
}

// A stored AddCoin is reported as "AddCoin". Without an AnalyticsManager the report is skipped.
void MediationAds::ReportAdsEnd() {
  if (AnalyticsManager* analytics = AnalyticsManager::Instance.get())
    analytics->PlayAdsEnd(RewardTypeName(rewardType));
}

}  // namespace velloran
