/*
 * Runs table-driven checks on the dreamlo reading and address-building functions, feeding them
 * literal texts and comparing the results with expected values. A case row goes through the
 * format's own reader first and then through the two calls that take a whole answer, so that
 * results, skip counts and log lines can be held against one another. The log sink and the base
 * address are process-wide state: a capture object holds the first for its lifetime, and a fixture
 * saves and restores the second. The last test joins both halves by reading back names taken out
 * of a built address.
 */
#include "online/dreamlo_manager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace velloran {
namespace {

using Entries = std::vector<DreamloData>;

}  // namespace

// Sits in the namespace of DreamloData itself because GoogleTest finds printers by
// argument-dependent lookup, which does not look into an unnamed namespace. Moved into one of the
// blocks around it, it would no longer be picked up, and failures would show the entry in a
// fallback form.
void PrintTo(const DreamloData& d, std::ostream* os) {
  *os << "{" << d.name << "|" << d.score << "|" << d.seconds << "|" << d.text << "|"
      << d.addTime.ToString() << "}";
}

namespace {

// The moment written in the sample texts as 9:42:23 AM and, in ISO form, as 2026-12-23T09:42:23;
// both spellings have to give this value.
const DreamloDateTime kMorning{2026, 12, 23, 9, 42, 23};
// Covers the afternoon half of the clock: 9:05:00 PM has to become hour 21, that is 9 + 12.
const DreamloDateTime kEvening{2026, 12, 23, 21, 5, 0};

// The default time lets a row leave out its last argument when its text uses the morning date;
// rows with the evening line have to pass kEvening.
DreamloData Entry(std::string name, int32_t score, int32_t seconds, std::string text,
                  DreamloDateTime addTime = kMorning) {
  return {std::move(name), score, seconds, std::move(text), addTime};
}

// Collects what the code under test logs, so the error path can be checked line by line.
class LogCapture {
 public:
  // The sink holds a pointer to this object, so the capture must outlive any logging done while
  // the sink is installed. Only one capture is useful at a time, since both the constructor and
  // the destructor replace the global sink.
  LogCapture() {
    platform::Log::SetSink([this](platform::LogLevel level, const std::string& line) {
      lines.push_back({level, line});
    });
  }
  // Puts an empty sink in place before the lines go away; otherwise the next log call would write
  // through a dangling pointer.
  ~LogCapture() { platform::Log::SetSink({}); }
  // A copy would collect nothing, because the sink points at the original, and its destructor
  // would take away the sink that the original still needs.
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  struct Line {
    platform::LogLevel level;
    std::string text;
  };
  std::vector<Line> lines;
};

// ---------------------------------------------------------------------------------------------
// Readers and their error path, over both formats: a bad entry is left out of a board with
// readable ones; an answer whose frame cannot be read, or none of whose entries reads, fails.

struct ReadCase {
  // Becomes part of the test name through CaseName, so it has to be unique within its table and
  // may hold only letters, digits and underscores; GoogleTest rejects other names. Both tables can
  // use the same label, as with EmptyBoard, because their prefixes differ.
  std::string label;
  DataType type;
  std::string text;
  std::optional<Entries> expected;  ///< what the reader gives; nullopt: the answer is unreadable
  // Rows that leave this out also demand an empty reason text, since the test ties the two
  // together.
  std::size_t skipped = 0;          ///< entries left out of `expected`
};

// Prints the label alone, because the input can be binary or, in the nesting case, 400,000
// characters long.
void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << c.label;
}

class DreamloRead : public testing::TestWithParam<ReadCase> {
 protected:
  // A member rather than a local, so the sink is in place before the test body starts. GoogleTest
  // builds a new fixture for each row, so the lines start out empty.
  LogCapture log;
};

