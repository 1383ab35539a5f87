/*
 * Simulates an ad network inside the process: loads succeed or fail by the settings and a seeded
 * random draw, and shows put overlays and banner strips into the scene. The public methods work on
 * one Core, whose mutex guards the slots, listeners and settings shared by callers and the queue's
 * worker. Listener calls go through the timed queue instead of being made inside the requesting
 * call, while scene objects belong to the main thread. An ad needs a finished Initialize, then a
 * load, then a show, and BeginFrame has to keep feeding the queue its time.
 */
#include "platform/services/ads/test_ad_network.h"

#include <atomic>
#include <map>
#include <mutex>
#include <random>
#include <sstream>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/ads/test_ad_banner.h"
#include "platform/services/ads/test_ad_overlay.h"
#include "platform/services/ads/timed_work_queue.h"

namespace platform {

namespace {

constexpr const char* kNetworkName = "Velloran test ads";

// A full-screen ad goes Idle, Loading, Ready, Showing and back to Idle on close. A load without
// fill returns from Loading to Idle, and a forced show failure from Ready to Idle.
enum class Slot { Idle, Loading, Ready, Showing };
// Shown and Hidden can alternate without a new load. Removing the banner or tapping its close
// button leads back to Idle, and only from Idle does LoadBanner start a load.
enum class BannerSlot { Idle, Loading, Loaded, Shown, Hidden };
enum class FullScreen { RewardedVideo, Interstitial };
// One set of events serves both full-screen kinds; Raise turns them into the calls of the matching
// listener. The debug log prints the number, so LoadFailed appears as 1 and reordering the values
// changes the log.
enum class Event { Loaded, LoadFailed, ShowFailed, Started, Ended, Clicked, Closed };

// An empty text passes, so callers check the length as well.
bool IsLowerHex(std::string_view text) {
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// The mediation service's id formats: "a" + 13 hex digits, and 32 hex digits for the key.
std::string CheckCredentials(std::string_view appId, std::string_view appKey) {
  // The length is tested first, which keeps appId[0] from being read on an empty id.
  if (appId.size() != 14 || appId[0] != 'a' || !IsLowerHex(appId.substr(1)))
    return "app id must be the letter a and 13 lower-case hexadecimal digits";
  if (appKey.size() != 32 || !IsLowerHex(appKey))
    return "app key must be 32 lower-case hexadecimal digits";
  // An empty result means the credentials are accepted; Initialize treats other text as the reason
  // for failure.
  return "";
}

const char* Name(FullScreen kind) {
  return kind == FullScreen::RewardedVideo ? "rewarded video" : "interstitial";
}

}  // namespace

// Held by shared_ptr so that hooks living in scene objects can keep weak references and do nothing
// once the network is gone. Jobs on the queue use a plain pointer instead, which holds because the
// queue is a member and stops its worker before the other members are destroyed.
struct TestAdNetwork::Core : std::enable_shared_from_this<Core> {
  // `info` is filled in when a load succeeds, so it describes the current ad only in Ready and
  // Showing.
  struct AdSlot {
    Slot state = Slot::Idle;
    AdInfo info;
  };
  struct Banner {
    BannerSlot state = BannerSlot::Idle;
    AdInfo info;
    AdBannerPosition position = AdBannerPosition::Bottom;
    float heightPixels = 0;  ///< from the size extra; 0 picks the strip's default
  };
  // Only Done lets loads through; in Pending they fail with NotInitialized just as in None or
  // Failed.
  enum class Init { None, Pending, Done, Failed };

  // The constructing thread is recorded as the main thread, so the network has to be created there
  // or OnMainThread will refuse later shows.
  Core(Engine& e, TestAdNetworkConfig c)
      : engine(e), config(c), mainThread(std::this_thread::get_id()), rng(c.seed) {}

  Engine& engine;
  const TestAdNetworkConfig config;
  const std::thread::id mainThread;

