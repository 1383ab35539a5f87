/*
 * Moves the cat's satiety and its time stamp between a CatDate record and two entries of the
 * preference store. GetCatFeedData writes the defaults when the satiety entry is absent and
 * otherwise hands over to PeekCatFeedData, which only reads. AddRepletion changes a record in
 * memory, so the change is lost unless the caller passes the result to SaveCatFeedData. The time
 * is stored as text, written by FormatTime and read back by ParseTime.
 */
#include "room/cat_date.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"

namespace velloran {

using platform::Log;

CatDate::LocalTime CatDate::Now() {
  // Local wall-clock fields carried in a plain seconds count, so text round-trips exactly.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0, hence the + 1900 and + 1.
  const auto days =
      std::chrono::sys_days{std::chrono::year{local.tm_year + 1900} /
                            std::chrono::month(local.tm_mon + 1) / std::chrono::day(local.tm_mday)};
  return LocalTime{days + std::chrono::hours(local.tm_hour) + std::chrono::minutes(local.tm_min) +
                   std::chrono::seconds(local.tm_sec)};
}

std::string CatDate::FormatTime(LocalTime time) {
  // Rounding down, not towards zero, keeps the time of day non-negative before 1970: one second
  // before the epoch is day -1 at 23:59:59.
  const auto days = std::chrono::floor<std::chrono::days>(time);
  const std::chrono::year_month_day ymd{days};
  const std::chrono::hh_mm_ss hms{time - days};
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d",
                static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()), static_cast<int>(hms.hours().count()),
                static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()));
  return buffer;
}

bool CatDate::ParseTime(const std::string& text, LocalTime& out) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char tail = 0;
  // The trailing %c matches only if text follows the seconds. "2026-12-25T09:30:00" converts 6
  // fields, the same text with a final "Z" converts 7, and a cut-off one fewer than 6.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
    return false;
  const std::chrono::year_month_day ymd{std::chrono::year{y}, std::chrono::month(mo),
                                        std::chrono::day(d)};
  // The calendar check refuses dates such as 2026-02-30. `out` is written only after every check
  // has passed.
  if (!ymd.ok() || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return false;
  out = LocalTime{std::chrono::sys_days{ymd} + std::chrono::hours(h) + std::chrono::minutes(mi) +
                  std::chrono::seconds(s)};
  return true;
}

CatDate CatDate::GetCatFeedData(platform::PrefsStore& prefs) {
  if (!prefs.HasKey(lastRepletionKey)) {
    CatDate date;
    SaveCatFeedData(prefs, date.LastRepletion);
    return date;
  }
  return PeekCatFeedData(prefs);
}

CatDate CatDate::PeekCatFeedData(platform::PrefsStore& prefs) {
  CatDate date;
  if (!prefs.HasKey(lastRepletionKey)) return date;
  LocalTime stored;
  // When the text does not parse, LastFeedTime keeps the time this record was built, and the
  // stored satiety is still read.
  if (ParseTime(prefs.GetString(lastFeedTimeKey), stored)) {
    date.LastFeedTime = stored;
  } else {
    Log::Debug("CatDate: unreadable LastFeedTime; counted as no feed yet");
  }
  date.LastRepletion = prefs.GetInt(lastRepletionKey);
  return date;
}

void CatDate::SaveCatFeedData(platform::PrefsStore& prefs, int repletion) {
  // One record: a crash must not leave a new time beside the old satiety.
  platform::PrefsBatch record(prefs);
  prefs.SetString(lastFeedTimeKey, FormatTime(Now()));
  prefs.SetInt(lastRepletionKey, repletion);
}

void CatDate::AddRepletion(int addValue) {
  // Widened so that no pair of 32-bit values overflows before the clamp.
  const long long sum = static_cast<long long>(LastRepletion) + addValue;
  LastRepletion = static_cast<int>(std::clamp(sum, 0LL, 100LL));
}

int CatDate::GetCurRepletion() const {
  // Clamped again here because SaveCatFeedData stores what it is given, so a loaded value may lie
  // outside 0..100.
  const int value = std::clamp(LastRepletion, 0, 100);
  Log::Debug("CurRepletion: ", value);
  return value;
}

std::chrono::duration<float, std::ratio<3600>> CatDate::GetFullTime() const {
  // Only the size of Consumption counts, not its sign. With the defaults, (100 - 80) / 100 gives
  // 0.2 hours, or 12 minutes.
  const float perHour = static_cast<float>(std::abs(static_cast<long long>(Consumption)));
  return std::chrono::duration<float, std::ratio<3600>>(
      static_cast<float>(100 - GetCurRepletion()) / perHour);
}

}  // namespace velloran
