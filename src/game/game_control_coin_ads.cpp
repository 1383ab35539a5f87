// Coin ads: the add-coin popup, its ad and reward, the stored time of the last payout, and the
// countdown entry points of the ad manager.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "ads/ads_manager.h"
#include "game/game_control.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/services/wall_clock.h"
#include "platform/ui/button.h"
#include "platform/ui/popup.h"
#include "platform/ui/text.h"
#include "ui/ui_manager.h"

namespace velloran {

using platform::GameObject;
using platform::Log;

namespace {

constexpr const char* kLastCoinAdsTimeKey = "LastCoinAdsTime";

/// Whole seconds as the countdown widgets show them ("00:00:01").
std::string ClockText(double seconds) {
  // Rounded up, so the text reaches 00:00:00 only when nothing is left: 0.2 s shows as 00:00:01,
  // and 3725 s as 01:02:05. From 100 hours on, the hours field simply grows wider.
  const long total = static_cast<long>(std::ceil(seconds));
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02ld:%02ld:%02ld", total / 3600, total / 60 % 60,
                total % 60);
  return buffer;
}

}  // namespace

// Seconds still to wait, zero or negative once the wait is over. The cap at wait keeps a clock
// that was set back from stretching the countdown. With last = 1000 and wait = 300, now = 1100
// gives 200, now = 1500 gives -200, and now = 400 would give 900 but is cut to 300.
double GameControl::CoinAdsWaitSeconds(std::chrono::sys_seconds last, std::chrono::sys_seconds now,
                                       std::chrono::seconds wait) {
  const auto left = (last + wait) - now;
  return static_cast<double>(std::min(left, wait).count());
}

// Also called by CoinAdsReward to reopen the popup after a payout. The wait is worked out from
// lastAddCoinAdsTime in memory; the prefs are not read here.
void GameControl::AddCoinAdsButtonClick() {
  platform::Popup* popup = OpenMenuPopup("UI/AddCoinPopup_EN");
  if (!popup) return;
  GameObject& root = popup->gameObject();
  // The button actions and the countdown run after this function has returned, so they hold Refs
  // and test them before each use.
  platform::Ref<GameControl> self(this);
  platform::Ref<platform::Popup> shown(popup);

  if (GameObject* image = root.Find("WaitCoinAdsImage")) {
    const double wait = CoinAdsWaitSeconds(lastAddCoinAdsTime, platform::WallClock::NowOf(engine()),
                                           addCoinAdsWait);
    if (wait > 0) {
      // The first text is set before the image is activated, so it does not appear with the text
      // left in the prefab.
      if (auto* label = image->GetComponentInChildren<platform::Text>())
        label->text = ClockText(wait);
      image->SetActive(true);
      // Real time: the tip that follows a payout pauses the game.
      StartRoutine(HideCoinAdsWait(platform::Ref<GameObject>(image), wait));
    } else {
      image->SetActive(false);
    }
  } else {
    Log::Error("'UI/AddCoinPopup_EN' has no 'WaitCoinAdsImage'");
  }

  // Holds root by reference, which works because wire is called only inside this function; the
  // actions it hands to the buttons capture their Refs by value.
  auto wire = [&root](const char* child, std::function<void()> action) {
    GameObject* go = root.Find(child);
    auto* button = go ? go->GetComponent<platform::Button>() : nullptr;
    if (!button) {
      Log::Error("'UI/AddCoinPopup_EN' has no Button '", child, "'");
      return;
    }
    button->onClick.AddListener(std::move(action));
  };
  // The ad is requested first, then this popup closes. shown names this one popup, so the popup
  // CoinAdsReward opens is not the one closed here.
  wire("AddCoinAdsButton", [self, shown] {
    if (self) self->PlayAddCoinAds();
    if (shown) shown->Close();
  });
  wire("CloseButton", [shown] {
    if (shown) shown->Close();
  });
  if (GameObject* count = root.Find("AdsAddCoinCount")) {
    if (auto* label = count->GetComponent<platform::Text>())
      label->text = ": +" + std::to_string(adsAddCoinCount);
  } else {
    Log::Error("'UI/AddCoinPopup_EN' has no 'AdsAddCoinCount'");
  }
}