// Reads one text three times: with the reader of its format, then as a whole board, then for its
// first entry. The reader tells an empty board from an unreadable answer, while the two request
// calls give null for both, which is why the log is needed to tell them apart.
TEST_P(DreamloRead, ReaderAndRequestReadingAgree) {
  const auto& c = GetParam();
  std::string why;
  // A count that no row expects, so a reader that fails to write its result, even a zero, is
  // caught.
  std::size_t skipped = 99;
  const auto read = c.type == DataType::Pipe
                        ? DreamloManager::PipeDataToDreamloData(c.text, &why, &skipped)
                        : DreamloManager::JsonDataToDreamloData(c.text, &why, &skipped);
  // Has to be an ASSERT: the comparison below dereferences the expected value, which is empty for
  // unreadable rows.
  ASSERT_EQ(read.has_value(), c.expected.has_value());
  if (read) {
    EXPECT_EQ(*read, *c.expected);
    EXPECT_EQ(skipped, c.skipped);
    // The reason is filled on success too when something was left out. An empty reason therefore
    // means that every entry was read, not merely that the call succeeded.
    EXPECT_EQ(why.empty(), c.skipped == 0) << why;
  }
  // Has to come before the request calls, because the line counts further down rely on the log
  // still being empty here.
  EXPECT_TRUE(log.lines.empty()) << "the readers themselves stay quiet";

  // Empty boards and unreadable answers both come back as null; only the latter logs, once.
  const auto all = DreamloManager::GetAllDataFromRequest(c.text, c.type);
  // False both for a missing expectation and for an empty list, the two cases the request calls
  // answer with null.
  const bool hasEntries = c.expected && !c.expected->empty();
  ASSERT_EQ(all.has_value(), hasEntries);
  if (all) {
    EXPECT_EQ(*all, *c.expected);
  }
  // Three outcomes for the log: a partly read board gives one warning, a fully read or empty one
  // gives nothing, and an unreadable answer gives one error.
  if (c.expected && c.skipped > 0) {
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].level, platform::LogLevel::Warning);
    // A search with rfind from position 0 can only match at the start, so comparing with 0 tests
    // for a prefix. The expected text stops at "entr" so that it fits the singular as well as the
    // plural.
    EXPECT_EQ(log.lines[0].text.rfind(
                  "GetAllDataFromRequest: " + std::to_string(c.skipped) + " unreadable entr", 0),
              0u)
        << log.lines[0].text;
  } else if (c.expected) {
    EXPECT_TRUE(log.lines.empty());
  } else {
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].level, platform::LogLevel::Error);
    EXPECT_EQ(log.lines[0].text.rfind("GetAllDataFromRequest Error: ", 0), 0u) << log.lines[0].text;
  }

  // Called after the log has been checked, so lines it may write itself do not disturb the counts
  // above.
  const auto first = DreamloManager::GetFirstDataFromRequest(c.text, c.type);
  ASSERT_EQ(first.has_value(), hasEntries);
  if (first) {
    EXPECT_EQ(*first, c.expected->front());
  }
}

// Without this, GoogleTest would number the rows, and a failing case could not be found by its
// label.
std::string CaseName(const testing::TestParamInfo<ReadCase>& info) {
  return info.param.label;
}

// The fields are name, score, seconds, text, date and index; the index is not part of the entry
// read from the line.
const std::string kLine1 = "Carmine|100|90|Awesome|12/23/2026 9:42:23 AM|0";
const std::string kLine2 = "Mia|80|0|Cat2024|12/23/2026 9:05:00 PM|1";
// Packs three variations into one line: a negative score, an empty text and an ISO date.
const std::string kLine3 = "Ole|-5|3||2026-12-23T09:42:23|2";

