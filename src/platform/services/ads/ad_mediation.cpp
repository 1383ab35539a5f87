/*
 * Passes ad operations to the wrapped network and brings its callbacks back to the main thread.
 * Calls go straight down on the caller's thread; a listener is first wrapped in a relay, and that
 * relay is what the network receives and calls. The relay queues each event on the engine, and
 * BeginFrame drains that queue after giving the network its own turn. The remaining frame hooks
 * just pass through when the network is also a Subsystem.
 */
#include "platform/services/ads/ad_mediation.h"

#include "platform/core/engine.h"
#include "platform/services/ads/test_ad_network.h"
#include "platform/services/settings.h"

namespace platform {

namespace {

// Each relay stands in for one of the game's listeners at the network: it copies the arguments
// and posts the call to the main thread. Posting keeps the network's order of events.
class Relay {
 protected:
  explicit Relay(Engine& engine) : engine_(engine) {}
  // Runs on whichever thread raised the event, so it touches nothing but the engine's queue. The
  // closure must own all it needs, because it runs after the network's call has returned.
  template <typename Fn>
  void Post(Fn fn) {
    engine_.PostToMainThread(std::move(fn));
  }

 private:
  // Held by reference, so the engine must outlive any relay the network may still call.
  Engine& engine_;
};

// Relay is a private base: the network sees only a RewardedVideoListener, and Post stays an inner
// detail.
class RewardedRelay final : public RewardedVideoListener, Relay {
 public:
  RewardedRelay(Engine& e, std::shared_ptr<RewardedVideoListener> t) : Relay(e), t_(std::move(t)) {}
  void OnRewardedVideoLoaded(const std::string& p) override {
    // Copying the shared_ptr into the closure, rather than capturing this, keeps the game's
    // listener alive until the call has run, even if the network has dropped the relay by then.
    // The string is copied too, since p refers to the caller's text.
    Post([t = t_, p] { t->OnRewardedVideoLoaded(p); });
  }
  void OnRewardedVideoLoadFailed(const std::string& p, const AdError& e) override {
    Post([t = t_, p, e] { t->OnRewardedVideoLoadFailed(p, e); });
  }
  void OnRewardedVideoPlaybackStarted(const std::string& p, const AdInfo& i) override {
    Post([t = t_, p, i] { t->OnRewardedVideoPlaybackStarted(p, i); });
  }
  void OnRewardedVideoPlaybackEnded(const std::string& p, const AdInfo& i) override {
    Post([t = t_, p, i] { t->OnRewardedVideoPlaybackEnded(p, i); });
  }
  void OnRewardedVideoPlaybackFailed(const std::string& p, const AdError& e) override {
    Post([t = t_, p, e] { t->OnRewardedVideoPlaybackFailed(p, e); });
  }
  void OnRewardedVideoClosed(const std::string& p, bool earned, const AdInfo& i) override {
    // Closed carries the earned flag while the reward has its own callback below; the relay passes
    // both on independently and does not derive one from the other.
    Post([t = t_, p, earned, i] { t->OnRewardedVideoClosed(p, earned, i); });
  }
  void OnRewardedVideoClicked(const std::string& p, const AdInfo& i) override {
    Post([t = t_, p, i] { t->OnRewardedVideoClicked(p, i); });
  }
  void OnRewardedVideoReward(const std::string& p, const AdInfo& i) override {
    Post([t = t_, p, i] { t->OnRewardedVideoReward(p, i); });
  }

 private:
  // Not null: Wrap makes no relay for an empty listener, so the closures call through it untested.
  std::shared_ptr<RewardedVideoListener> t_;
};

// Same scheme for interstitials: listener and arguments are captured by value, and failures carry
// an AdError where the other events with details carry an AdInfo.
class InterstitialRelay final : public InterstitialListener, Relay {
 public:
  InterstitialRelay(Engine& e, std::shared_ptr<InterstitialListener> t)
      : Relay(e), t_(std::move(t)) {}
  void OnInterstitialLoaded(const std::string& p) override {
    Post([t = t_, p] { t->OnInterstitialLoaded(p); });
  }
  void OnInterstitialLoadFailed(const std::string& p, const AdError& e) override {
    Post([t = t_, p, e] { t->OnInterstitialLoadFailed(p, e); });
  }
  void OnInterstitialShown(const std::string& p, const AdInfo& i) override {
    Post([t = t_, p, i] { t->OnInterstitialShown(p, i); });
  }
  void OnInterstitialShowFailed(const std::string& p, const AdError& e) override {
    Post([t = t_, p, e] { t->OnInterstitialShowFailed(p, e); });
  }
  void OnInterstitialClosed(const std::string& p, const AdInfo& i) override {
    Post([t = t_, p, i] { t->OnInterstitialClosed(p, i); });
  }
  void OnInterstitialClicked(const std::string& p, const AdInfo& i) override {
    Post([t = t_, p, i] { t->OnInterstitialClicked(p, i); });
  }
  void OnInterstitialVideoStarted(const std::string& p, const AdInfo& i) override {
    Post([t = t_, p, i] { t->OnInterstitialVideoStarted(p, i); });
  }
  void OnInterstitialVideoEnded(const std::string& p, const AdInfo& i) override {
    Post([t = t_, p, i] { t->OnInterstitialVideoEnded(p, i); });
  }
  void OnInterstitialVideoFailed(const std::string& p, const AdError& e) override {
    Post([t = t_, p, e] { t->OnInterstitialVideoFailed(p, e); });
  }

