/*
 * Checks how command-line arguments become server options. Each test hands Parse a list of
 * arguments and an error string: a usable list gives a result that tests as true, while a refused
 * one gives an empty result and fills the string with one exact message. The tests share no state,
 * so they can run in any order.
 */
#include "devserver/dev_server_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velloran::devserver {
namespace {

using Args = std::vector<std::string>;

TEST(DevServerOptions, DefaultsServeThisMachineOnly) {
  std::string error;
  const auto options = DevServerOptions::Parse({}, error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->host, "127.0.0.1");
  EXPECT_EQ(options->port, 8420);
  EXPECT_EQ(options->dbPath, "devserver.sqlite3");
  EXPECT_EQ(options->periodSeconds, 60);
  EXPECT_TRUE(options->boards.empty());
  EXPECT_FALSE(options->help);
}

// A value may be the next argument or follow an equals sign, and both lists must give identical
// options. Repeating --board adds a board, and the boards keep the order given. Port 0 is accepted
// and passed on unchanged.
TEST(DevServerOptions, ReadsEveryFlagInBothSpellings) {
  for (const Args& args : {
           Args{"--board", "Priv_1:pub1", "--board", "Priv-2:pub2", "--db", "x/y.db", "--period",
                "5", "--host", "0.0.0.0", "--port", "0"},
           Args{"--board=Priv_1:pub1", "--board=Priv-2:pub2", "--db=x/y.db", "--period=5",
                "--host=0.0.0.0", "--port=0"},
       }) {
    std::string error;
    const auto options = DevServerOptions::Parse(args, error);
    ASSERT_TRUE(options) << error;
    ASSERT_EQ(options->boards.size(), 2u);
    EXPECT_EQ(options->boards[0].privateCode, "Priv_1");
    EXPECT_EQ(options->boards[0].publicCode, "pub1");
    EXPECT_EQ(options->boards[1].privateCode, "Priv-2");
    EXPECT_EQ(options->boards[1].publicCode, "pub2");
    EXPECT_EQ(options->dbPath, "x/y.db");
    EXPECT_EQ(options->periodSeconds, 5);
    EXPECT_EQ(options->host, "0.0.0.0");
    EXPECT_EQ(options->port, 0);
  }
}

// Asking for help counts as a successful parse, so a caller has to look at the help field itself.
TEST(DevServerOptions, HelpIsAFlagAmongOthers) {
  std::string error;
  const auto options = DevServerOptions::Parse({"--port", "9000", "--help"}, error);
  ASSERT_TRUE(options) << error;
  EXPECT_TRUE(options->help);
  const std::string usage = DevServerOptions::Usage();
  for (const char* flag : {"--board", "--db", "--period", "--host", "--port", "--help"}) {
    EXPECT_NE(usage.find(flag), std::string::npos) << flag << " is not documented";
  }
}

TEST(DevServerOptions, RefusesWhatItCannotUse) {
  struct Case {
    Args args;
    std::string error;
  };
  // Messages are compared in full, so rewording one means changing it here too. The argument after
  // a flag is its value even if it starts with a dash: '-5' is refused for its range, not as an
  // unknown flag. An empty value differs from a missing one and has its own message. A code may
  // appear once across both halves of all boards, so a:b followed by c:a repeats 'a'.
  const Case cases[] = {
      {{"--verbose"}, "unknown argument '--verbose'"},
      {{"pub1"}, "unknown argument 'pub1'"},
      {{"--port"}, "--port needs a value"},
      {{"--port", "70000"}, "--port wants a number from 0 to 65535; got '70000'"},
      {{"--port=80x"}, "--port wants a number from 0 to 65535; got '80x'"},
      {{"--period", "0"}, "--period wants whole seconds from 1 to 86400; got '0'"},
      {{"--period", "-5"}, "--period wants whole seconds from 1 to 86400; got '-5'"},
      {{"--db="}, "--db needs a file name"},
      {{"--host", ""}, "--host needs an address"},
      {{"--board", "onlyone"},
       "--board wants PRIVATE:PUBLIC, two codes of letters, digits, '_' and '-'; got 'onlyone'"},
      {{"--board", "a:"},
       "--board wants PRIVATE:PUBLIC, two codes of letters, digits, '_' and '-'; got 'a:'"},
      {{"--board", "a:b/c"},
       "--board wants PRIVATE:PUBLIC, two codes of letters, digits, '_' and '-'; got 'a:b/c'"},
      {{"--board", "a:b:c"},
       "--board wants PRIVATE:PUBLIC, two codes of letters, digits, '_' and '-'; got 'a:b:c'"},
      {{"--board", "same:same"}, "board code 'same' is given twice"},
      {{"--board", "a:b", "--board", "c:a"}, "board code 'a' is given twice"},
      {{"--fault", "slow"}, "--fault wants delay:SECONDS, 5xx, garbage, close or none; got 'slow'"},
      {{"--fault=delay:"},
       "--fault wants delay:SECONDS, 5xx, garbage, close or none; got 'delay:'"},
      {{"--fault", "delay:-1"},
       "--fault wants delay:SECONDS, 5xx, garbage, close or none; got 'delay:-1'"},
  };
  for (const auto& c : cases) {
    std::string error;
    // Each case has at least one argument, so args[0] can serve as its label.
    EXPECT_FALSE(DevServerOptions::Parse(c.args, error)) << c.args[0];
    EXPECT_EQ(error, c.error);
  }
}

TEST(DevServerOptions, ReadsEachFault) {
  using Kind = DevServerOptions::Fault::Kind;
  struct Case {
    const char* text;
    Kind kind;
    double delay;
  };
  // Only the delay form carries a number; the other kinds leave delaySeconds at 0. Fractions of a
  // second are kept.
  for (const Case& c : {Case{"none", Kind::None, 0}, Case{"5xx", Kind::ServerError, 0},
                        Case{"garbage", Kind::Garbage, 0}, Case{"close", Kind::Close, 0},
                        Case{"delay:2.5", Kind::Delay, 2.5}}) {
    std::string error;
    const auto options = DevServerOptions::Parse({"--fault", c.text}, error);
    ASSERT_TRUE(options) << c.text << ": " << error;
    EXPECT_EQ(options->fault.kind, c.kind) << c.text;
    EXPECT_DOUBLE_EQ(options->fault.delaySeconds, c.delay) << c.text;
  }
}

}  // namespace
}  // namespace velloran::devserver
