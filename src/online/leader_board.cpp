/*
 * Posts the player's level to one online board, reads that board for display, and keeps the
 * player's id, name and level in the preferences. Awake loads the board codes, id and name that
 * the other calls rely on. SetLevelRank saves locally and may start PostRoutine; GetLevelRank
 * starts ReadRoutine, which passes the answer through ReadBoard and hands rows or a failure to
 * GameControl. The shared readGeneration_ lets only the latest read reach the screen.
 */
#include "online/leader_board.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <string>

#include "game/game_control.h"
#include "online/dreamlo_manager.h"
#include "online/online_settings.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/net/http.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/utf8.h"
#include "ui/ui_manager.h"

namespace velloran {

using platform::Log;

platform::Ref<LeaderBoard> LeaderBoard::Instance;

namespace {

// Empty text counts as blank, as all_of holds for an empty range.
bool Blank(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return std::isspace(c) != 0; });
}

/// 100-nanosecond intervals since 1601-01-01 of the local date-time now.
int64_t LocalFileTime() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm parts{};
  localtime_r(&seconds, &parts);
  constexpr int64_t kEpochDifference = 11644473600LL;  // 1601-01-01 to 1970-01-01, seconds
  const int64_t ticks = duration_cast<nanoseconds>(now.time_since_epoch()).count() / 100;
  // tm_gmtoff is the offset east of UTC in seconds, so UTC+8 adds 28800. Ten million ticks make a
  // second, and for present-day dates the result has 18 digits.
  return ticks + (kEpochDifference + parts.tm_gmtoff) * 10'000'000LL;
}

}  // namespace

void LeaderBoard::Awake() {
  Instance = platform::Ref<LeaderBoard>(this);
  const OnlineSettings& settings = OnlineSettings::Current();
  privateCode[kBoard] = settings.challengePrivateCode;
  publicCode[kBoard] = settings.challengePublicCode;
  LoadPlayerId();
  LoadPlayerName();
}

void LeaderBoard::LoadPlayerId() {
  auto& prefs = engine().prefs();
  if (prefs.HasKey("PlayerId")) {
    playerId = prefs.GetString("PlayerId");
    if (IsPlayerId(playerId)) return;
    // A damaged id would post under a key no other run of this game uses: make a new one.
    Log::Warning("the stored player id is damaged; a new one is made");
  }
  // The 18 digits of the time and the 5 of the random number make the 23 that IsPlayerId demands.
  // A change to either part must keep that sum, or the id would count as damaged at the next
  // start.
  playerId = std::to_string(LocalFileTime()) + std::to_string(engine().RandomRange(10000, 99999));
  prefs.SetString("PlayerId", playerId);
}

void LeaderBoard::LoadPlayerName() {
  auto& prefs = engine().prefs();
  if (!prefs.HasKey("PlayerName")) return;
  std::string stored = prefs.GetString("PlayerName");
  // A name is checked when it is typed, so one that fails the check was damaged in the store; it
  // would slow every label showing it and break the board's URL.
  if (!stored.empty() && !IsValidPlayerName(stored)) {
    Log::Warning("the stored player name is damaged (", stored.size(),
                 " bytes, not a name the game takes); it counts as absent");
    // The stored value is left as it is and playerName is not touched.
    return;
  }
  playerName = std::move(stored);
}