// A text of nothing but white space is an empty board, but a line of spaces between good lines
// counts as one skipped entry. In OneScoreOutOfRangeAmongGoodLines, the score 2147483648 is one
// above the 32-bit maximum and the line "d" has a single field, so two of five lines are skipped
// and three stay in order. The lowest integer is written as -2147483647 - 1 because the literal
// 2147483648 does not fit an int. The binary case passes a length, since its leading zero byte
// would otherwise end the string at once.
INSTANTIATE_TEST_SUITE_P(
    Pipe, DreamloRead,
    testing::Values(
        ReadCase{"EmptyBoard", DataType::Pipe, "", Entries{}},
        ReadCase{"OnlyWhiteSpace", DataType::Pipe, " \n\t\r\n ", Entries{}},
        ReadCase{"OneEntry", DataType::Pipe, kLine1, Entries{Entry("Carmine", 100, 90, "Awesome")}},
        ReadCase{"ThreeEntriesInLineOrder", DataType::Pipe, kLine1 + "\n" + kLine2 + "\n" + kLine3,
                 Entries{Entry("Carmine", 100, 90, "Awesome"),
                         Entry("Mia", 80, 0, "Cat2024", kEvening), Entry("Ole", -5, 3, "")}},
        ReadCase{"TrailingLineFeed", DataType::Pipe, kLine1 + "\n",
                 Entries{Entry("Carmine", 100, 90, "Awesome")}},
        ReadCase{"DoubledLineFeeds", DataType::Pipe, "\n" + kLine1 + "\n\n\n" + kLine2 + "\n\n",
                 Entries{Entry("Carmine", 100, 90, "Awesome"),
                         Entry("Mia", 80, 0, "Cat2024", kEvening)}},
        ReadCase{
            "LineOfSpacesIsLeftOut", DataType::Pipe, kLine1 + "\n   \n" + kLine2,
            Entries{Entry("Carmine", 100, 90, "Awesome"), Entry("Mia", 80, 0, "Cat2024", kEvening)},
            1},
        ReadCase{"FourFields", DataType::Pipe, "Carmine|100|90|Awesome", std::nullopt},
        ReadCase{"FourFieldsAfterAGoodLine", DataType::Pipe,
                 kLine1 + "\nMia|80|0|12/23/2026 9:05:00 PM",
                 Entries{Entry("Carmine", 100, 90, "Awesome")}, 1},
        ReadCase{"FiveFieldsWithoutIndex", DataType::Pipe,
                 "Carmine|100|90|Awesome|12/23/2026 9:42:23 AM",
                 Entries{Entry("Carmine", 100, 90, "Awesome")}},
        ReadCase{"SixAndMoreFieldsUseTheFirstFive", DataType::Pipe,
                 kLine1 + "\nMia|80|0|Cat2024|12/23/2026 9:05:00 PM|1|x|y||",
                 Entries{Entry("Carmine", 100, 90, "Awesome"),
                         Entry("Mia", 80, 0, "Cat2024", kEvening)}},
        ReadCase{"CarriageReturnsBeforeLineFeeds", DataType::Pipe,
                 "Carmine|100|90|Awesome|12/23/2026 9:42:23 AM\r\n" + kLine2 + "\r\n",
                 Entries{Entry("Carmine", 100, 90, "Awesome"),
                         Entry("Mia", 80, 0, "Cat2024", kEvening)}},
        ReadCase{"PercentEncodedChineseName", DataType::Pipe,
                 "%E7%8E%A9%E5%AE%B612345|7|0|%E5%B0%8F%E7%8C%AB%20Mia|12/23/2026 9:42:23 AM|0",
                 Entries{Entry("玩家12345", 7, 0, "小猫 Mia")}},
        ReadCase{"BrokenEscapesKeptAsTheyStand", DataType::Pipe,
                 "%G1a%2|1|0|50%|12/23/2026 9:42:23 AM|0", Entries{Entry("%G1a%2", 1, 0, "50%")}},
        ReadCase{"Int32Limits", DataType::Pipe,
                 "a|2147483647|-2147483648|t|12/23/2026 9:42:23 AM|0",
                 Entries{Entry("a", 2147483647, -2147483647 - 1, "t")}},
        ReadCase{"ScoreAboveInt32", DataType::Pipe, "a|2147483648|0|t|12/23/2026 9:42:23 AM|0",
                 std::nullopt},
        ReadCase{"SecondsBelowInt32", DataType::Pipe, "a|1|-2147483649|t|12/23/2026 9:42:23 AM|0",
                 std::nullopt},
        ReadCase{"ScoreNotANumber", DataType::Pipe, "a|12a|0|t|12/23/2026 9:42:23 AM|0",
                 std::nullopt},
        ReadCase{"ScoreEmpty", DataType::Pipe, "a||0|t|12/23/2026 9:42:23 AM|0", std::nullopt},
        ReadCase{
            "BadDateAfterGoodLines", DataType::Pipe,
            kLine1 + "\n" + kLine2 + "\na|1|0|t|2/30/2026 1:00:00 AM|2",
            Entries{Entry("Carmine", 100, 90, "Awesome"), Entry("Mia", 80, 0, "Cat2024", kEvening)},
            1},
        ReadCase{"OneScoreOutOfRangeAmongGoodLines", DataType::Pipe,
                 kLine1 + "\nb|2147483648|0|t|12/23/2026 9:42:23 AM|1\n" + kLine2 +
                     "\nc|1|0|t|12/23/2026 9:42:23 AM|3\nd",
                 Entries{Entry("Carmine", 100, 90, "Awesome"),
                         Entry("Mia", 80, 0, "Cat2024", kEvening), Entry("c", 1, 0, "t")},
                 2},
        ReadCase{"NoLineReads", DataType::Pipe, "a|x|0|t|12/23/2026 9:42:23 AM\nb|1|0",
                 std::nullopt},
        ReadCase{"ServiceErrorText", DataType::Pipe, "ERROR: unknown code", std::nullopt},
        ReadCase{"Binary", DataType::Pipe, std::string("\x00\xff\xfe|\x01|\x02|\x03|\x04", 12),
                 std::nullopt}),
    CaseName);

