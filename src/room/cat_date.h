#pragma once
// The cat's satiety (0..100) as stored in the preference store. A record is a snapshot: build a
// fresh one whenever the value is needed.
#include <chrono>
#include <string>

namespace platform {
class PrefsStore;
}

namespace velloran {

struct CatDate {
  using LocalTime = std::chrono::sys_seconds;

  std::string Name;
  int LastRepletion = 80;
  /// Local wall-clock time, whole seconds.
  LocalTime LastFeedTime = Now();
  /// Nominal points per hour; only GetFullTime uses it.
  int Consumption = 100;
  static constexpr const char* lastRepletionKey = "LastRepletion";
  static constexpr const char* lastFeedTimeKey = "LastFeedTime";

  /// A record from the store; the first read on a new installation stores 80 and now.
  static CatDate GetCatFeedData(platform::PrefsStore& prefs);
  /// The same record without storing anything: for showing satiety, which must not stamp a
  /// feeding time on a store that has none.
  static CatDate PeekCatFeedData(platform::PrefsStore& prefs);
  /// Writes the time (now) and the satiety, unclamped, in one durable commit.
  static void SaveCatFeedData(platform::PrefsStore& prefs, int repletion);

  /// Adds (or, negative, takes) points within 0..100; the record only.
  void AddRepletion(int addValue);
  int GetCurRepletion() const;
  /// Hours until full at Consumption points an hour.
  std::chrono::duration<float, std::ratio<3600>> GetFullTime() const;

  static LocalTime Now();
  /// ISO-8601 local date-time ("2026-12-25T09:30:00").
  static std::string FormatTime(LocalTime time);
  /// Nothing for text that is not a date-time of that form.
  static bool ParseTime(const std::string& text, LocalTime& out);
};

}  // namespace velloran
