#pragma once
#include <cstdint>

namespace platform {

struct Settings;

/// How the built-in test ad network behaves. Every knob but the seed comes from the settings,
/// so tests and manual runs can drive each path (no fill, slow loads, failed shows...).
struct TestAdNetworkConfig {
  /// Chance, 0..1, that a load fills.
  double fillRate = 1.0;
  /// Seconds of engine real time from a request (load, initialise, location) to its answer.
  double loadLatencySeconds = 0.5;
  /// Seconds a video must play (real time) before its reward is earned.
  double videoSeconds = 5.0;
  bool failInitialization = false;
  /// Every load fails, whatever the fill rate.
  bool failLoad = false;
  /// Every show of a loaded ad fails.
  bool failShow = false;
  /// Every reward event is raised twice (some networks repeat it); the close still comes once.
  bool duplicateReward = false;
  /// A shown ad starts, then fails halfway through its countdown: the overlay goes, the listener
  /// hears playback failed and never hears a close.
  bool failAfterStart = false;
  /// Seeds the fill draws: the same seed and the same calls give the same fills.
  std::uint32_t seed = 0x5eed;

  /// The test-ad settings ("testAds.*"), with the default seed.
  static TestAdNetworkConfig FromSettings(const Settings& settings);
};

}  // namespace platform
