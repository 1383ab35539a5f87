/*
 * Copies the test-ad settings one for one into a fresh config, without checking ranges; the seed
 * is not among them, so it keeps its default and the fill draws stay repeatable.
 */
#include "platform/services/ads/test_ad_network_config.h"

#include "platform/services/settings.h"

namespace platform {

TestAdNetworkConfig TestAdNetworkConfig::FromSettings(const Settings& settings) {
  TestAdNetworkConfig config;
  config.fillRate = settings.testAdsFillRate;
  config.loadLatencySeconds = settings.testAdsLoadLatencySeconds;
  config.videoSeconds = settings.testAdsVideoSeconds;
  config.failInitialization = settings.testAdsFailInitialization;
  config.failLoad = settings.testAdsFailLoad;
  config.failShow = settings.testAdsFailShow;
  config.duplicateReward = settings.testAdsDuplicateReward;
  config.failAfterStart = settings.testAdsFailAfterStart;
  return config;
}

}  // namespace platform
