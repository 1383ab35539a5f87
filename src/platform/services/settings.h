#pragma once
// Deployment settings: service addresses, board codes, ad ids and keys, test ad network knobs and
// a few engine values. They come from an optional JSON settings file and from VELLORAN_*
// environment variables, never from source. Every key, its default and its environment name are
// documented in docs/settings.md; the defaults point at the local dev server and hold no secret.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct Settings {
  // Dreamlo leaderboard service (Parts 5.1, 5.2, 5.4).
  std::string dreamloBaseUrl = "http://127.0.0.1:8420/lb/";  ///< "dreamlo.baseUrl", ends in "/"
  std::string challengePrivateCode = "velloranDevChallengeBoardWriteCode0000000000";  ///< secret
  std::string challengePublicCode = "00000000000000000000c0de";                       ///< secret
  std::string versionPublicCode = "000000000000000000000e25";

  // Player-count server: scheme, host and port, no trailing slash.
  std::string playerCountBaseUrl = "http://127.0.0.1:8420";
  std::string playerCountTestUrl = "http://127.0.0.1:8420";
  std::string playerCounterAppId = "133800000000000000";

  // Download site, ends in "/".
  std::string downloadBaseUrl = "http://127.0.0.1:8420/download/";

  // Ad mediation service.
  std::string adsAppId = "a0000000000001";
  std::string adsAppKey = "0123456789abcdef0123456789abcdef";  ///< secret
  std::string adsRewardedVideoPlacementId = "b0000000000001";
  std::string adsInterstitialPlacementId = "b0000000000002";
  std::string adsBannerPlacementId = "b0000000000003";

  // The built-in test ad network.
  double testAdsFillRate = 1.0;            ///< chance that a load fills, 0..1
  double testAdsLoadLatencySeconds = 0.5;  ///< seconds from load to loaded / failed
  double testAdsVideoSeconds = 5.0;        ///< length of a rewarded video, seconds
  bool testAdsFailInitialization = false;
  bool testAdsFailLoad = false;
  bool testAdsFailShow = false;
  bool testAdsDuplicateReward = false;  ///< raise every reward event twice
  bool testAdsFailAfterStart = false;   ///< a started video fails halfway, with no close

  // Analytics and channel.
  std::string channel = "Default";

  // HTTP client.
  double httpConnectTimeoutSeconds = 10.0;
  double httpTotalTimeoutSeconds = 30.0;
  std::int64_t httpMaxBodyBytes = 4 * 1024 * 1024;

  /// "" or "auto" reads the network interfaces; "none", "carrier" or "local" forces the answer.
  std::string reachability;
  /// A font file for the UI text; empty finds a CJK font through fontconfig.
  std::string fontPath;
  /// A language code ("zh", "en") that overrides the persisted choice; empty keeps it.
  std::string language;

  /// Looks up an environment variable by name; nullopt when unset.
  using Environment = std::function<std::optional<std::string>(const std::string& name)>;

  /// Defaults, then `file` (when it exists; a missing file is an error only if `fileRequired`),
  /// then the process environment; then registers the secrets with Log. Never fails: a bad value
  /// is logged as an error naming the file (or variable) and the key, and keeps its default.
  static Settings Load(const std::filesystem::path& file, bool fileRequired = false);
  /// As above with an injected environment (tests).
  static Settings Load(const std::filesystem::path& file, bool fileRequired,
                       const Environment& environment);

  /// "settings.json" in the data directory: the file read when no --settings is given.
  static std::filesystem::path DefaultPath(const std::filesystem::path& dataDirectory);

  /// Applies a JSON document's flat keys; `source` names it in error lines. The document's
  /// secret values are registered with Log before any of those lines.
  void ApplyJson(std::string_view jsonText, std::string_view source);
  /// Applies every VELLORAN_<KEY> variable that is set, registering the secret ones first.
  void ApplyEnvironment(const Environment& environment);
  /// Masks every secret value (board codes, the ad app key) in all later log lines.
  void RegisterSecrets() const;

  /// Every key, in the documented order.
  static std::vector<std::string_view> Keys();
  /// "dreamlo.baseUrl" → "VELLORAN_DREAMLO_BASEURL".
  static std::string EnvironmentName(std::string_view key);
  /// The process environment (getenv).
  static Environment ProcessEnvironment();
};

}  // namespace platform