  // Shared with the worker, under `mutex`.
  mutable std::mutex mutex;
  std::string channel;
  std::string subChannel;
  bool debug = false;
  AdUserLocation location = AdUserLocation::OutsideEu;
  AdConsentLevel consent = AdConsentLevel::Unknown;
  Init init = Init::None;
  std::shared_ptr<RewardedVideoListener> rewardedListener;
  std::shared_ptr<InterstitialListener> interstitialListener;
  std::shared_ptr<BannerListener> bannerListener;
  std::map<std::string, AdSlot, std::less<>> rewarded;
  std::map<std::string, AdSlot, std::less<>> interstitials;
  std::map<std::string, Banner, std::less<>> banners;
  std::mt19937 rng;
  int adCounter = 0;

  // Main thread only: the objects on screen.
  Ref<GameObject> fullScreenView;
  // An entry can outlive its object, for example after the scene destroyed it, so the Ref is
  // tested before each use.
  std::map<std::string, Ref<GameObject>, std::less<>> bannerViews;

  TimedWorkQueue queue;  // last: its worker stops first, while everything above still exists

  bool OnMainThread(const char* what) const {
    if (std::this_thread::get_id() == mainThread) return true;
    Log::Error("test ads: ", what, " must be called on the main thread; ignored");
    return false;
  }

  template <typename... Args>
  void Debug(const Args&... args) const {
    // The flag is copied under the lock and the logging done outside it. Callers must not hold
    // `mutex`, since a std::mutex cannot be locked twice by the same thread; that is why they
    // unlock before calling this.
    bool on;
    {
      std::lock_guard lock(mutex);
      on = debug;
    }
    if (on) Log::Debug("test ads: ", args...);
  }

  // Delays count from the queue's own time, which BeginFrame sets from the engine clock; 0 still
  // goes through the queue and does not call `fn` here.
  void After(double seconds, std::function<void()> fn) {
    queue.Post(queue.now() + seconds, std::move(fn));
  }

  // Portable across standard libraries, unlike the distributions: 24 random bits in [0, 1).
  bool DrawFill() {
    // A raw draw of 0x80000000 shifts to 8388608 and gives 0.5, which fills at a rate of 0.6 but
    // not at 0.5. A rate of 1 always fills because u stays below 1, and a rate of 0 never does.
    // The caller holds `mutex`, which guards `rng`.
    const double u = static_cast<double>(rng() >> 8) / 16777216.0;
    return u < config.fillRate;
  }

  // The counter is raised before use, so the first filled ad is "test-1". It is shared by all ad
  // kinds, and the caller must hold `mutex`.
  AdInfo NewInfo(const std::string& placementId) {
    return {placementId, kNetworkName, "test-" + std::to_string(++adCounter)};
  }

  // The two kinds have separate maps, so the same placement id can hold a rewarded video and an
  // interstitial at once. The caller holds `mutex` while using the result.
  std::map<std::string, AdSlot, std::less<>>& Slots(FullScreen kind) {
    return kind == FullScreen::RewardedVideo ? rewarded : interstitials;
  }

  // A closed overlay is only queued for destruction; it no longer counts.
  bool FullScreenShowing() const { return fullScreenView && !fullScreenView->destroyQueued(); }

