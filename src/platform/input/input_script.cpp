/*
 * Parses a text script of timed input commands, one per line, into a list ordered by time. Each
 * line loses its comment and outer blanks, then is split word by word, and the command name
 * decides how the remainder is read. Bad lines are collected as numbered messages instead of
 * stopping the parse, but a single one leaves the script without commands.
 */
#include "platform/input/input_script.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

namespace platform {
namespace {

// Counting '\r' as blank lets files with Windows line ends parse unchanged.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// '#' inside a word (an object called "Box#2") is kept; one after a blank starts a comment.
std::string_view StripComment(std::string_view line) {
  for (size_t i = 0; i < line.size(); ++i) {
    // "Box#2" stays whole, while "Box #2" is cut to "Box ".
    if (line[i] == '#' && (i == 0 || IsBlank(line[i - 1]))) return line.substr(0, i);
  }
  return line;
}

/// Splits off the first blank-separated word; `rest` keeps what follows, trimmed.
std::string_view NextWord(std::string_view& rest) {
  rest = Trim(rest);
  size_t end = 0;
  while (end < rest.size() && !IsBlank(rest[end])) ++end;
  // Empty when nothing is left, which callers use to detect a missing word. The view points into
  // the caller's text.
  const std::string_view word = rest.substr(0, end);
  rest = Trim(rest.substr(end));
  return word;
}

std::optional<double> ParseNumber(std::string_view word) {
  double value = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The number must fill the whole word, so "12px" is refused, as are infinity and NaN.
  if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  // std::tolower is undefined for negative values, which a plain char can hold in non-ASCII text,
  // hence the cast.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Stream formatting drops trailing zeros: 2.5 prints as "2.5", where std::to_string gives
// "2.500000".
std::string FormatNumber(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// Holds either a command or the reason there is none; callers test the command.
struct LineResult {
  std::optional<ScriptCommand> command;
  std::string error;  // set when the line is bad
};

LineResult Fail(std::string reason) {
  return {std::nullopt, std::move(reason)};
}

// Expects a trimmed line with its comment gone. Every NextWord call shortens `rest`, so the order
// of the calls is the grammar, and what remains after the name is the command's argument.
LineResult ParseLine(std::string_view rest) {
  using Kind = ScriptCommand::Kind;
  if (NextWord(rest) != "at") return Fail("expected 'at SECONDS COMMAND ...'");
  const std::string_view timeWord = NextWord(rest);
  if (timeWord.empty()) return Fail("missing time after 'at'");
  const auto time = ParseNumber(timeWord);
  if (!time) return Fail("bad time '" + std::string(timeWord) + "'");
  if (*time < 0) return Fail("time " + std::string(timeWord) + " is negative");
  const std::string_view name = NextWord(rest);
  if (name.empty()) return Fail("missing command after the time");

  ScriptCommand c;
  c.time = *time;
  if (name == "tap") {
    c.kind = Kind::Tap;
    const std::string_view xWord = NextWord(rest), yWord = NextWord(rest);
    // Words are taken left to right, so an empty Y also covers a missing X.
    if (yWord.empty()) return Fail("tap needs X and Y in pixels");
    for (std::string_view word : {xWord, yWord}) {
      const auto v = ParseNumber(word);
      if (!v) return Fail("bad coordinate '" + std::string(word) + "'");
      if (*v < 0) return Fail("coordinate " + std::string(word) + " is negative");
    }
    // Both words parsed in the loop above, so the optionals hold values here.
    c.position = {static_cast<float>(*ParseNumber(xWord)), static_cast<float>(*ParseNumber(yWord))};
    if (!rest.empty()) return Fail("unexpected '" + std::string(rest) + "' after tap");
  } else if (name == "key") {
    c.kind = Kind::Key;
    if (rest.empty()) return Fail("key needs a key name");
    c.argument = Lower(rest);  // names with a blank exist ("ac back")
  } else if (name == "text") {
    c.kind = Kind::Text;
    if (rest.empty()) return Fail("text needs something to type");
    // Takes the whole remainder, so blanks between words are kept.
    c.argument = std::string(rest);
  } else if (name == "tap-object") {
    c.kind = Kind::TapObject;
    if (rest.empty()) return Fail("tap-object needs an object name or path");
    c.argument = std::string(rest);
  } else if (name == "screenshot") {
    c.kind = Kind::Screenshot;
    if (rest.empty()) return Fail("screenshot needs a file name");
    c.argument = std::string(rest);
  } else if (name == "quit") {
    c.kind = Kind::Quit;
    if (!rest.empty()) return Fail("unexpected '" + std::string(rest) + "' after quit");
  } else {
    return Fail("unknown command '" + std::string(name) + "'");
  }
  return {std::move(c), {}};
}

}  // namespace

InputScript InputScript::Parse(std::string_view text) {
  InputScript script;
  double lastTime = 0;
  int lineNumber = 0;
  // The second condition gives empty input one pass, which ends at the empty-line check. A final
  // newline adds no extra line.
  while (!text.empty() || lineNumber == 0) {
    ++lineNumber;
    const size_t newline = text.find('\n');
    const std::string_view raw = text.substr(0, newline);
    text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);

    const std::string_view line = Trim(StripComment(raw));
    if (line.empty()) continue;
    LineResult result = ParseLine(line);
    // Equal times are allowed and run in file order. Only accepted commands move the limit: after
    // 1, a line at 0.5 fails, and so does a following one at 0.7.
    if (result.command && result.command->time < lastTime) {
      result = Fail("time " + FormatNumber(result.command->time) +
                    " is before the previous command's " + FormatNumber(lastTime));
    }
    const std::string prefix = "line " + std::to_string(lineNumber) + ": ";
    if (!result.command) {
      script.errors_.push_back(prefix + result.error);
      continue;
    }
    result.command->line = lineNumber;
    lastTime = result.command->time;
    script.commands_.push_back(std::move(*result.command));
  }
  // All or nothing: a script with errors never offers a partial command list.
  if (!script.errors_.empty()) script.commands_.clear();
  return script;
}

InputScript InputScript::Load(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    InputScript script;
    // An unreadable file is reported through the same error list as bad lines, without a line
    // number.
    script.errors_.push_back("cannot read '" + file + "'");
    return script;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str());
}

}  // namespace platform
