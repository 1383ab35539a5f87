/*
 * Turns ad callbacks, which may arrive on different threads, into a list that a test can poll from
 * its own thread. Each listener keeps a reference to one AdEventLog and maps a callback to a
 * single Add call, so listeners of different kinds share one arrival order. Add notes the thread
 * it runs on, which is therefore the thread that delivered the callback. Readers copy the list
 * under the mutex and search the copy. The log must outlive the last callback, because the
 * listeners do not own it.
 */
#pragma once
// Listeners that write every ad event, with the thread it arrived on, into one shared log.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/ads/ad_service.h"

namespace platform::testing {

class AdEventLog {
 public:
  struct Entry {
    std::string event;  ///< "rewarded.loaded", "banner.impression"...
    std::string placement;
    std::thread::id thread;
    // NoFill is also the filler for events that carry no error, so this field means something only
    // for the load and show failures. A "rewarded.closed" entry holds NoFill too.
    AdErrorCode error = AdErrorCode::NoFill;
    bool flag = false;  ///< reward earned (closed), location inside the EU
  };

  // Must be called directly from the callback, since the thread id is read here. The lock covers
  // the whole append, so entries from two threads are stored one after the other.
  void Add(std::string event, std::string placement, AdErrorCode error = AdErrorCode::NoFill,
           bool flag = false) {
    std::lock_guard lock(mutex_);
    entries_.push_back(
        {std::move(event), std::move(placement), std::this_thread::get_id(), error, flag});
  }
  // Returns a copy so that callers can iterate without the lock while other threads go on adding.
  std::vector<Entry> entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
  }
  /// The event names, in arrival order.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (auto& e : entries()) out.push_back(e.event);
    return out;
  }
  // Looks at the whole history since the last Clear, so an event that arrived long ago still
  // counts.
  bool Has(const std::string& event) const {
    for (auto& e : entries()) {
      if (e.event == event) return true;
    }
    return false;
  }
  /// The first entry of `event`.
  std::optional<Entry> Find(const std::string& event) const {
    // The entry is returned by value because the list searched here is a temporary copy. With
    // repeated events the earliest wins: a second "rewarded.loaded" stays hidden until Clear.
    for (auto& e : entries()) {
      if (e.event == event) return e;
    }
    return std::nullopt;
  }
  // Needed before waiting for a repeat of an event, as the older entry would satisfy the wait at
  // once.
  void Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
  }

 private:
  // Mutable so that the const readers can lock it.
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

class LoggingRewardedListener final : public RewardedVideoListener {
 public:
  explicit LoggingRewardedListener(AdEventLog& log) : log_(log) {}
  void OnRewardedVideoLoaded(const std::string& p) override { log_.Add("rewarded.loaded", p); }
  void OnRewardedVideoLoadFailed(const std::string& p, const AdError& e) override {
    log_.Add("rewarded.loadFailed", p, e.code);
  }
  void OnRewardedVideoPlaybackStarted(const std::string& p, const AdInfo&) override {
    log_.Add("rewarded.started", p);
  }
  void OnRewardedVideoPlaybackEnded(const std::string& p, const AdInfo&) override {
    log_.Add("rewarded.ended", p);
  }
  void OnRewardedVideoPlaybackFailed(const std::string& p, const AdError& e) override {
    log_.Add("rewarded.showFailed", p, e.code);
  }
  void OnRewardedVideoClosed(const std::string& p, bool earned, const AdInfo&) override {
    // The error argument is only passed to reach the flag behind it.
    log_.Add("rewarded.closed", p, AdErrorCode::NoFill, earned);
  }
  void OnRewardedVideoClicked(const std::string& p, const AdInfo&) override {
    log_.Add("rewarded.clicked", p);
  }
  void OnRewardedVideoReward(const std::string& p, const AdInfo&) override {
    log_.Add("rewarded.reward", p);
  }

 private:
  AdEventLog& log_;
};

class LoggingInterstitialListener final : public InterstitialListener {
 public:
  explicit LoggingInterstitialListener(AdEventLog& log) : log_(log) {}
  void OnInterstitialLoaded(const std::string& p) override { log_.Add("interstitial.loaded", p); }
  void OnInterstitialLoadFailed(const std::string& p, const AdError& e) override {
    log_.Add("interstitial.loadFailed", p, e.code);
  }
  void OnInterstitialShown(const std::string& p, const AdInfo&) override {
    log_.Add("interstitial.shown", p);
  }
  void OnInterstitialShowFailed(const std::string& p, const AdError& e) override {
    log_.Add("interstitial.showFailed", p, e.code);
  }
  void OnInterstitialClosed(const std::string& p, const AdInfo&) override {
    log_.Add("interstitial.closed", p);
  }
  void OnInterstitialClicked(const std::string& p, const AdInfo&) override {
    log_.Add("interstitial.clicked", p);
  }
  void OnInterstitialVideoStarted(const std::string& p, const AdInfo&) override {
    log_.Add("interstitial.videoStarted", p);
  }
  void OnInterstitialVideoEnded(const std::string& p, const AdInfo&) override {
    log_.Add("interstitial.videoEnded", p);
  }

 private:
  AdEventLog& log_;
};

class LoggingBannerListener final : public BannerListener {
 public:
  explicit LoggingBannerListener(AdEventLog& log) : log_(log) {}
  void OnBannerLoaded(const std::string& p) override { log_.Add("banner.loaded", p); }
  void OnBannerLoadFailed(const std::string& p, const AdError& e) override {
    log_.Add("banner.loadFailed", p, e.code);
  }
  void OnBannerImpression(const std::string& p, const AdInfo&) override {
    log_.Add("banner.impression", p);
  }
  void OnBannerClicked(const std::string& p, const AdInfo&) override {
    log_.Add("banner.clicked", p);
  }
  void OnBannerClosed(const std::string& p) override { log_.Add("banner.closed", p); }
  void OnBannerCloseButtonTapped(const std::string& p, const AdInfo&) override {
    log_.Add("banner.closeTapped", p);
  }

 private:
  AdEventLog& log_;
};

class LoggingInitListener final : public AdInitListener {
 public:
  explicit LoggingInitListener(AdEventLog& log) : log_(log) {}
  void OnInitSucceeded() override { log_.Add("init.succeeded", ""); }
  // The failure message goes into the placement field, as an entry has no field for text.
  void OnInitFailed(const std::string& message) override { log_.Add("init.failed", message); }

 private:
  AdEventLog& log_;
};

class LoggingLocationListener final : public AdLocationListener {
 public:
  explicit LoggingLocationListener(AdEventLog& log) : log_(log) {}
  void OnUserLocation(AdUserLocation location) override {
    // Any location other than InsideEu is stored as false.
    log_.Add("location", "", AdErrorCode::NoFill, location == AdUserLocation::InsideEu);
  }

 private:
  AdEventLog& log_;
};

}  // namespace platform::testing