  /// Worker thread: calls the listener of `kind` for one event.
  void Raise(FullScreen kind, Event event, const std::string& placement, const AdInfo& info,
             const AdError& error, bool earned) {
    Debug(Name(kind), " ", placement, ": event ", static_cast<int>(event),
          event == Event::LoadFailed || event == Event::ShowFailed
              ? " (" + std::string(ToString(error.code)) + ": " + error.message + ")"
              : std::string(),
          event == Event::Closed ? (earned ? ", reward earned" : ", no reward") : "");
    if (kind == FullScreen::RewardedVideo) {
      std::shared_ptr<RewardedVideoListener> l;
      {
        // The listener is copied out and called without the lock, so it may call back into the
        // network without deadlock. The copy also keeps it alive if another thread replaces it
        // during the call.
        std::lock_guard lock(mutex);
        l = rewardedListener;
      }
      if (!l) return;
      switch (event) {
        case Event::Loaded:
          return l->OnRewardedVideoLoaded(placement);
        case Event::LoadFailed:
          return l->OnRewardedVideoLoadFailed(placement, error);
        case Event::ShowFailed:
          return l->OnRewardedVideoPlaybackFailed(placement, error);
        case Event::Started:
          return l->OnRewardedVideoPlaybackStarted(placement, info);
        case Event::Ended:
          // The reward comes with the end of the countdown, after the ended event and before any
          // close. With duplicateReward it is raised twice, which lets a game check that it grants
          // the reward once.
          l->OnRewardedVideoPlaybackEnded(placement, info);
          l->OnRewardedVideoReward(placement, info);
          if (config.duplicateReward) l->OnRewardedVideoReward(placement, info);
          return;
        case Event::Clicked:
          return l->OnRewardedVideoClicked(placement, info);
        case Event::Closed:
          return l->OnRewardedVideoClosed(placement, earned, info);
      }
    } else {
      std::shared_ptr<InterstitialListener> l;
      {
        std::lock_guard lock(mutex);
        l = interstitialListener;
      }
      if (!l) return;
      switch (event) {
        case Event::Loaded:
          return l->OnInterstitialLoaded(placement);
        case Event::LoadFailed:
          return l->OnInterstitialLoadFailed(placement, error);
        case Event::ShowFailed:
          return l->OnInterstitialShowFailed(placement, error);
        case Event::Started:
          // Interstitials have no separate event for the video, so one Started makes both calls,
          // shown first.
          l->OnInterstitialShown(placement, info);
          return l->OnInterstitialVideoStarted(placement, info);
        case Event::Ended:
          return l->OnInterstitialVideoEnded(placement, info);
        case Event::Clicked:
          return l->OnInterstitialClicked(placement, info);
        case Event::Closed:
          return l->OnInterstitialClosed(placement, info);
      }
    }
  }

  // Queues one event with its own copies of the values, so the caller's strings may go away before
  // the worker runs it.
  void Post(double delay, FullScreen kind, Event event, std::string placement, AdInfo info = {},
            AdError error = {}, bool earned = false) {
    After(delay, [this, kind, event, placement = std::move(placement), info = std::move(info),
                  error = std::move(error),
                  earned] { Raise(kind, event, placement, info, error, earned); });
  }

  // Starts a load or answers at once with a queued failure. Every path releases `mutex` before it
  // logs or posts, as Debug takes the same mutex.
  void Load(FullScreen kind, const std::string& placement) {
    std::unique_lock lock(mutex);
    if (placement.empty()) {
      lock.unlock();
      Log::Warning("test ads: ", Name(kind), " load without a placement id");
      Post(0, kind, Event::LoadFailed, placement, {},
           {AdErrorCode::InvalidArgument, "empty placement id"});
      return;
    }
    if (init != Init::Done) {
      lock.unlock();
      Post(0, kind, Event::LoadFailed, placement, {},
           {AdErrorCode::NotInitialized, "the ad service is not initialised"});
      return;
    }
    // An unknown placement gets a new Idle slot here, so ids need no registration beforehand.
    AdSlot& slot = Slots(kind)[placement];
    if (slot.state == Slot::Loading || slot.state == Slot::Showing) {
      lock.unlock();
      Debug(Name(kind), " ", placement, ": load ignored, one is already under way");
      return;
    }
    // The ad already held is announced again after the usual latency; no new draw is made and its
    // adId stays the same.
    if (slot.state == Slot::Ready) {
      lock.unlock();
      Post(config.loadLatencySeconds, kind, Event::Loaded, placement);
      return;
    }
    slot.state = Slot::Loading;
    // The outcome is drawn when the load is requested, not when it completes, so a given seed and
    // order of loads give the same results whatever the latency. A forced failure skips the draw
    // and leaves the random sequence where it was.
    const bool fill = !config.failLoad && DrawFill();
    const AdError error =
        config.failLoad ? AdError{AdErrorCode::ForcedFailure, "load failure forced by settings"}
                        : AdError{AdErrorCode::NoFill, "no ad to serve"};
    lock.unlock();
    After(config.loadLatencySeconds, [this, kind, placement, fill, error] {
      {
        std::lock_guard guard(mutex);
        AdSlot& s = Slots(kind)[placement];
        if (s.state != Slot::Loading) return;
        s.state = fill ? Slot::Ready : Slot::Idle;
        if (fill) s.info = NewInfo(placement);
      }
      // Raised after the guard's scope has ended, because Raise locks `mutex` itself. The slot is
      // already updated, so a listener that asks for readiness inside the loaded event gets true.
      Raise(kind, fill ? Event::Loaded : Event::LoadFailed, placement, {}, error, false);
    });
  }

