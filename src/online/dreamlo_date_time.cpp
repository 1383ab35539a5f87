/*
 * Turns the service's date text into a DreamloDateTime and back. Parse trims the text and picks
 * one of two forms by its fifth character; that form's parser walks a Scanner once from left to
 * right and passes the result through Valid, so a returned value is a real calendar date and time.
 * The other form is not tried after a failure. ToString writes the 12-hour form, which Parse reads
 * back to the same value.
 */
#include "online/dreamlo_date_time.h"

#include <cstdio>

namespace velloran {
namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// 2024 and 2000 are leap years, 1900 is not.
bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Reads the text left to right; every step either consumes what it expects or fails.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  // Takes at most maxCount digits and leaves the rest to the next step: "123/" with a maximum of 2
  // reads 12, and the following Char('/') then fails on the 3. The parsers ask for 4 digits at
  // most, so value cannot overflow.
  bool Digits(int minCount, int maxCount, int& value) {
    int count = 0;
    value = 0;
    while (count < maxCount && pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
      value = value * 10 + (text_[pos_] - '0');
      ++pos_;
      ++count;
    }
    return count >= minCount;
  }

  // A mismatch consumes nothing, which lets ParseIsoForm try 'T' and then ' ' at the same place.
  bool Char(char expected) {
    if (pos_ >= text_.size() || text_[pos_] != expected) return false;
    ++pos_;
    return true;
  }

  // One of "AM"/"PM" in any case; sets `pm`.
  bool Meridiem(bool& pm) {
    if (text_.size() - pos_ < 2) return false;
    // Setting bit 0x20 turns an ASCII capital into its small letter and leaves small letters
    // unchanged.
    const char a = static_cast<char>(text_[pos_] | 0x20);
    const char m = static_cast<char>(text_[pos_ + 1] | 0x20);
    if ((a != 'a' && a != 'p') || m != 'm') return false;
    pm = a == 'p';
    pos_ += 2;
    return true;
  }

  bool AtEnd() const { return pos_ == text_.size(); }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

bool Valid(const DreamloDateTime& t) {
  // The month is tested before DaysInMonth is called, which uses it as a table index.
  return t.year >= 1 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
         t.day <= DaysInMonth(t.year, t.month) && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 &&
         t.minute <= 59 && t.second >= 0 && t.second <= 59;
}

std::optional<DreamloDateTime> ParseSlashForm(std::string_view text) {
  Scanner in(text);
  DreamloDateTime t;
  if (!in.Digits(1, 2, t.month) || !in.Char('/') || !in.Digits(1, 2, t.day) || !in.Char('/') ||
      !in.Digits(4, 4, t.year) || !in.Char(' ') || !in.Digits(1, 2, t.hour) || !in.Char(':') ||
      !in.Digits(2, 2, t.minute) || !in.Char(':') || !in.Digits(2, 2, t.second)) {
    return std::nullopt;
  }
  if (!in.AtEnd()) {
    bool pm = false;
    if (!in.Char(' ') || !in.Meridiem(pm) || !in.AtEnd()) return std::nullopt;
    // Tested before the conversion, because 13 PM would become 13 % 12 + 12 = 13 and pass as a
    // valid hour.
    if (t.hour < 1 || t.hour > 12) return std::nullopt;
    // 12 AM gives 0, 12 PM gives 12 and 9 PM gives 21.
    t.hour = t.hour % 12 + (pm ? 12 : 0);
  }
  if (!Valid(t)) return std::nullopt;
  return t;
}

std::optional<DreamloDateTime> ParseIsoForm(std::string_view text) {
  Scanner in(text);
  DreamloDateTime t;
  if (!in.Digits(4, 4, t.year) || !in.Char('-') || !in.Digits(2, 2, t.month) || !in.Char('-') ||
      !in.Digits(2, 2, t.day) || !(in.Char('T') || in.Char(' ')) || !in.Digits(2, 2, t.hour) ||
      !in.Char(':') || !in.Digits(2, 2, t.minute) || !in.Char(':') || !in.Digits(2, 2, t.second) ||
      !in.AtEnd()) {
    return std::nullopt;
  }
  if (!Valid(t)) return std::nullopt;
  return t;
}

}  // namespace

std::optional<DreamloDateTime> DreamloDateTime::Parse(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  // The ISO form is the only one with a dash in fifth place.
  if (text.size() > 4 && text[4] == '-') return ParseIsoForm(text);
  return ParseSlashForm(text);
}

std::string DreamloDateTime::ToString() const {
  // Hours 0 and 12 both print as 12; 21 prints as 9.
  const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%d/%d/%04d %d:%02d:%02d %s", month, day, year, hour12,
                minute, second, hour < 12 ? "AM" : "PM");
  return buffer;
}

}  // namespace velloran