// Describes the same entry as the first pipe line, with its numbers given as strings; the second
// sample has them as plain numbers and the third mixes both.
const std::string kJson1 =
    R"({"name":"Carmine","score":"100","seconds":"90","text":"Awesome","date":"12/23/2026 9:42:23 AM"})";
const std::string kJson2 =
    R"({"name":"Mia","score":80,"seconds":0,"text":"Cat2024","date":"12/23/2026 9:05:00 PM"})";
const std::string kJson3 =
    R"({"name":"Ole","score":"-5","seconds":3,"text":"","date":"2026-12-23T09:42:23"})";

// Inserts the argument as raw JSON, unquoted and unchecked, so a row can pass null, an object, an
// array or something that is not an entry at all. The three closing braces match the three objects
// opened before it.
std::string Board(const std::string& entry) {
  return R"({"dreamlo":{"leaderboard":{"entry":)" + entry + "}}}";
}

// The number 4294967296 is 2 to the power of 32 and would turn into 0 if it were cut to 32 bits,
// so it has to be refused by range. Cutting at 40 characters leaves the 35 of the frame and five
// of the entry. Nesting is tested from both sides: 200,000 open brackets must give an unreadable
// answer instead of exhausting the stack, 100 levels inside an ignored member also fail the whole
// answer, yet 100 brackets within a quoted name are ordinary text and come through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Json, DreamloRead,
    testing::Values(
        ReadCase{"EmptyBoard", DataType::Json, R"({"dreamlo":{"leaderboard":null}})", Entries{}},
        ReadCase{"NullEntry", DataType::Json, Board("null"), Entries{}},
        ReadCase{"EmptyArray", DataType::Json, Board("[]"), Entries{}},
        ReadCase{"OneEntryAsObject", DataType::Json, Board(kJson1),
                 Entries{Entry("Carmine", 100, 90, "Awesome")}},
        ReadCase{"OneEntryInArray", DataType::Json, Board("[" + kJson1 + "]"),
                 Entries{Entry("Carmine", 100, 90, "Awesome")}},
        ReadCase{"ThreeEntriesInArrayOrder", DataType::Json,
                 Board("[" + kJson1 + "," + kJson2 + "," + kJson3 + "]"),
                 Entries{Entry("Carmine", 100, 90, "Awesome"),
                         Entry("Mia", 80, 0, "Cat2024", kEvening), Entry("Ole", -5, 3, "")}},
        ReadCase{
            "StringAndNumberMembersReadAlike", DataType::Json,
            Board(
                R"([{"name":"s","score":"12","seconds":"0","text":"t","date":"12/23/2026 9:42:23 AM"},)"
                R"({"name":42,"score":12,"seconds":0,"text":7,"date":"12/23/2026 9:42:23 AM"}])"),
            Entries{Entry("s", 12, 0, "t"), Entry("42", 12, 0, "7")}},
        ReadCase{"PercentEncodedChineseName", DataType::Json,
                 Board(R"({"name":"%E7%8E%A9%E5%AE%B612345","score":"7","seconds":"0",)"
                       R"("text":"%E5%B0%8F%E7%8C%AB","date":"12/23/2026 9:42:23 AM"})"),
                 Entries{Entry("玩家12345", 7, 0, "小猫")}},
        ReadCase{"MembersInAnyOrderAndExtrasIgnored", DataType::Json,
                 Board(R"({"date":"12/23/2026 9:42:23 AM","text":"t","x":[1,{}],"seconds":1,)"
                       R"("score":2,"name":"n"})"),
                 Entries{Entry("n", 2, 1, "t")}},
        ReadCase{
            "FractionalScore", DataType::Json,
            Board(
                R"({"name":"n","score":12.5,"seconds":0,"text":"t","date":"12/23/2026 9:42:23 AM"})"),
            std::nullopt},
        ReadCase{
            "ScoreAboveInt32AsNumber", DataType::Json,
            Board(
                R"({"name":"n","score":4294967296,"seconds":0,"text":"t","date":"12/23/2026 9:42:23 AM"})"),
            std::nullopt},
        ReadCase{
            "ScoreAboveInt32AsText", DataType::Json,
            Board(
                R"({"name":"n","score":"2147483648","seconds":0,"text":"t","date":"12/23/2026 9:42:23 AM"})"),
            std::nullopt},
        ReadCase{
            "HugeNumber", DataType::Json,
            Board(
                R"({"name":"n","score":1e999,"seconds":0,"text":"t","date":"12/23/2026 9:42:23 AM"})"),
            std::nullopt},
        ReadCase{"MissingMember", DataType::Json,
                 Board(R"({"name":"n","score":1,"text":"t","date":"12/23/2026 9:42:23 AM"})"),
                 std::nullopt},
        ReadCase{
            "MemberOfWrongKind", DataType::Json,
            Board(
                R"({"name":"n","score":true,"seconds":0,"text":"t","date":"12/23/2026 9:42:23 AM"})"),
            std::nullopt},
        ReadCase{
            "NullMember", DataType::Json,
            Board(
                R"({"name":null,"score":1,"seconds":0,"text":"t","date":"12/23/2026 9:42:23 AM"})"),
            std::nullopt},
        ReadCase{
            "BadDate", DataType::Json,
            Board(R"({"name":"n","score":1,"seconds":0,"text":"t","date":"23.12.2026 09:42"})"),
            std::nullopt},
        ReadCase{
            "BadSecondElementIsLeftOut", DataType::Json,
            Board("[" + kJson1 + R"(,{"name":"n"},)" + kJson2 + "]"),
            Entries{Entry("Carmine", 100, 90, "Awesome"), Entry("Mia", 80, 0, "Cat2024", kEvening)},
            1},
        ReadCase{"ElementNotAnObjectIsLeftOut", DataType::Json, Board("[" + kJson1 + ",3]"),
                 Entries{Entry("Carmine", 100, 90, "Awesome")}, 1},
        ReadCase{"NoElementReads", DataType::Json, Board(R"([3,{"name":"n"}])"), std::nullopt},
        ReadCase{"EntryIsText", DataType::Json, Board(R"("Carmine")"), std::nullopt},
        ReadCase{"MissingEntry", DataType::Json, R"({"dreamlo":{"leaderboard":{}}})", std::nullopt},
        ReadCase{"LeaderboardIsText", DataType::Json, R"({"dreamlo":{"leaderboard":"none"}})",
                 std::nullopt},
        ReadCase{"MissingDreamlo", DataType::Json, R"({"leaderboard":null})", std::nullopt},
        ReadCase{"RootIsArray", DataType::Json, "[" + kJson1 + "]", std::nullopt},
        ReadCase{"Blank", DataType::Json, "  ", std::nullopt},
        ReadCase{"ServiceErrorText", DataType::Json, "ERROR: unknown code", std::nullopt},
        ReadCase{"Truncated", DataType::Json, Board(kJson1).substr(0, 40), std::nullopt},
        ReadCase{"TrailingGarbage", DataType::Json, Board(kJson1) + "}", std::nullopt},
        ReadCase{"InvalidUtf8InString", DataType::Json,
                 Board("{\"name\":\"\xff\",\"score\":1,\"seconds\":0,\"text\":\"t\",\"date\":\"12/"
                       "23/2026 9:42:23 AM\"}"),
                 std::nullopt},
        ReadCase{"DeeplyNested", DataType::Json,
                 std::string(200000, '[') + std::string(200000, ']'), std::nullopt},
        ReadCase{
            "DeeplyNestedInsideAnEntry", DataType::Json,
            Board("{\"name\":\"n\",\"x\":" + std::string(100, '[') + std::string(100, ']') +
                  ",\"score\":1,\"seconds\":0,\"text\":\"t\",\"date\":\"12/23/2026 9:42:23 AM\"}"),
            std::nullopt},
        ReadCase{"BracketsInsideStringsAreNotNesting", DataType::Json,
                 Board(R"({"name":")" + std::string(100, '[') +
                       R"(\"{","score":1,"seconds":0,)"
                       R"("text":"t","date":"12/23/2026 9:42:23 AM"})"),
                 Entries{Entry(std::string(100, '[') + "\"{", 1, 0, "t")}}),
    CaseName);

