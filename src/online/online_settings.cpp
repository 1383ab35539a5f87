/*
 * Holds the one set of server URLs and board codes that the online features read. Apply copies the
 * deployment settings in, registers the challenge codes for masking and passes the leaderboard URL
 * on; features call UrlSet before they send.
 */
#include "online/online_settings.h"

#include <set>

#include "online/dreamlo_manager.h"
#include "platform/core/log.h"
#include "platform/services/settings.h"

namespace velloran {

OnlineSettings& OnlineSettings::Current() {
  static OnlineSettings current;
  return current;
}

void OnlineSettings::Apply(const platform::Settings& settings) {
  OnlineSettings s;
  s.dreamloBaseUrl = settings.dreamloBaseUrl;
  s.challengePrivateCode = settings.challengePrivateCode;
  s.challengePublicCode = settings.challengePublicCode;
  s.versionPublicCode = settings.versionPublicCode;
  s.playerCountBaseUrl = settings.playerCountBaseUrl;
  s.playerCountTestUrl = settings.playerCountTestUrl;
  s.playerCountAppId = settings.playerCounterAppId;
  s.downloadBaseUrl = settings.downloadBaseUrl;
  Apply(s);
}

void OnlineSettings::Apply(const OnlineSettings& settings) {
  // GetOnlinePlayerCount and LeaderBoard copy their values in Awake, so Apply has to run before
  // they wake. A later call changes what Current returns but not those copies.
  Current() = settings;
  // The challenge board's codes are secrets: masked in every log line, request URLs included.
  for (const std::string* code : {&settings.challengePrivateCode, &settings.challengePublicCode})
    if (!code->empty()) platform::Log::AddSecret(*code);
  DreamloManager::SetUrl(settings.dreamloBaseUrl);
}

bool OnlineSettings::UrlSet(std::string_view feature, const std::string& url) {
  if (!url.empty()) return true;
  static std::set<std::string, std::less<>> told;
  // insert reports true just for a feature not seen before. Posting and reading the board both
  // pass "leaderboard", so they share one warning.
  if (told.insert(std::string(feature)).second)
    platform::Log::Warning(feature, ": no server URL is set, so nothing is sent");
  return false;
}

}  // namespace velloran
