#pragma once
// Plain values that travel between the game and an ad mediation service.
#include <map>
#include <string>

namespace platform {

/// Key-value extras passed with a load request ("UserId", banner sizes...).
using AdExtras = std::map<std::string, std::string>;

/// Extras keys of a banner load. Sizes are in screen pixels, written "WIDTHxHEIGHT".
inline constexpr const char* kBannerSizeExtra = "banner_size";
/// The width, in screen pixels, an inline adaptive banner may take.
inline constexpr const char* kBannerAdaptiveWidthExtra = "inline_adaptive_width";
/// "portrait" or "landscape".
inline constexpr const char* kBannerAdaptiveOrientationExtra = "inline_adaptive_orientation";

enum class AdErrorCode {
  NoFill = 1,          ///< the network had no ad to give
  NotInitialized = 2,  ///< a load before a successful Initialize
  NotReady = 3,        ///< a show with nothing loaded
  ForcedFailure = 4,   ///< a failure asked for by the test settings
  InvalidArgument = 5,
  AlreadyShowing = 6,
};

/// Why a load or a show did not succeed.
struct AdError {
  AdErrorCode code = AdErrorCode::NoFill;
  std::string message;
};

/// What the service knows about the ad being shown.
struct AdInfo {
  std::string placementId;
  std::string networkName;
  /// Unique per filled ad within one run.
  std::string adId;
};

enum class AdBannerPosition { Top, Bottom };

/// Where the service believes the user is, for data-protection rules.
enum class AdUserLocation { Unknown, InsideEu, OutsideEu };

/// The data-protection consent the user gave (GDPR-style). `Unknown` means not yet asked.
enum class AdConsentLevel { Personalized, Nonpersonalized, Unknown };

/// The code's name ("NoFill"), for log lines. Any thread.
const char* ToString(AdErrorCode code);

}  // namespace platform