TEST(DreamloReadErrors, LogLineNamesTheFaultAndStaysShort) {
  LogCapture log;
  // Three mebibytes without a line feed or a separator, so the reader sees one enormous line with
  // a single field.
  const std::string garbage(3 * 1024 * 1024, '\x7f');
  const std::string cases[] = {kLine1 + "\n" + garbage, kLine1 + "\n" + "Mia|80|0|Cat2024"};
  for (const auto& text : cases) {
    // The capture spans the whole test, so it is emptied before each call; otherwise the count of
    // one would include earlier lines.
    log.lines.clear();
    const auto entries = DreamloManager::GetAllDataFromRequest(text, DataType::Pipe);
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->size(), 1u) << "the good line stays";
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].text.rfind(
                  "GetAllDataFromRequest: 1 unreadable entry left out, the first: line 2: ", 0),
              0u)
        << log.lines[0].text;
    // The bound has to hold for the huge line as well, so the message can quote only a small part
    // of what it could not read.
    EXPECT_LT(log.lines[0].text.size(), 250u);
  }
  log.lines.clear();
  EXPECT_FALSE(DreamloManager::GetAllDataFromRequest(garbage, DataType::Pipe));
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].text.rfind("GetAllDataFromRequest Error: line 1: ", 0), 0u);
  EXPECT_LT(log.lines[0].text.size(), 200u);

  log.lines.clear();
  // Valid JSON up to the value, so the parser is already inside the root object when it meets the
  // garbage.
  EXPECT_FALSE(DreamloManager::GetAllDataFromRequest("{\"dreamlo\":" + garbage, DataType::Json));
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_LT(log.lines[0].text.size(), 400u);
}

