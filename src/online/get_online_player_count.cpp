/*
 * Registers this installation with the player-count server and refreshes the online count at a
 * pace the server sets. Awake fills empty settings and ties the label to onGetData. Start, which
 * relies on Awake having run, settles the URL, app id and player id and launches GetRefreshTime.
 * That routine retries until it has a positive period, then hands over to GetPlayerCountRepeat,
 * which has no exit of its own and runs until it is stopped from outside.
 */
#include "online/get_online_player_count.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <random>
#include <string_view>

#include "game/game_control.h"
#include "online/online_settings.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/net/http.h"
#include "platform/prefs/prefs_store.h"

namespace velloran {

using platform::Log;

platform::Ref<GetOnlinePlayerCount> GetOnlinePlayerCount::Instance;

namespace {

constexpr const char* kPlayerIdKey = "GetOnlinePlayerCount_PlayerId";

/// What NewGuid makes, or an id of the scene's: 1 to 64 letters, digits, '-' or '_'.
bool IsPlayerId(std::string_view id) {
  // The lambda takes unsigned char because std::isalnum is undefined for negative values, which
  // UTF-8 bytes can be as plain char.
  return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](unsigned char c) {
    return std::isalnum(c) != 0 || c == '-' || c == '_';
  });
}

// Four random 32-bit words at eight hex digits each give 32 characters without hyphens, which
// IsPlayerId accepts. The buffer of 9 holds eight digits and the terminating null.
std::string NewGuid() {
  std::random_device entropy;
  std::string out;
  for (int i = 0; i < 4; ++i) {
    char part[9];
    std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(entropy()));
    out += part;
  }
  return out;
}

}  // namespace

void GetOnlinePlayerCount::Awake() {
  Instance = platform::Ref<GetOnlinePlayerCount>(this);
  const OnlineSettings& settings = OnlineSettings::Current();
  // A value that is already set wins; the settings only fill gaps.
  if (appId.empty()) appId = settings.playerCountAppId;
  if (url.empty()) url = settings.playerCountBaseUrl;
  if (testUrl.empty()) testUrl = settings.playerCountTestUrl;
  platform::Ref<GetOnlinePlayerCount> self(this);
  onGetData.AddListener([self] {
    if (self && self->countText)
      self->countText->text =
          GameControl::GetTranslation("在线玩家") + " " + std::to_string(self->onlinePlayerCount);
  });
}

void GetOnlinePlayerCount::Start() {
  if (isTest) url = testUrl;
  // Each run puts the product name in front again, so Start is meant to run once per object, after
  // Awake has filled appId.
  appId = std::string(platform::Application::productName()) + "-" + appId;
  auto& prefs = engine().prefs();
  std::string stored = prefs.HasKey(kPlayerIdKey) ? prefs.GetString(kPlayerIdKey) : "";
  if (IsPlayerId(stored)) {
    playerId = std::move(stored);
  } else {
    // A damaged id would go into every request path: a new one is made, as for a first start.
    if (prefs.HasKey(kPlayerIdKey))
      Log::Warning("the stored player-counter id is damaged (", stored.size(),
                   " bytes); a new one is made");
    // Without a usable stored id, a playerId already set on the object is kept and stored; only a
    // blank one is replaced by a new one.
    if (playerId.find_first_not_of(" \t\r\n") == std::string::npos) playerId = NewGuid();
    prefs.SetString(kPlayerIdKey, playerId);
  }
  // This comes after the id is stored, so the id persists even when no server is set up.
  if (!OnlineSettings::UrlSet("player counter", url)) return;
  StartRoutine("GetRefreshTime", GetRefreshTime());
}

void GetOnlinePlayerCount::Stop() {
  // Routines are stopped by name, so these strings must match those given to StartRoutine. Either
  // of the two may be the one running.
  StopRoutine("GetRefreshTime");
  StopRoutine("GetPlayerCountRepeat");
}

std::optional<int> GetOnlinePlayerCount::ParseNumber(std::string_view body) {
  const auto first = body.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return std::nullopt;
  // For " 42\n" the first kept index is 1 and the last is 2, giving length 2.
  body = body.substr(first, body.find_last_not_of(" \t\r\n") - first + 1);
  int value = 0;
  auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value);
  // Trailing text such as "42x" is refused because `end` stops early. A negative number does pass,
  // so a caller that needs a positive one must test for it.
  if (error != std::errc() || end != body.data() + body.size()) return std::nullopt;
  return value;
}

std::string GetOnlinePlayerCount::Request(std::string_view kind, bool withPlayer) const {
  std::string out = url + "/PlayerCount/" + std::string(kind) + "/" + platform::EscapeURL(appId);
  if (withPlayer) out += "/" + platform::EscapeURL(playerId);
  return out;
}

platform::Routine GetOnlinePlayerCount::GetRefreshTime() {
  while (refreshSeconds <= 0) {
    auto request = platform::Http::Get(engine(), Request("RefreshTime", false));
    co_await request;
    if (request->success()) {
      const auto period = ParseNumber(request->body());
      // A period of 0 or less would report without pause and flood the server.
      if (period && *period > 0) {
        refreshSeconds = *period;
        Log::Info("获取到刷新时间: ", refreshSeconds);
        // The period is stored before this start, because the new routine reads it once at its
        // beginning.
        StartRoutine("GetPlayerCountRepeat", GetPlayerCountRepeat());
        co_return;
      }
      refreshSeconds = 0;
      Log::Error("获取刷新时间错误");
      onGetDataError.Invoke();
    } else {
      Log::Error("Error: ", request->error());
    }
    // Real time: a paused game must not stop the retries.
    co_await platform::WaitForSecondsRealtime{retrySeconds};
  }
}

platform::Routine GetOnlinePlayerCount::GetPlayerCountRepeat() {
  // Pausing for 85% of the period leaves a margin for the requests themselves: a period of 60
  // gives 51 seconds. It is worked out once, so later changes to refreshSeconds do not reach a
  // running loop.
  const float pause = static_cast<float>(refreshSeconds) * 0.85f;
  while (true) {
    auto add = platform::Http::Get(engine(), Request("Add", true));
    co_await add;
    // The count is not asked for in a round whose report failed.
    if (!add->success()) {
      Log::Error("Error: ", add->error());
      onGetDataError.Invoke();
    } else {
      Log::Info("玩家登记成功");
      auto count = platform::Http::Get(engine(), Request("GetCount", false));
      co_await count;
      if (!count->success()) {
        // No fresh count: the last one stays, and the failure is reported as one.
        Log::Error("Error: ", count->error());
        onGetDataError.Invoke();
      } else if (const auto players = ParseNumber(count->body())) {
        // Set before the signal goes out, since the label listener from Awake reads this field.
        onlinePlayerCount = *players;
        Log::Info("获取在线玩家数: ", onlinePlayerCount);
        onGetData.Invoke();
      } else {
        // An unreadable count keeps the last one rather than showing 0 players.
        Log::Error("获取在线玩家数错误");
        onGetDataError.Invoke();
      }
    }
    // Failed rounds reach this pause too, so an unreachable server is not asked again at once.
    co_await platform::WaitForSecondsRealtime{pause};
  }
}

void GetOnlinePlayerCount::Fields(platform::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("appId", appId);
  v.Field("playerId", playerId);
  v.Field("isTest", isTest);
  v.Field("retrySeconds", retrySeconds);
  v.Field("countText", countText);
}

}  // namespace velloran