 private:
  std::shared_ptr<InterstitialListener> t_;
};

// An auto-refresh has its own pair of events, separate from loaded and load failed, and the game
// receives them as such.
class BannerRelay final : public BannerListener, Relay {
 public:
  BannerRelay(Engine& e, std::shared_ptr<BannerListener> t) : Relay(e), t_(std::move(t)) {}
  void OnBannerLoaded(const std::string& p) override {
    Post([t = t_, p] { t->OnBannerLoaded(p); });
  }
  void OnBannerLoadFailed(const std::string& p, const AdError& e) override {
    Post([t = t_, p, e] { t->OnBannerLoadFailed(p, e); });
  }
  void OnBannerImpression(const std::string& p, const AdInfo& i) override {
    Post([t = t_, p, i] { t->OnBannerImpression(p, i); });
  }
  void OnBannerClicked(const std::string& p, const AdInfo& i) override {
    Post([t = t_, p, i] { t->OnBannerClicked(p, i); });
  }
  void OnBannerAutoRefreshed(const std::string& p, const AdInfo& i) override {
    Post([t = t_, p, i] { t->OnBannerAutoRefreshed(p, i); });
  }
  void OnBannerAutoRefreshFailed(const std::string& p, const AdError& e) override {
    Post([t = t_, p, e] { t->OnBannerAutoRefreshFailed(p, e); });
  }
  void OnBannerClosed(const std::string& p) override {
    Post([t = t_, p] { t->OnBannerClosed(p); });
  }
  void OnBannerCloseButtonTapped(const std::string& p, const AdInfo& i) override {
    Post([t = t_, p, i] { t->OnBannerCloseButtonTapped(p, i); });
  }

 private:
  std::shared_ptr<BannerListener> t_;
};

// Made for a single Initialize call. The closure holds the listener, so the network may let go of
// the relay as soon as it has reported.
class InitRelay final : public AdInitListener, Relay {
 public:
  InitRelay(Engine& e, std::shared_ptr<AdInitListener> t) : Relay(e), t_(std::move(t)) {}
  void OnInitSucceeded() override {
    Post([t = t_] { t->OnInitSucceeded(); });
  }
  void OnInitFailed(const std::string& m) override {
    Post([t = t_, m] { t->OnInitFailed(m); });
  }

 private:
  std::shared_ptr<AdInitListener> t_;
};

class LocationRelay final : public AdLocationListener, Relay {
 public:
  LocationRelay(Engine& e, std::shared_ptr<AdLocationListener> t) : Relay(e), t_(std::move(t)) {}
  void OnUserLocation(AdUserLocation l) override {
    Post([t = t_, l] { t->OnUserLocation(l); });
  }