  // Looks up without inserting, so asking about an unknown placement gives false and creates no
  // slot.
  bool Ready(FullScreen kind, std::string_view placement) const {
    std::lock_guard lock(mutex);
    const auto& slots = kind == FullScreen::RewardedVideo ? rewarded : interstitials;
    auto it = slots.find(placement);
    return it != slots.end() && it->second.state == Slot::Ready;
  }

  // Checks in order: another full-screen view on screen, no ready ad, then a forced failure. Only
  // the last uses up the ad; after AlreadyShowing a Ready ad can still be shown later.
  void Show(FullScreen kind, const std::string& placement) {
    if (!OnMainThread("show")) return;
    std::unique_lock lock(mutex);
    auto it = Slots(kind).find(placement);
    AdError error;
    if (FullScreenShowing()) {
      error = {AdErrorCode::AlreadyShowing, "another full-screen ad is on screen"};
    } else if (it == Slots(kind).end() || it->second.state != Slot::Ready) {
      error = {AdErrorCode::NotReady, "nothing loaded for this placement"};
    } else if (config.failShow) {
      it->second.state = Slot::Idle;  // the failed ad is used up, as on real networks
      error = {AdErrorCode::ForcedFailure, "show failure forced by settings"};
    }
    // A non-empty message is the sign of failure, so each error set above needs a text.
    if (!error.message.empty()) {
      lock.unlock();
      Post(0, kind, Event::ShowFailed, placement, {}, error);
      return;
    }
    // The slot is marked before the lock is released, so a load from another thread is ignored
    // while the overlay is being built.
    it->second.state = Slot::Showing;
    const AdInfo info = it->second.info;
    lock.unlock();

    std::weak_ptr<Core> weak = weak_from_this();
    // Set once a forced mid-play failure has been raised: the overlay then goes without a close.
    auto failed = std::make_shared<std::atomic<bool>>(false);
    TestAdOverlay::Hooks hooks;
    hooks.onCountdownEnd = [weak, kind, placement, info] {
      if (auto core = weak.lock()) core->Post(0, kind, Event::Ended, placement, info);
    };
    hooks.onClick = [weak, kind, placement, info] {
      if (auto core = weak.lock()) core->Post(0, kind, Event::Clicked, placement, info);
    };
    hooks.onClose = [weak, kind, placement, info, failed](bool earned) {
      auto core = weak.lock();
      if (!core) return;
      {
        // The slot is freed before the close event is queued, so a listener can load the next ad
        // for this placement straight from its close callback.
        std::lock_guard guard(core->mutex);
        core->Slots(kind)[placement].state = Slot::Idle;
      }
      // After a forced playback failure the listener has been told of the failure instead, so no
      // close event follows it.
      if (!*failed) core->Post(0, kind, Event::Closed, placement, info, {}, earned);
    };
    const auto overlayKind = kind == FullScreen::RewardedVideo ? TestAdOverlay::Kind::RewardedVideo
                                                               : TestAdOverlay::Kind::Interstitial;
    GameObject& view = TestAdOverlay::Create(engine.scene(), overlayKind,
                                             static_cast<float>(config.videoSeconds), hooks);
    fullScreenView = Ref<GameObject>(view);
    Post(0, kind, Event::Started, placement, info);
    // With videoSeconds 30 the failure comes 15 seconds after the show. The flag is set before the
    // event is raised, so a close that happens in between is not reported as well.
    if (config.failAfterStart) {
      // Halfway through: the failure event, then the overlay goes on the main thread, after the
      // event has been handed over there.
      After(config.videoSeconds / 2, [this, weak, kind, placement, failed] {
        *failed = true;
        Raise(kind, Event::ShowFailed, placement, {},
              {AdErrorCode::ForcedFailure, "playback failure forced by settings"}, false);
        // This runs on the worker, but the scene may be changed only on the main thread. The weak
        // reference covers a network destroyed before the posted job runs.
        engine.PostToMainThread([weak] {
          auto core = weak.lock();
          if (core && core->fullScreenView)
            core->engine.scene().Destroy(core->fullScreenView.get());
        });
      });
    }
  }

