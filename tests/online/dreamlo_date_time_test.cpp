/*
 * Checks how date texts become DreamloDateTime values and how those values are written out again.
 * Each table row pairs a text with the expected fields, or with nullopt where the text must be
 * refused, and one parameterized test runs every row through Parse. The rows are grouped by form:
 * twelve-hour clock, twenty-four-hour clock, ISO, and calendar or shape faults. A separate test
 * formats values and parses the result, so writer and reader have to agree.
 */
#include "online/dreamlo_date_time.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velloran {
namespace {

struct ParseCase {
  std::string text;
  std::optional<DreamloDateTime> expected;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. The quotes make
// leading and trailing blanks visible in a failure.
void PrintTo(const ParseCase& c, std::ostream* os) {
  *os << '"' << c.text << '"';
}

DreamloDateTime At(int year, int month, int day, int hour, int minute, int second) {
  return {year, month, day, hour, minute, second};
}

class DreamloDateTimeParse : public testing::TestWithParam<ParseCase> {};

TEST_P(DreamloDateTimeParse, ReadsAcceptedFormsAndRefusesTheRest) {
  const auto& c = GetParam();
  const auto parsed = DreamloDateTime::Parse(c.text);
  // A fatal check, because the comparison below dereferences both optionals and may only run when
  // both hold a value.
  ASSERT_EQ(parsed.has_value(), c.expected.has_value());
  if (parsed) {
    EXPECT_EQ(*parsed, *c.expected);
  }
}

// With a marker the hour runs from 1 to 12: 12:00:00 AM becomes hour 0, 12:30:00 PM stays 12 and 9
// PM becomes 21. The marker's case does not matter and blanks around the whole text are dropped,
// but exactly one space must stand between the parts.
INSTANTIATE_TEST_SUITE_P(
    TwelveHourClock, DreamloDateTimeParse,
    testing::Values(ParseCase{"12/23/2026 9:42:23 AM", At(2026, 12, 23, 9, 42, 23)},
                    ParseCase{"12/23/2026 9:42:23 PM", At(2026, 12, 23, 21, 42, 23)},
                    ParseCase{"1/1/2026 12:00:00 AM", At(2026, 1, 1, 0, 0, 0)},
                    ParseCase{"1/1/2026 12:30:00 PM", At(2026, 1, 1, 12, 30, 0)},
                    ParseCase{"2/29/2024 11:59:59 pm", At(2024, 2, 29, 23, 59, 59)},
                    ParseCase{"01/02/2026 09:05:07 Am", At(2026, 1, 2, 9, 5, 7)},
                    ParseCase{"  12/23/2026 9:42:23 AM \r", At(2026, 12, 23, 9, 42, 23)},
                    ParseCase{"12/23/2026 0:42:23 AM", std::nullopt},
                    ParseCase{"12/23/2026 13:42:23 PM", std::nullopt},
                    ParseCase{"12/23/2026 9:42:23 XM", std::nullopt},
                    ParseCase{"12/23/2026 9:42:23 AMX", std::nullopt},
                    ParseCase{"12/23/2026 9:42:23 A", std::nullopt},
                    ParseCase{"12/23/2026 9:42:23AM", std::nullopt},
                    ParseCase{"12/23/2026  9:42:23 AM", std::nullopt}));

// Without a marker the hour runs from 0 to 23 and may have one digit, while minutes and seconds
// need two: 9:4:23 is refused.
INSTANTIATE_TEST_SUITE_P(
    TwentyFourHourClock, DreamloDateTimeParse,
    testing::Values(ParseCase{"12/23/2026 21:42:23", At(2026, 12, 23, 21, 42, 23)},
                    ParseCase{"12/23/2026 0:00:00", At(2026, 12, 23, 0, 0, 0)},
                    ParseCase{"12/23/2026 23:59:59", At(2026, 12, 23, 23, 59, 59)},
                    ParseCase{"12/23/2026 24:00:00", std::nullopt},
                    ParseCase{"12/23/2026 9:60:00", std::nullopt},
                    ParseCase{"12/23/2026 9:42:60", std::nullopt},
                    ParseCase{"12/23/2026 9:42", std::nullopt},
                    ParseCase{"12/23/2026 9:4:23", std::nullopt},
                    ParseCase{"12/23/2026 123:42:23", std::nullopt}));

// Here each part has its full width, so T9:42:23 fails. The separator may be T or a space, and
// zones and fractions are refused. 2000 is a leap year because 400 divides it; 1900 is not.
INSTANTIATE_TEST_SUITE_P(
    Iso, DreamloDateTimeParse,
    testing::Values(ParseCase{"2026-12-23T09:42:23", At(2026, 12, 23, 9, 42, 23)},
                    ParseCase{"2026-12-23 09:42:23", At(2026, 12, 23, 9, 42, 23)},
                    ParseCase{"2000-02-29T00:00:00", At(2000, 2, 29, 0, 0, 0)},
                    ParseCase{"1900-02-29T00:00:00", std::nullopt},
                    ParseCase{"2026-13-01T00:00:00", std::nullopt},
                    ParseCase{"0000-01-01T00:00:00", std::nullopt},
                    ParseCase{"2026-12-23T9:42:23", std::nullopt},
                    ParseCase{"2026-12-23T09:42:23Z", std::nullopt},
                    ParseCase{"2026-12-23T09:42:23.5", std::nullopt},
                    ParseCase{"2026-12-23", std::nullopt}));

// Days are checked against the month and year, and the year must have four digits. The row with
// the explicit length 22 holds 21 visible characters and a zero byte, which a plain literal would
// lose; that byte must make the text unreadable.
INSTANTIATE_TEST_SUITE_P(
    CalendarAndShape, DreamloDateTimeParse,
    testing::Values(ParseCase{"", std::nullopt}, ParseCase{"   ", std::nullopt},
                    ParseCase{"13/1/2026 1:00:00 AM", std::nullopt},
                    ParseCase{"0/1/2026 1:00:00 AM", std::nullopt},
                    ParseCase{"1/0/2026 1:00:00 AM", std::nullopt},
                    ParseCase{"2/29/2025 1:00:00 AM", std::nullopt},
                    ParseCase{"2/30/2024 1:00:00 AM", std::nullopt},
                    ParseCase{"4/31/2026 1:00:00 AM", std::nullopt},
                    ParseCase{"12/31/9999 11:59:59 PM", At(9999, 12, 31, 23, 59, 59)},
                    ParseCase{"12/23/26 9:42:23 AM", std::nullopt},
                    ParseCase{"12/23/20261 9:42:23 AM", std::nullopt},
                    ParseCase{"123/1/2026 1:00:00 AM", std::nullopt},
                    ParseCase{"12-23-2026 9:42:23 AM", std::nullopt},
                    ParseCase{"12/23/2026T9:42:23", std::nullopt},
                    ParseCase{"+1/23/2026 9:42:23 AM", std::nullopt},
                    ParseCase{std::string("12/23/2026 9:42:23 AM\0", 22), std::nullopt},
                    ParseCase{"yesterday", std::nullopt}));

struct FormatCase {
  DreamloDateTime time;
  std::string text;
};

// Minutes and seconds are padded to two digits and the year to four, but month, day and hour are
// not. Year 42 is written as 0042 because the reader accepts no shorter year.
TEST(DreamloDateTimeFormat, WritesTheServicesFormAndReadsItBack) {
  const FormatCase cases[] = {
      {At(2026, 12, 23, 9, 42, 23), "12/23/2026 9:42:23 AM"},
      {At(2026, 12, 23, 21, 5, 7), "12/23/2026 9:05:07 PM"},
      {At(2026, 1, 1, 0, 0, 0), "1/1/2026 12:00:00 AM"},
      {At(2026, 1, 1, 12, 0, 0), "1/1/2026 12:00:00 PM"},
      {At(42, 3, 4, 23, 59, 59), "3/4/0042 11:59:59 PM"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.time.ToString(), c.text);
    // Comparing the optional with a plain value is false when parsing failed, so no separate check
    // is needed.
    EXPECT_EQ(DreamloDateTime::Parse(c.text), c.time) << c.text;
  }
}

}  // namespace
}  // namespace velloran
