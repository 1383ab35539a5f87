#pragma once
// Where the online features send their requests and with which board codes. Filled once at
// start-up from the deployment settings; tests set the fields directly. An empty URL switches
// its feature off: nothing is sent, and the first attempt says why in the log.
#include <string>
#include <string_view>

namespace platform {
struct Settings;
}

namespace velloran {

struct OnlineSettings {
  /// The leaderboard service's base URL (boards are below it); also handed to DreamloManager.
  std::string dreamloBaseUrl;
  std::string challengePrivateCode;
  std::string challengePublicCode;
  std::string versionPublicCode;
  /// The player-count server: scheme, host and port, no trailing slash.
  std::string playerCountBaseUrl;
  std::string playerCountTestUrl;
  std::string playerCountAppId;
  /// The download site, ending with a slash.
  std::string downloadBaseUrl;

  /// The values in force; all empty (every feature off) until Apply. Main thread only.
  static OnlineSettings& Current();
  /// Takes the online values of `settings`.
  static void Apply(const platform::Settings& settings);
  /// Makes `settings` the values in force and hands its base URL to DreamloManager.
  static void Apply(const OnlineSettings& settings);

  /// False for an empty URL; logs once per `feature` why nothing is sent.
  static bool UrlSet(std::string_view feature, const std::string& url);
};

}  // namespace velloran