bool LeaderBoard::IsPlayerId(std::string_view id) {
  return id.size() == 23 &&
         std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

int LeaderBoard::GetPlayerRankLevel() {
  return engine().prefs().GetInt("Challenge", 0);
}

void LeaderBoard::SetPlayerRankLevel(int level) {
  engine().prefs().SetInt("Challenge", level);
}

void LeaderBoard::SavePlayerName() {
  engine().prefs().SetString("PlayerName", playerName);
}

std::optional<std::string> LeaderBoard::GetLevelPublicCode() const {
  // Uses find because operator[] would insert a missing key and cannot be called on a const map. A
  // code that is present may still be blank, so the callers test for that as well.
  auto it = publicCode.find(kBoard);
  if (it == publicCode.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> LeaderBoard::GetLevelPrivateCode() const {
  auto it = privateCode.find(kBoard);
  if (it == privateCode.end()) return std::nullopt;
  return it->second;
}

void LeaderBoard::OnSelfRankDataError() {
  if (UiManager* ui = UiManager::Instance.get())
    ui->ShowTips(GameControl::GetTranslation("检测到本地错误数据"), false);
}

void LeaderBoard::SetLevelRank(int level) {
  // Saved before the checks, so the level is kept locally even when nothing can be posted.
  SetPlayerRankLevel(level);
  if (level <= 0 || Blank(playerName)) return;
  const auto code = GetLevelPrivateCode();
  if (!code || Blank(*code)) return;
  if (!OnlineSettings::UrlSet("leaderboard", OnlineSettings::Current().dreamloBaseUrl)) return;
  StartRoutine(PostRoutine(*code, level));
}

// `code` is taken by value: the coroutine outlives the caller's local string, and a reference
// would dangle after the first suspension.
platform::Routine LeaderBoard::PostRoutine(std::string code, int level) {
  // The URL carries the write code; the log masks it as a registered secret.
  auto request = DreamloManager::SendPrivateWebRequest(engine(), code, playerId, level, playerName);
  co_await request;
  if (request->success()) {
    Log::Info(request->body());
  } else {
    Log::Error("Update Error: ", request->error());
  }
}

bool LeaderBoard::GetLevelRank() {
  const auto code = GetLevelPublicCode();
  if (!code || Blank(*code)) return false;
  if (!OnlineSettings::UrlSet("leaderboard", OnlineSettings::Current().dreamloBaseUrl))
    return false;
  // Raising the number first makes any read still in flight out of date. The true returned below
  // says only that a read has started, not that it succeeded.
  StartRoutine(ReadRoutine(*code, ++readGeneration_));
  return true;
}

platform::Routine LeaderBoard::ReadRoutine(std::string code, uint64_t generation) {
  auto request = DreamloManager::SendPublicWebRequest(engine(), code, DataType::Json);
  co_await request;
  // A newer read is under way, or the panel was closed: this answer is out of date.
  if (generation != readGeneration_) co_return;
  // Looked up after the wait and tested for null, since the instance may have changed while the
  // request ran.
  GameControl* control = GameControl::Instance.get();
  if (!request->success()) {
    Log::Error("Update Error: ", request->error());
    if (control) control->ShowLeaderboardFailure();
    co_return;
  }
  std::vector<LevelRank> rows;
  // A blank body is shown as an empty board; passed to ReadBoard it would fail as invalid JSON.
  if (!Blank(request->body())) {
    bool ownFlagged = false;
    auto read = ReadBoard(request->body(), playerId, ownFlagged);
    if (!read) {
      if (control) control->ShowLeaderboardFailure();
      co_return;
    }
    rows = std::move(*read);
    if (ownFlagged) OnSelfRankDataError();
  }
  if (control) control->ShowAllLevelRanks(rows);
}

std::optional<std::vector<LevelRank>> LeaderBoard::ReadBoard(std::string_view answer,
                                                             std::string_view ownId,
                                                             bool& ownFlagged) {
  std::string error;
  // Skipped entries are not reported here: `error` is logged only when the whole read fails.
  auto entries = DreamloManager::JsonDataToDreamloData(answer, &error);
  if (!entries) {
    Log::Error("GetAllDataFromRequest Error: ", error);
    return std::nullopt;
  }
  std::vector<LevelRank> rows;
  int errors = 0;
  for (const DreamloData& entry : *entries) {
    // Entries with a seconds value of 1 are left out of the rows. The URLs built by
    // GetPrivateWebRequest write 0 there, so entries posted by this class do not carry the mark.
    if (entry.seconds == 1) {
      ++errors;
      if (entry.name == ownId) ownFlagged = true;
      continue;
    }
    // The rank is the number of rows so far, so it starts at 0 and has no gaps: with the second of
    // three entries left out, the others get 0 and 1. The order is that of the answer.
    rows.push_back({entry.name, static_cast<int>(rows.size()), entry.score, entry.text});
  }
  Log::Info("RanksCount: ", rows.size());
  Log::Info("ErrorCount: ", errors);
  return rows;
}

bool LeaderBoard::IsValidPlayerName(std::string_view name) {
  const auto chars = platform::DecodeUtf8(name);
  // The limit counts decoded characters, not bytes: ten Chinese characters take 30 bytes and pass.
  if (chars.empty() || chars.size() > 10) return false;
  for (const auto& c : chars) {
    const char32_t p = c.codepoint;
    const bool ok = (p >= U'\u4E00' && p <= U'\u9FA5') || (p >= U'A' && p <= U'Z') ||
                    (p >= U'a' && p <= U'z') || (p >= U'0' && p <= U'9');
    if (!ok) return false;
  }
  return true;
}

std::string LeaderBoard::ShownName(std::string_view name) {
  std::string out;
  std::size_t count = 0;
  for (const auto& c : platform::DecodeUtf8(name)) {
    // Tested before appending, so a name of exactly kShownNameLength characters appears whole and
    // the ellipsis comes only if one more follows.
    if (count == kShownNameLength) {
      out += "…";
      break;
    }
    const char32_t p = c.codepoint;
    // Control characters, including line breaks and the range 0x80 to 0x9F, become spaces so that
    // a name stays on one line; each still counts towards the length.
    platform::AppendUtf8(out, p < 0x20 || p == 0x7F || (p >= 0x80 && p < 0xA0) ? U' ' : p);
    ++count;
  }
  return out;
}

void LeaderBoard::Fields(platform::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("playerId", playerId);
  v.Field("playerName", playerName);
}

}  // namespace velloran
