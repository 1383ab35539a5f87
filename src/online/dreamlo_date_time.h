#pragma once
// The date and time the leaderboard service reports for an entry, as the service's local time.
// The game only stores and shows it, so there is no time zone and no arithmetic.
#include <optional>
#include <string>
#include <string_view>

namespace velloran {

struct DreamloDateTime {
  int year = 1;    ///< 1 to 9999
  int month = 1;   ///< 1 to 12
  int day = 1;     ///< 1 to the length of the month
  int hour = 0;    ///< 0 to 23
  int minute = 0;  ///< 0 to 59
  int second = 0;  ///< 0 to 59

  /// Reads the service's date text. Accepted forms (spaces around the whole text are ignored,
  /// nothing else may surround it):
  ///   "12/23/2026 9:42:23 AM"  month/day/year with a 12-hour clock and AM or PM (any case);
  ///                            12 AM is midnight and 12 PM noon
  ///   "12/23/2026 21:42:23"    month/day/year with a 24-hour clock
  ///   "2026-12-23T21:42:23"    ISO 8601 without fraction or zone; a space may stand for the T
  /// Month, day and hour take one or two digits in the slash forms (two in ISO), the year four,
  /// minutes and seconds two. Out-of-range values (month 13, 30 February, hour 24, 13 PM,
  /// second 60) are refused with nullopt.
  static std::optional<DreamloDateTime> Parse(std::string_view text);

  /// Writes the service's own form, "12/23/2026 9:42:23 AM".
  std::string ToString() const;

  bool operator==(const DreamloDateTime&) const = default;
};

}  // namespace velloran