 private:
  std::shared_ptr<AdLocationListener> t_;
};

// RelayT is named at the call and Listener is deduced from the argument; the new relay converts to
// the interface pointer that the network's setters take.
template <typename RelayT, typename Listener>
std::shared_ptr<Listener> Wrap(Engine& engine, std::shared_ptr<Listener> listener) {
  // An empty listener stays null for the network. A relay around it would call through a null
  // pointer when its queued event ran.
  if (!listener) return nullptr;
  return std::make_shared<RelayT>(engine, std::move(listener));
}

}  // namespace

// Takes ownership of the network, which must not be null because the forwarding methods use it
// unchecked.
AdMediation::AdMediation(Engine& engine, std::unique_ptr<AdService> network)
    : engine_(engine), network_(std::move(network)) {
  // A cross-cast from AdService to an unrelated base: null when the object is not a Subsystem. The
  // pointer does not own; it stays valid because network_ is not replaced after construction.
  networkHooks_ = dynamic_cast<Subsystem*>(network_.get());
}

// Delegates to the constructor above, so the test network's frame hooks are looked up in the same
// way.
AdMediation::AdMediation(Engine& engine, const Settings& settings)
    : AdMediation(engine, std::make_unique<TestAdNetwork>(
                              engine, TestAdNetworkConfig::FromSettings(settings))) {}

AdMediation::~AdMediation() = default;

TestAdNetwork* AdMediation::testNetwork() const {
  return dynamic_cast<TestAdNetwork*>(network_.get());
}

void AdMediation::SetChannel(std::string channel) {
  network_->SetChannel(std::move(channel));
}
void AdMediation::SetSubChannel(std::string subChannel) {
  network_->SetSubChannel(std::move(subChannel));
}
void AdMediation::SetDebugLog(bool enabled) {
  network_->SetDebugLog(enabled);
}
void AdMediation::RequestUserLocation(std::shared_ptr<AdLocationListener> listener) {
  network_->RequestUserLocation(Wrap<LocationRelay>(engine_, std::move(listener)));
}
void AdMediation::Initialize(std::string appId, std::string appKey,
                             std::shared_ptr<AdInitListener> listener) {
  network_->Initialize(std::move(appId), std::move(appKey),
                       Wrap<InitRelay>(engine_, std::move(listener)));
}
AdConsentLevel AdMediation::GetConsentLevel() const {
  return network_->GetConsentLevel();
}
void AdMediation::SetConsentLevel(AdConsentLevel level) {
  network_->SetConsentLevel(level);
}
void AdMediation::ShowConsentDialog() {
  network_->ShowConsentDialog();
}

// Registering again hands the network a new relay. Events the old relay has already queued still
// reach the old listener, because their closures hold it.
void AdMediation::SetRewardedVideoListener(std::shared_ptr<RewardedVideoListener> listener) {
  network_->SetRewardedVideoListener(Wrap<RewardedRelay>(engine_, std::move(listener)));
}
void AdMediation::LoadRewardedVideo(const std::string& placementId, const AdExtras& extras) {
  network_->LoadRewardedVideo(placementId, extras);
}
// Asks the network directly, not through the queue, so the answer can be ahead of callbacks still
// waiting for the next drain.
bool AdMediation::IsRewardedVideoReady(std::string_view placementId) const {
  return network_->IsRewardedVideoReady(placementId);
}
void AdMediation::ShowRewardedVideo(const std::string& placementId) {
  network_->ShowRewardedVideo(placementId);
}

void AdMediation::SetInterstitialListener(std::shared_ptr<InterstitialListener> listener) {
  network_->SetInterstitialListener(Wrap<InterstitialRelay>(engine_, std::move(listener)));
}
void AdMediation::LoadInterstitial(const std::string& placementId, const AdExtras& extras) {
  network_->LoadInterstitial(placementId, extras);
}
bool AdMediation::IsInterstitialReady(std::string_view placementId) const {
  return network_->IsInterstitialReady(placementId);
}
void AdMediation::ShowInterstitial(const std::string& placementId) {
  network_->ShowInterstitial(placementId);
}

void AdMediation::SetBannerListener(std::shared_ptr<BannerListener> listener) {
  network_->SetBannerListener(Wrap<BannerRelay>(engine_, std::move(listener)));
}
void AdMediation::LoadBanner(const std::string& placementId, const AdExtras& extras) {
  network_->LoadBanner(placementId, extras);
}
void AdMediation::ShowBanner(const std::string& placementId, AdBannerPosition position) {
  network_->ShowBanner(placementId, position);
}
void AdMediation::ReshowBanner(const std::string& placementId) {
  network_->ReshowBanner(placementId);
}
void AdMediation::HideBanner(const std::string& placementId) {
  network_->HideBanner(placementId);
}
void AdMediation::RemoveBanner(const std::string& placementId) {
  network_->RemoveBanner(placementId);
}

// The hook comes first so that what it raises is queued before the drain; the other way round it
// would wait for a later one. The queue is the engine's, so tasks posted by other code run here
// too.
void AdMediation::BeginFrame() {
  if (networkHooks_) networkHooks_->BeginFrame();
  engine_.DrainMainThreadQueue();
}
// From here on the hooks only forward, and events raised during them wait for a later drain of the
// queue.
void AdMediation::ProcessInput() {
  if (networkHooks_) networkHooks_->ProcessInput();
}
void AdMediation::FixedStep(float dt) {
  if (networkHooks_) networkHooks_->FixedStep(dt);
}
void AdMediation::AfterUpdate() {
  if (networkHooks_) networkHooks_->AfterUpdate();
}
void AdMediation::Render() {
  if (networkHooks_) networkHooks_->Render();
}
void AdMediation::EndFrame() {
  if (networkHooks_) networkHooks_->EndFrame();
}
void AdMediation::OnContentReplaced() {
  if (networkHooks_) networkHooks_->OnContentReplaced();
}

}  // namespace platform