platform::Routine GameControl::HideCoinAdsWait(platform::Ref<GameObject> image, double seconds) {
  // A fixed end time: left is recomputed from it on every pass, so late wake-ups do not add up.
  const double end = clock().realtimeSinceStartup + seconds;
  for (double left = seconds; left > 0; left = end - clock().realtimeSinceStartup) {
    if (!image) co_return;
    if (auto* label = image->GetComponentInChildren<platform::Text>())
      label->text = ClockText(left);
    // Wake at the next whole second shown, or at the end.
    const double step = left - std::floor(left - 1e-6);
    // At 4.3 s left the text reads 5 and the step is 0.3, so the next pass finds 4.0 and shows 4.
    // There the 1e-6 makes the step 1 instead of 0. The 0.01 minimum keeps a tiny remainder from
    // causing a near-zero wait.
    co_await platform::WaitForSecondsRealtime{static_cast<float>(std::max(step, 0.01))};
  }
  if (image) image->SetActive(false);
}

void GameControl::PlayAddCoinAds() {
  AdsManager* ads = AdsManager::Instance.get();
  if (!ads) {
    Log::Error("PlayAddCoinAds: no AdsManager in the scene; no coin ad");
    return;
  }
  platform::Ref<GameControl> self(this);
  ads->PlayAd(RewardType::AddCoin, [self] {
    if (self) self->CoinAdsReward();
  });
}

// SetLastCoinAdsTime must run before AddCoinAdsButtonClick: the reopened popup computes its wait
// from that time, and with the old one it would not count down from this payout.
void GameControl::CoinAdsReward() {
  RefreshGameCoinText();
  SetLastCoinAdsTime();
  AddCoinAdsButtonClick();
  UiManager* ui = UiManager::Instance.get();
  if (!ui) return;
  platform::Ref<GameControl> self(this);
  auto chime = [self] {
    if (self) self->PlayPurchaseSound();
  };
  ui->ShowTips(GetTranslation("金币") + "+" + std::to_string(adsAddCoinCount) + "！", true, chime,
               chime);
}

// A stored value also overwrites lastAddCoinAdsTime; with no key the member is returned unchanged.
std::chrono::sys_seconds GameControl::GetLastCoinAdsTime() {
  platform::PrefsStore& prefs = engine().prefs();
  if (!prefs.HasKey(kLastCoinAdsTimeKey)) return lastAddCoinAdsTime;
  const std::string text = prefs.GetString(kLastCoinAdsTimeKey);
  long long seconds = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  // The whole text must be one number. "1700x" parses as 1700 but leaves end on the x, so it is
  // refused.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
    // A damaged text may be long; the line shows it only while it could still be a time.
    constexpr std::size_t kShownBytes = 32;
    if (text.size() <= kShownBytes) {
      Log::Warning("'", kLastCoinAdsTimeKey, "' holds '", text,
                   "', not a time; counted as no coin ad yet");
    } else {
      Log::Warning("'", kLastCoinAdsTimeKey, "' holds ", text.size(),
                   " bytes, not a time; counted as no coin ad yet");
    }
    lastAddCoinAdsTime = kNoCoinAdsTime;
  } else {
    lastAddCoinAdsTime = std::chrono::sys_seconds{std::chrono::seconds{seconds}};
  }
  return lastAddCoinAdsTime;
}

// The clock is read once, so the stored text and the member hold the same second. The format is a
// plain decimal count of seconds since the epoch, which GetLastCoinAdsTime parses back.
void GameControl::SetLastCoinAdsTime() {
  const auto now = platform::WallClock::NowOf(engine());
  engine().prefs().SetString(kLastCoinAdsTimeKey, std::to_string(now.time_since_epoch().count()));
  lastAddCoinAdsTime = now;
}

// This game shows no countdown: a reward is paid only when the ad bridge reports it.
void GameControl::StartAdsCountDown(float, std::function<void()>) {}
void GameControl::StopAdsCountDown() {}

}  // namespace velloran