  // Banners.

  template <typename Fn>
  void RaiseBanner(double delay, Fn fn) {
    After(delay, [this, fn = std::move(fn)] {
      std::shared_ptr<BannerListener> l;
      {
        // The listener is looked up at delivery, not when the event is queued, so a banner event
        // goes to whichever listener is set by then, or to none.
        std::lock_guard lock(mutex);
        l = bannerListener;
      }
      if (l) fn(*l);
    });
  }

  // Main thread only, and called without `mutex`. The hooks copy the ad's info, so a tap reports
  // the ad this strip was built for.
  void PutBannerOnScreen(const std::string& placement, Banner& banner) {
    std::weak_ptr<Core> weak = weak_from_this();
    const AdInfo info = banner.info;
    TestAdBanner::Hooks hooks;
    hooks.onClick = [weak, placement, info] {
      if (auto core = weak.lock())
        core->RaiseBanner(
            0, [placement, info](BannerListener& l) { l.OnBannerClicked(placement, info); });
    };
    hooks.onCloseTapped = [weak, placement, info] {
      auto core = weak.lock();
      if (!core) return;
      // The viewer dismissed it: the strip goes and the next show needs a new load.
      if (auto it = core->bannerViews.find(placement); it != core->bannerViews.end()) {
        if (it->second) core->engine.scene().Destroy(it->second.get());
        core->bannerViews.erase(it);
      }
      {
        // The lock covers only the state change; the view above is main-thread data, and
        // RaiseBanner below needs no lock from its caller.
        std::lock_guard guard(core->mutex);
        core->banners[placement].state = BannerSlot::Idle;
      }
      core->RaiseBanner(0, [placement, info](BannerListener& l) {
        l.OnBannerCloseButtonTapped(placement, info);
      });
    };
    GameObject& view =
        TestAdBanner::Create(engine.scene(), banner.position, banner.heightPixels, hooks);
    bannerViews[placement] = Ref<GameObject>(view);
  }