// Compares the full messages, so a change of wording has to be made here too. The second call
// reuses the string that still holds the first message, which also shows that a reader replaces
// the text instead of appending to it.
TEST(DreamloReadErrors, ReaderReportsWhy) {
  std::string error;
  EXPECT_FALSE(DreamloManager::JsonDataToDreamloData(
      Board(R"({"name":"n","score":1,"text":"t","date":"12/23/2026 9:42:23 AM"})"), &error));
  EXPECT_EQ(error, "entry: member \"seconds\" is missing");
  EXPECT_FALSE(DreamloManager::PipeDataToDreamloData("a|1|x|t|12/23/2026 9:42:23 AM", &error));
  EXPECT_EQ(error, "line 1: seconds \"x\" is not a 32-bit integer");
}

// Each line is about 60 bytes, so 100,000 of them come to roughly 6 MB, above the 5 MiB asserted
// below. Scores fall as the index climbs: the last line has index 99999 and score 100000 - 99999 =
// 1.
TEST(DreamloReadLarge, ReadsMegabytesOfEntries) {
  std::string text;
  for (int i = 0; i < 100000; ++i) {
    text += "player" + std::to_string(i) + "|" + std::to_string(100000 - i) +
            "|0|some%20text|12/23/2026 9:42:23 AM|" + std::to_string(i) + "\n";
  }
  ASSERT_GT(text.size(), 5u * 1024 * 1024);
  const auto entries = DreamloManager::GetAllDataFromRequest(text, DataType::Pipe);
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 100000u);
  EXPECT_EQ(entries->back(), Entry("player99999", 1, 0, "some text"));
}

