// The bridge's start-up with the service (channel, consent, banner) and the device id label.
#include <gtest/gtest.h>

#include <string>

#include "ads/tavisk_divice_id.h"
#include "ads_world.h"
#include "platform/services/ads/test_ad_banner.h"

namespace velloran::testing {
namespace {

// Drives the ad bridge's start-up through AdsWorld and checks the outcome on the test network, in
// the scene and in shared static state. Channel names and consent answers go in before Build(),
// which wakes the ad objects and runs a second of frames, and the expectations then read what
// start-up left behind. The last test puts the device id label on the start panel by hand and taps
// it. That label takes its id from a static string, so the id is set before the component wakes.
TEST(Channel, TheSettingNamesTheChannelTheServiceAndTheReplayAllowance) {
  struct Case {
    const char* setting;
    const char* handedOver;
    int replays;
    bool warned;
  };
  // An unknown name falls back to the Test channel with one warning and ten replays; 4399 without
  // its underscore is as unknown as Default.
  for (const Case& c : {Case{"_4399", "_4399", 8, false}, Case{"Momoyu", "Momoyu", 9, false},
                        Case{"Taptap", "Taptap", 10, false}, Case{"Default", "Test", 10, true},
                        Case{"4399", "Test", 10, true}}) {
    platform::Settings s = QuickAds();
    s.channel = c.setting;
    LogLines log;
    AdsWorld w(s);
    w.Build();
    EXPECT_EQ(w.network().channel(), c.handedOver) << c.setting;
    EXPECT_EQ(GameControl::replayCount, c.replays) << c.setting;
    EXPECT_EQ(log.Find(platform::LogLevel::Warning, "channel setting").size(), c.warned ? 1u : 0u)
        << c.setting;
  }
}

TEST(Bridge, StartsTheServiceAndKeepsOneAdOfEachKindLoaded) {
  AdsWorld w;
  w.Build();
  EXPECT_EQ(w.network().subChannel(), MediationAds::kSubChannel);
  EXPECT_FALSE(w.network().debugLog());
  EXPECT_EQ(AdsManager::rewardAdsReady, 1);
  EXPECT_EQ(AdsManager::videoAdsReady, 1);
  EXPECT_EQ(w.scene.FindObjectOfType<platform::TestAdBanner>(true), nullptr)
      << "no banner unless the scene enables it";
  // Build() left isShowBanner false, so even a direct request must show nothing. Half a second is
  // well past the 0.1 s load latency of QuickAds.
  w.bridge->showBannerAd();
  w.Advance(0.5f);
  EXPECT_FALSE(w.network().isBannerVisible(w.bridge->mPlacementId_native_all));
}

TEST(Bridge, AnEnabledBannerIsShownAtTheBottomOnce) {
  AdsWorld w;
  w.Build(/*showBanner=*/true);
  EXPECT_TRUE(w.bridge->hasLoadBanner);
  EXPECT_TRUE(w.bridge->hasShowBanner);
  EXPECT_TRUE(w.network().isBannerVisible(w.bridge->mPlacementId_native_all));
  w.bridge->showBannerAd();
  w.Advance(0.2f);
  int banners = 0;
  for (platform::GameObject* root : w.scene.roots())
    banners += root->GetComponentInChildren<platform::TestAdBanner>(true) != nullptr;
  EXPECT_EQ(banners, 1);
}

TEST(Bridge, AsksForConsentOnceInsideTheEuWhileItIsUndetermined) {
  struct Case {
    platform::AdUserLocation location;
    platform::AdConsentLevel consent;
    bool asked;
  };
  for (const Case& c :
       {Case{platform::AdUserLocation::InsideEu, platform::AdConsentLevel::Unknown, true},
        Case{platform::AdUserLocation::InsideEu, platform::AdConsentLevel::Personalized, false},
        Case{platform::AdUserLocation::OutsideEu, platform::AdConsentLevel::Unknown, false}}) {
    AdsWorld w;
    // Both answers must be in place before Build(), because the bridge decides about the consent
    // form while it starts.
    w.network().SetUserLocation(c.location);
    w.network().SetConsentLevel(c.consent);
    w.Build();
    platform::TestAdOverlay* overlay = w.overlay();
    // No overlay at all counts as not asked, and so does an overlay of another kind.
    EXPECT_EQ(overlay && overlay->kind() == platform::TestAdOverlay::Kind::Consent, c.asked);
  }
}

// Without an id the label is hidden: empty, and a tap on it copies nothing.
TEST(DeviceId, TheLabelShowsTheIdOrHidesAndTheButtonCopiesIt) {
  struct Case {
    const char* id;
    const char* label;
    const char* copied;
  };
  for (const Case& c : {Case{"", "", "before"}, Case{"  \t", "", "before"},
                        Case{"dev-42", "DiviceID: dev-42", "dev-42"}}) {
    AdsWorld w;
    w.Build();
    TaviskDiviceId::diviceId = c.id;
    platform::GameObject& go = w.Rect(*w.startPanel, "DiviceId");
    // Kept inactive while the parts are added, so that TaviskDiviceId wakes with its text and
    // button already beside it.
    go.SetActive(false);
    go.AddComponent<platform::Text>();
    go.AddComponent<platform::Button>();
    auto& id = go.AddComponent<TaviskDiviceId>();
    go.SetActive(true);
    EXPECT_EQ(id.text->text, c.label);
    w.clipboard.SetText("before");
    w.Advance(0.1f);
    w.Tap(go);
    EXPECT_EQ(w.clipboard.GetText(), c.copied);
  }
  // The static id outlives the world and would otherwise leak into later tests.
  TaviskDiviceId::diviceId.clear();
}

}  // namespace
}  // namespace velloran::testing
