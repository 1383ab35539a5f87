// The input script format: what each good line means, and what each kind of bad line reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "platform/input/input_script.h"

namespace platform {
namespace {

using Kind = ScriptCommand::Kind;

// One script line and the command it must become. Kinds without a position expect a zero vector,
// and kinds without an argument expect an empty string.
struct GoodLine {
  const char* text;
  Kind kind;
  double time;
  glm::vec2 position;
  const char* argument;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace.
// Without it a failing case would be shown as raw bytes instead of its script line.
void PrintTo(const GoodLine& c, std::ostream* os) {
  *os << '"' << c.text << '"';
}

class GoodLines : public ::testing::TestWithParam<GoodLine> {};

TEST_P(GoodLines, ParseToTheirCommand) {
  const GoodLine& c = GetParam();
  const InputScript script = InputScript::Parse(c.text);
  // The message is only evaluated on failure, when there should be an error for front() to return.
  // ASSERT rather than EXPECT, here and on the size, keeps commands()[0] from being read out of an
  // empty list.
  ASSERT_TRUE(script.ok()) << script.errors().front();
  ASSERT_EQ(script.commands().size(), 1u);
  const ScriptCommand& command = script.commands()[0];
  EXPECT_EQ(command.kind, c.kind);
  EXPECT_DOUBLE_EQ(command.time, c.time);
  EXPECT_EQ(command.position, c.position);
  EXPECT_EQ(command.argument, c.argument);
  EXPECT_EQ(command.line, 1);
}

// The cases fix how arguments are cut. Spaces around words are dropped, but text and object names
// keep their inner spaces and their case, while key names are lowered. A '#' after a space starts
// a comment, yet the one inside "Box#2" belongs to the name. A trailing '\r' is removed, so files
// with Windows line endings parse alike.
INSTANTIATE_TEST_SUITE_P(
    InputScript, GoodLines,
    ::testing::Values(
        GoodLine{"at 2.5 tap 540 960", Kind::Tap, 2.5, {540, 960}, ""},
        GoodLine{"  at 1   tap  10.5  20   # a comment", Kind::Tap, 1, {10.5f, 20}, ""},
        GoodLine{"at 0 tap 0 0", Kind::Tap, 0, {0, 0}, ""},
        GoodLine{"at 3 key escape", Kind::Key, 3, {}, "escape"},
        GoodLine{"at 3 key Return", Kind::Key, 3, {}, "return"},
        GoodLine{"at 3 key AC Back", Kind::Key, 3, {}, "ac back"},
        GoodLine{"at 3.2 text hello", Kind::Text, 3.2, {}, "hello"},
        GoodLine{"at 3.2 text  Hello,   cat!  ", Kind::Text, 3.2, {}, "Hello,   cat!"},
        GoodLine{"at 3.2 text hi\r", Kind::Text, 3.2, {}, "hi"},
        GoodLine{"at 4 tap-object Cube (3)", Kind::TapObject, 4, {}, "Cube (3)"},
        GoodLine{"at 4 tap-object Canvas/StartPanel/PlayButton",
                 Kind::TapObject,
                 4,
                 {},
                 "Canvas/StartPanel/PlayButton"},
        GoodLine{"at 4 tap-object Box#2", Kind::TapObject, 4, {}, "Box#2"},
        GoodLine{"at 9 screenshot shot.png", Kind::Screenshot, 9, {}, "shot.png"},
        GoodLine{"at 9 screenshot out/my shot.png", Kind::Screenshot, 9, {}, "out/my shot.png"},
        GoodLine{"at 12 quit", Kind::Quit, 12, {}, ""},
        GoodLine{"at 12.000 quit # done", Kind::Quit, 12, {}, ""}));

struct BadLine {
  const char* text;
  const char* reason;
};
void PrintTo(const BadLine& c, std::ostream* os) {
  *os << '"' << c.text << '"';
}

class BadLines : public ::testing::TestWithParam<BadLine> {};

// Each bad line sits on line 3, between good commands: the message carries that number and the
// whole script is refused.
TEST_P(BadLines, RefuseTheScriptWithLineAndReason) {
  // The comment and the first tap push the tested line to number 3. The tap also sets the previous
  // time to 1, which the "at 0.5 quit" case relies on. The commands behind it are later than the
  // tested times, so they add no errors of their own.
  const std::string text = std::string("# a scripted run\nat 1 tap 5 5\n") + GetParam().text +
                           "\nat 20 tap 1 1\nat 30 quit\n";
  const InputScript script = InputScript::Parse(text);
  EXPECT_FALSE(script.ok());
  EXPECT_TRUE(script.commands().empty());
  // Comparing the whole list also proves that one bad line yields exactly one error and does not
  // make the good lines after it fail.
  EXPECT_EQ(script.errors(), std::vector<std::string>{std::string("line 3: ") + GetParam().reason});
}

// Command words are case-sensitive, unlike key names. A number must use up its whole word, so
// "2.5s" is refused, and "nan" and "inf" are refused although common number parsers accept them.
// Text that consists of a comment only counts as missing.
INSTANTIATE_TEST_SUITE_P(
    InputScript, BadLines,
    ::testing::Values(BadLine{"at 4 tapp 5 5", "unknown command 'tapp'"},
                      BadLine{"at 4 Tap 5 5", "unknown command 'Tap'"},
                      BadLine{"tap 5 5", "expected 'at SECONDS COMMAND ...'"},
                      BadLine{"at", "missing time after 'at'"},
                      BadLine{"at soon tap 1 2", "bad time 'soon'"},
                      BadLine{"at 2.5s tap 1 2", "bad time '2.5s'"},
                      BadLine{"at nan quit", "bad time 'nan'"},
                      BadLine{"at -1 quit", "time -1 is negative"},
                      BadLine{"at 4", "missing command after the time"},
                      BadLine{"at 4 tap", "tap needs X and Y in pixels"},
                      BadLine{"at 4 tap 5", "tap needs X and Y in pixels"},
                      BadLine{"at 4 tap x 5", "bad coordinate 'x'"},
                      BadLine{"at 4 tap 5 inf", "bad coordinate 'inf'"},
                      BadLine{"at 4 tap -5 5", "coordinate -5 is negative"},
                      BadLine{"at 4 tap 5 5 6", "unexpected '6' after tap"},
                      BadLine{"at 4 key", "key needs a key name"},
                      BadLine{"at 4 text   # only a comment", "text needs something to type"},
                      BadLine{"at 4 tap-object", "tap-object needs an object name or path"},
                      BadLine{"at 4 screenshot", "screenshot needs a file name"},
                      BadLine{"at 4 quit now", "unexpected 'now' after quit"},
                      BadLine{"at 0.5 quit", "time 0.5 is before the previous command's 1"}));

TEST(InputScript, KeepsOrderAndLineNumbersAcrossCommentsAndBlankLines) {
  const InputScript script = InputScript::Parse(
      "# start\n"
      "at 2.5 tap 540 960\n"
      "\n"
      "   # the menu\n"
      "at 3 key escape\n"
      "at 3 text hello\n"
      "at 12 quit");
  ASSERT_TRUE(script.ok());
  std::vector<int> lines;
  std::vector<Kind> kinds;
  for (const auto& c : script.commands()) {
    lines.push_back(c.line);
    kinds.push_back(c.kind);
  }
  // Comments and blank lines produce no command but still count, so the numbers match what an
  // editor shows. The two commands at 3 s also show that equal times are allowed and keep their
  // written order.
  EXPECT_EQ(lines, (std::vector<int>{2, 5, 6, 7}));
  EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Tap, Kind::Key, Kind::Text, Kind::Quit}));
}