// The casts make values that are neither Pipe nor Json. The texts themselves are well formed, so a
// null result can only come from the type.
TEST(DreamloReadUnknownType, ReadsNothing) {
  LogCapture log;
  const std::string json = R"({"dreamlo":{"leaderboard":{"entry":)" + kJson1 + "}}}";
  EXPECT_FALSE(DreamloManager::GetAllDataFromRequest(json, static_cast<DataType>(2)));
  EXPECT_FALSE(DreamloManager::GetFirstDataFromRequest(kLine1, static_cast<DataType>(-1)));
  // Other log lines are allowed here; only the parse error would show that a reader had been
  // tried.
  for (const auto& line : log.lines) {
    EXPECT_NE(line.text.rfind("GetAllDataFromRequest Error", 0), 0u) << "nothing was parsed";
  }
}

// ---------------------------------------------------------------------------------------------
// Request URLs.

class DreamloRequestUrl : public testing::Test {
 protected:
  void SetUp() override {
    // The old address has to be read before it is replaced, as the manager keeps just one for the
    // whole process and other tests depend on it.
    saved_ = DreamloManager::url();
    DreamloManager::SetUrl("http://lb.example:8080/lb/");
  }
  void TearDown() override { DreamloManager::SetUrl(saved_); }

 private:
  std::string saved_;
};

TEST_F(DreamloRequestUrl, BoardReadsPerFormat) {
  LogCapture log;
  EXPECT_EQ(DreamloManager::GetPublicWebRequest("0123abcd", DataType::Pipe),
            "http://lb.example:8080/lb/0123abcd/pipe");
  EXPECT_EQ(DreamloManager::GetPublicWebRequest("0123abcd", DataType::Json),
            "http://lb.example:8080/lb/0123abcd/json");
  EXPECT_EQ(DreamloManager::GetPublicWebRequest("0123abcd", static_cast<DataType>(2)),
            std::nullopt);
}