  // Does nothing when the placement has no view or its object is already gone.
  void SetBannerViewActive(const std::string& placement, bool active) {
    if (auto it = bannerViews.find(placement); it != bannerViews.end() && it->second)
      it->second->SetActive(active);
  }
};

TestAdNetwork::TestAdNetwork(Engine& engine, TestAdNetworkConfig config)
    : core_(std::make_shared<Core>(engine, config)) {}

// Runs where scene objects may be destroyed, so on the main thread. Taps on a view that lingers
// until its destruction find the weak reference empty.
TestAdNetwork::~TestAdNetwork() {
  // Whatever is still on screen belongs to a network that is going away.
  if (core_->fullScreenView) core_->engine.scene().Destroy(core_->fullScreenView.get());
  for (auto& [placement, view] : core_->bannerViews) {
    if (view) core_->engine.scene().Destroy(view.get());
  }
}

// Call once per frame: this gives the queue real time since startup, the scale in which the delays
// of After are counted.
void TestAdNetwork::BeginFrame() {
  core_->queue.AdvanceTo(core_->engine.clock().realtimeSinceStartup);
}

void TestAdNetwork::SetChannel(std::string channel) {
  std::lock_guard lock(core_->mutex);
  core_->channel = std::move(channel);
}

void TestAdNetwork::SetSubChannel(std::string subChannel) {
  std::lock_guard lock(core_->mutex);
  core_->subChannel = std::move(subChannel);
}

void TestAdNetwork::SetDebugLog(bool enabled) {
  std::lock_guard lock(core_->mutex);
  core_->debug = enabled;
}

std::string TestAdNetwork::channel() const {
  std::lock_guard lock(core_->mutex);
  return core_->channel;
}

std::string TestAdNetwork::subChannel() const {
  std::lock_guard lock(core_->mutex);
  return core_->subChannel;
}

bool TestAdNetwork::debugLog() const {
  std::lock_guard lock(core_->mutex);
  return core_->debug;
}

void TestAdNetwork::SetUserLocation(AdUserLocation location) {
  std::lock_guard lock(core_->mutex);
  core_->location = location;
}

// Answers on the worker after the load latency with the location held at that moment, so a
// SetUserLocation made while waiting is the one reported.
void TestAdNetwork::RequestUserLocation(std::shared_ptr<AdLocationListener> listener) {
  if (!listener) return;
  Core* c = core_.get();
  c->After(c->config.loadLatencySeconds, [c, listener] {
    AdUserLocation location;
    {
      std::lock_guard lock(c->mutex);
      location = c->location;
    }
    listener->OnUserLocation(location);
  });
}

// Decides the outcome at once but applies and reports it after the load latency. Loads made before
// then fail with NotInitialized, so callers should wait for the listener.
void TestAdNetwork::Initialize(std::string appId, std::string appKey,
                               std::shared_ptr<AdInitListener> listener) {
  Core* c = core_.get();
  std::string why = CheckCredentials(appId, appKey);
  if (why.empty() && c->config.failInitialization)
    why = "initialisation failure forced by settings";
  if (!why.empty()) Log::Warning("test ads: initialisation will fail: ", why);
  {
    std::lock_guard lock(c->mutex);
    // Done is never taken back: a second call with bad credentials reports failure to its
    // listener, yet loads go on working. After Failed a new call can still succeed.
    if (c->init != Core::Init::Done) c->init = Core::Init::Pending;
  }
  c->After(c->config.loadLatencySeconds, [c, listener, why] {
    {
      std::lock_guard lock(c->mutex);
      if (c->init != Core::Init::Done)
        c->init = why.empty() ? Core::Init::Done : Core::Init::Failed;
    }
    c->Debug("initialisation ", why.empty() ? "succeeded" : "failed: " + why);
    if (!listener) return;
    if (why.empty()) {
      listener->OnInitSucceeded();
    } else {
      listener->OnInitFailed(why);
    }
  });
}

AdConsentLevel TestAdNetwork::GetConsentLevel() const {
  std::lock_guard lock(core_->mutex);
  return core_->consent;
}

void TestAdNetwork::SetConsentLevel(AdConsentLevel level) {
  std::lock_guard lock(core_->mutex);
  core_->consent = level;
}

// The dialog takes the same place as a full-screen ad, so while it is up Show fails with
// AlreadyShowing, and an ad on screen keeps the dialog from opening.
void TestAdNetwork::ShowConsentDialog() {
  Core* c = core_.get();
  if (!c->OnMainThread("ShowConsentDialog")) return;
  if (c->FullScreenShowing()) {
    Log::Warning("test ads: consent dialog not shown, a full-screen ad is on screen");
    return;
  }
  std::weak_ptr<Core> weak = core_;
  TestAdOverlay::Hooks hooks;
  // The level stays as it was until the viewer answers; opening the dialog alone changes nothing.
  hooks.onConsent = [weak](bool allowed) {
    if (auto core = weak.lock()) {
      std::lock_guard lock(core->mutex);
      core->consent = allowed ? AdConsentLevel::Personalized : AdConsentLevel::Nonpersonalized;
    }
  };
  GameObject& view =
      TestAdOverlay::Create(c->engine.scene(), TestAdOverlay::Kind::Consent, 0, hooks);
  c->fullScreenView = Ref<GameObject>(view);
}

void TestAdNetwork::SetRewardedVideoListener(std::shared_ptr<RewardedVideoListener> listener) {
  std::lock_guard lock(core_->mutex);
  core_->rewardedListener = std::move(listener);
}

// The extras are ignored here; only banner loads read them.
void TestAdNetwork::LoadRewardedVideo(const std::string& placementId, const AdExtras&) {
  core_->Load(FullScreen::RewardedVideo, placementId);
}

bool TestAdNetwork::IsRewardedVideoReady(std::string_view placementId) const {
  return core_->Ready(FullScreen::RewardedVideo, placementId);
}

void TestAdNetwork::ShowRewardedVideo(const std::string& placementId) {
  core_->Show(FullScreen::RewardedVideo, placementId);
}

void TestAdNetwork::SetInterstitialListener(std::shared_ptr<InterstitialListener> listener) {
  std::lock_guard lock(core_->mutex);
  core_->interstitialListener = std::move(listener);
}

void TestAdNetwork::LoadInterstitial(const std::string& placementId, const AdExtras&) {
  core_->Load(FullScreen::Interstitial, placementId);
}

bool TestAdNetwork::IsInterstitialReady(std::string_view placementId) const {
  return core_->Ready(FullScreen::Interstitial, placementId);
}

void TestAdNetwork::ShowInterstitial(const std::string& placementId) {
  core_->Show(FullScreen::Interstitial, placementId);
}

// Reads the view without a lock, so call it on the main thread. It is also true while the consent
// dialog is up.
bool TestAdNetwork::isShowingFullScreen() const {
  return core_->FullScreenShowing();
}

std::thread::id TestAdNetwork::callbackThreadId() const {
  return core_->queue.workerId();
}

void TestAdNetwork::SetBannerListener(std::shared_ptr<BannerListener> listener) {
  std::lock_guard lock(core_->mutex);
  core_->bannerListener = std::move(listener);
}

// Reads the size before taking the lock, then follows the same pattern as the full-screen loads.
// Failures over the id or initialisation are queued to the listener, while a malformed size only
// falls back to the default height.
void TestAdNetwork::LoadBanner(const std::string& placementId, const AdExtras& extras) {
  Core* c = core_.get();
  float height = 0;
  if (auto it = extras.find(kBannerSizeExtra); it != extras.end()) {
    int w = 0, h = 0;
    char x = 0;
    std::istringstream in(it->second);
    // "320x50" gives w 320, x 'x' and h 50, so the height becomes 50; the width is only checked.
    // "320X50" and "0x50" are refused, while text after the height is not looked at.
    if (in >> w >> x >> h && x == 'x' && w > 0 && h > 0) {
      height = static_cast<float>(h);
    } else {
      Log::Warning("test ads: banner size extra '", it->second,
                   "' is not WIDTHxHEIGHT in pixels; using the default height");
    }
  }
  std::unique_lock lock(c->mutex);
  AdError error;
  if (placementId.empty()) {
    error = {AdErrorCode::InvalidArgument, "empty placement id"};
  } else if (c->init != Core::Init::Done) {
    error = {AdErrorCode::NotInitialized, "the ad service is not initialised"};
  }
  if (!error.message.empty()) {
    lock.unlock();
    c->RaiseBanner(
        0, [placementId, error](BannerListener& l) { l.OnBannerLoadFailed(placementId, error); });
    return;
  }
  Core::Banner& banner = c->banners[placementId];
  // Unlike a full-screen load, a repeat on a loaded banner raises no second loaded event. A shown
  // or hidden banner has to be removed before its placement can load again.
  if (banner.state != BannerSlot::Idle) {
    lock.unlock();
    c->Debug("banner ", placementId, ": load ignored, one is loading or loaded");
    return;
  }
  banner.state = BannerSlot::Loading;
  banner.heightPixels = height;
  const bool fill = !c->config.failLoad && c->DrawFill();
  error = c->config.failLoad
              ? AdError{AdErrorCode::ForcedFailure, "load failure forced by settings"}
              : AdError{AdErrorCode::NoFill, "no ad to serve"};
  lock.unlock();
  c->After(c->config.loadLatencySeconds, [c, placementId, fill, error] {
    std::shared_ptr<BannerListener> l;
    {
      std::lock_guard guard(c->mutex);
      Core::Banner& b = c->banners[placementId];
      if (b.state != BannerSlot::Loading) return;
      b.state = fill ? BannerSlot::Loaded : BannerSlot::Idle;
      if (fill) b.info = c->NewInfo(placementId);
      l = c->bannerListener;
    }
    c->Debug("banner ", placementId, fill ? ": loaded" : ": load failed: " + error.message);
    if (!l) return;
    if (fill) {
      l->OnBannerLoaded(placementId);
    } else {
      l->OnBannerLoadFailed(placementId, error);
    }
  });
}

// Works from Loaded, Shown or Hidden, so it can also move a banner to the other edge. An unloaded
// banner gives only a warning in the log, with no event to the listener.
void TestAdNetwork::ShowBanner(const std::string& placementId, AdBannerPosition position) {
  Core* c = core_.get();
  if (!c->OnMainThread("ShowBanner")) return;
  std::unique_lock lock(c->mutex);
  auto it = c->banners.find(placementId);
  if (it == c->banners.end() || it->second.state == BannerSlot::Idle ||
      it->second.state == BannerSlot::Loading) {
    lock.unlock();
    Log::Warning("test ads: banner ", placementId, " cannot be shown, none is loaded");
    return;
  }
  Core::Banner& banner = it->second;
  // Already where it was asked to be: no rebuild and no second impression. A hidden banner does
  // not match and is built anew, even at the same edge.
  if (banner.state == BannerSlot::Shown && banner.position == position) return;
  banner.state = BannerSlot::Shown;
  banner.position = position;
  const AdInfo info = banner.info;
  // The copy lets the strip be built after the lock is released.
  Core::Banner copy = banner;
  lock.unlock();
  if (auto view = c->bannerViews.find(placementId); view != c->bannerViews.end()) {
    // Destroyed at once, not queued, so the old strip is gone before its replacement is created.
    if (view->second) c->engine.scene().DestroyImmediate(*view->second);
    c->bannerViews.erase(view);
  }
  c->PutBannerOnScreen(placementId, copy);
  c->RaiseBanner(
      0, [placementId, info](BannerListener& l) { l.OnBannerImpression(placementId, info); });
}

// Brings back the strip that HideBanner switched off, at its old edge, and counts as a new
// impression.
void TestAdNetwork::ReshowBanner(const std::string& placementId) {
  Core* c = core_.get();
  if (!c->OnMainThread("ReshowBanner")) return;
  std::unique_lock lock(c->mutex);
  auto it = c->banners.find(placementId);
  if (it == c->banners.end() || it->second.state != BannerSlot::Hidden) {
    lock.unlock();
    c->Debug("banner ", placementId, ": re-show ignored, it is not hidden");
    return;
  }
  it->second.state = BannerSlot::Shown;
  const AdInfo info = it->second.info;
  lock.unlock();
  c->SetBannerViewActive(placementId, true);
  c->RaiseBanner(
      0, [placementId, info](BannerListener& l) { l.OnBannerImpression(placementId, info); });
}

// Keeps the view and the ad for ReshowBanner; no listener event is raised, and a banner that is
// not shown is left alone.
void TestAdNetwork::HideBanner(const std::string& placementId) {
  Core* c = core_.get();
  if (!c->OnMainThread("HideBanner")) return;
  {
    std::lock_guard lock(c->mutex);
    auto it = c->banners.find(placementId);
    if (it == c->banners.end() || it->second.state != BannerSlot::Shown) return;
    it->second.state = BannerSlot::Hidden;
  }
  c->SetBannerViewActive(placementId, false);
}

// Gives up the ad, so the next show needs a new load. A load still under way is not cancelled: the
// call returns without an event and the load completes as usual.
void TestAdNetwork::RemoveBanner(const std::string& placementId) {
  Core* c = core_.get();
  if (!c->OnMainThread("RemoveBanner")) return;
  {
    std::lock_guard lock(c->mutex);
    auto it = c->banners.find(placementId);
    if (it == c->banners.end() || it->second.state == BannerSlot::Idle ||
        it->second.state == BannerSlot::Loading)
      return;
    it->second.state = BannerSlot::Idle;
  }
  if (auto view = c->bannerViews.find(placementId); view != c->bannerViews.end()) {
    if (view->second) c->engine.scene().Destroy(view->second.get());
    c->bannerViews.erase(view);
  }
  c->RaiseBanner(0, [placementId](BannerListener& l) { l.OnBannerClosed(placementId); });
}

// Goes by the recorded state, not the scene object, so a hidden banner gives false and an unknown
// placement does too.
bool TestAdNetwork::isBannerVisible(std::string_view placementId) const {
  std::lock_guard lock(core_->mutex);
  auto it = core_->banners.find(placementId);
  return it != core_->banners.end() && it->second.state == BannerSlot::Shown;
}

}  // namespace platform