TEST(InputScript, ReportsEveryBadLineInOrder) {
  const InputScript script = InputScript::Parse(
      "at 1 tap 1 1\n"
      "at 2 tapp 1 1\n"
      "at 3 quit\n"
      "at 1 quit\n");
  EXPECT_EQ(script.errors(),
            (std::vector<std::string>{"line 2: unknown command 'tapp'",
                                      "line 4: time 1 is before the previous command's 3"}));
  EXPECT_TRUE(script.commands().empty());
}

TEST(InputScript, EmptyAndCommentOnlyScriptsAreFineAndDoNothing) {
  for (const char* text : {"", "\n\n", "# nothing yet\n   \n"}) {
    const InputScript script = InputScript::Parse(text);
    EXPECT_TRUE(script.ok()) << text;
    EXPECT_TRUE(script.commands().empty()) << text;
  }
}

TEST(InputScript, LoadsFromAFileAndReportsAMissingOne) {
  const auto file = std::filesystem::path(VELLORAN_TEST_BINARY_DIR) / "load_test.script";
  // The stream is a temporary, destroyed at the end of this statement. That flushes and closes the
  // file before Load opens it; a named stream would need closing first.
  std::ofstream(file) << "at 1 tap 2 3\nat 1 quit\n";
  const InputScript loaded = InputScript::Load(file.string());
  ASSERT_TRUE(loaded.ok());
  EXPECT_EQ(loaded.commands().size(), 2u);

  // A file that cannot be read is reported through errors() like a bad line, so callers need a
  // single check for both.
  const InputScript missing = InputScript::Load((file.parent_path() / "nope.script").string());
  ASSERT_EQ(missing.errors().size(), 1u);
  EXPECT_NE(missing.errors()[0].find("cannot read"), std::string::npos);
}

}  // namespace
}  // namespace platform