// The path is write code, "add", name, score, a fixed 0 for the seconds, then text. A slash inside
// a name has to be escaped because it separates path parts, and a bar because it separates fields
// on a board line: "a b/c|d" becomes a%20b%2Fc%7Cd. Letters, digits and the four marks - . _ ~
// pass unchanged, and an empty text leaves the address ending in a slash.
TEST_F(DreamloRequestUrl, AddEscapesNameAndTextAndWritesZeroSeconds) {
  struct Case {
    std::string name;
    int32_t score;
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"12345678901234567890123", 3, "Cat2024",
       "http://lb.example:8080/lb/Priv_Code-1/add/12345678901234567890123/3/0/Cat2024"},
      {"玩家1", -12, "小猫",
       "http://lb.example:8080/lb/Priv_Code-1/add/%E7%8E%A9%E5%AE%B61/-12/0/"
       "%E5%B0%8F%E7%8C%AB"},
      {"a b/c|d", 2147483647, "50% + ?#&=",
       "http://lb.example:8080/lb/Priv_Code-1/add/a%20b%2Fc%7Cd/2147483647/0/"
       "50%25%20%2B%20%3F%23%26%3D"},
      {"AZaz09-._~", 0, "", "http://lb.example:8080/lb/Priv_Code-1/add/AZaz09-._~/0/0/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DreamloManager::GetPrivateWebRequest("Priv_Code-1", c.name, c.score, c.text),
              c.expected);
  }
}

TEST_F(DreamloRequestUrl, ReadByNameEscapesTheName) {
  EXPECT_EQ(DreamloManager::GetWebRequestByName("0123abcd", "Velloran"),
            "http://lb.example:8080/lb/0123abcd/pipe-get/Velloran");
  EXPECT_EQ(DreamloManager::GetWebRequestByName("0123abcd", "玩 家"),
            "http://lb.example:8080/lb/0123abcd/pipe-get/%E7%8E%A9%20%E5%AE%B6");
}

// The fixture's address already ends in a slash and gets no second one, as the other expected
// addresses show; this one lacks it, and without the addition "lb" and the code would run
// together.
TEST_F(DreamloRequestUrl, BaseUrlGetsItsTrailingSlash) {
  DreamloManager::SetUrl("http://other.example/lb");
  EXPECT_EQ(DreamloManager::url(), "http://other.example/lb/");
  EXPECT_EQ(DreamloManager::GetWebRequestByName("c", "n"), "http://other.example/lb/c/pipe-get/n");
}

TEST_F(DreamloRequestUrl, EscapedNamesReadBackUnchanged) {
  // What the add URL carries is what a board line gives back after reading.
  const std::string names[] = {"玩家12345", "a b|c/d%e", "~-._", "\xF0\x9F\x90\xB1 cat"};
  for (const auto& name : names) {
    const std::string url = DreamloManager::GetPrivateWebRequest("p", name, 1, name);
    const std::string prefix = DreamloManager::url() + "p/add/";
    ASSERT_EQ(url.rfind(prefix, 0), 0u);
    // Takes what lies between the prefix and the next slash. That works only because slashes in
    // the name are escaped: "a b|c/d%e" stands here as a%20b%7Cc%2Fd%25e.
    const std::string escapedName =
        url.substr(prefix.size(), url.find('/', prefix.size()) - prefix.size());
    // The text is the last path part, so everything after the final slash belongs to it, again
    // because its own slashes are escaped.
    const std::string escapedText = url.substr(url.rfind('/') + 1);
    // The bars added here are the only raw ones in the line, so the reader has to split first and
    // decode afterwards; decoding first would turn %7C into an extra separator.
    const auto entries = DreamloManager::PipeDataToDreamloData(escapedName + "|1|0|" + escapedText +
                                                               "|12/23/2026 9:42:23 AM|0");
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ((*entries)[0].name, name);
    EXPECT_EQ((*entries)[0].text, name);
  }
}

}  // namespace
}  // namespace velloran
