/*
 * Checks how Localization loads a translation table, picks a language and looks texts up, using
 * the content under TEST_CONTENT_DIR. The locale variables come from a map handed in through
 * LocalizationOptions, so the machine's real environment plays no part. The language choice is
 * kept in the engine's prefs, which is how one Localization influences the next one built on the
 * same engine. LogCapture counts warnings, and many tests depend on where it is created, because
 * only lines logged during its lifetime are counted.
 */
#include "platform/services/localization.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"

namespace platform {
namespace {

using Env = std::map<std::string, std::string>;

// The returned function owns the map, so it can outlive the caller's copy. An unset name gives
// nullopt, while a name set to "" gives an empty string; the LC_ALL="" locale case needs that
// difference.
std::function<std::optional<std::string>(const std::string&)> Environment(Env env) {
  return [env = std::move(env)](const std::string& name) -> std::optional<std::string> {
    auto it = env.find(name);
    if (it == env.end()) return std::nullopt;
    return it->second;
  };
}

// Collects log lines of Warning level and above while it lives. The sink holds a pointer to this
// object, so the destructor must clear it. Two captures must not overlap: the second replaces the
// first one's sink, and whichever ends first clears the sink for both.
class LogCapture {
 public:
  LogCapture() {
    Log::SetSink([this](LogLevel level, const std::string& line) {
      if (level >= LogLevel::Warning) lines.push_back(line);
    });
  }
  ~LogCapture() { Log::SetSink({}); }
  std::vector<std::string> lines;
};

LocalizationOptions Options(Env env, std::string override = "") {
  LocalizationOptions options;
  options.languageOverride = std::move(override);
  options.environment = Environment(std::move(env));
  return options;
}

EngineConfig TestContent() {
  EngineConfig config;
  config.contentRoot = TEST_CONTENT_DIR;
  return config;
}

class LocalizationTest : public ::testing::Test {
 protected:
  Localization Make(Env env = {{"LANG", "en_US.UTF-8"}}, std::string override = "") {
    return Localization(engine, Options(std::move(env), std::move(override)));
  }
  // One engine serves the whole test, so successive Localizations from Make() see the same prefs,
  // as later runs of one installation would.
  Engine engine{TestContent()};
};

TEST_F(LocalizationTest, LooksTermsUpAndFallsBackToTheSource) {
  Localization loc = Make();
  ASSERT_EQ(loc.language(), "en");
  EXPECT_EQ(loc.languages(), (std::vector<std::string>{"zh", "en"}));
  struct Case {
    const char* text;
    const char* translate;        // Translate(text): the term looked up as given
    const char* translateSource;  // TranslateSource(text): what a label shows
  };
  // A row's term and its zh text can differ: the term "退出游戏" has the zh text "退出游戏？". Translate
  // matches only the term and gives "" on a miss. TranslateSource also matches the zh text and
  // gives its input back on a miss, so a label is not blanked.
  const Case cases[] = {
      {"退出游戏", "Quit the game?", "Quit the game?"},
      {"退出游戏？", "", "Quit the game?"},  // found by its source text in the zh column
      {"开始", "Start", "Start"},
      {"没有翻译", "", "没有翻译"},  // empty cell: no translation
      {"只有中文", "", "只有中文"},  // no en cell at all
      {"不在表里", "", "不在表里"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(loc.Translate(c.text), c.translate);
    EXPECT_EQ(loc.TranslateSource(c.text), c.translateSource);
  }
  EXPECT_EQ(loc.Translate("退出游戏", "zh"), "退出游戏？");
  EXPECT_EQ(loc.FindTerm("退出游戏？"), "退出游戏");
  EXPECT_EQ(loc.FindTerm("不在表里"), std::nullopt);
}

TEST_F(LocalizationTest, TheGamesNormaliserFindsTermsForDecoratedSources) {
  Localization loc = Make();
  // Without a normaliser the trailing "!" keeps the text from matching any row, so it comes back
  // unchanged.
  EXPECT_EQ(loc.TranslateSource("开始!"), "开始!");
  int refreshes = 0;
  loc.languageChanged.AddListener([&](const std::string&) { ++refreshes; });
  // Drops every trailing "!", turning "开始!" into the known term "开始"; the lookup then succeeds
  // without a row for the decorated form.
  loc.SetTermNormalizer([](std::string_view s) {
    std::string out(s);
    while (!out.empty() && out.back() == '!') out.pop_back();
    return out;
  });
  EXPECT_EQ(refreshes, 1) << "shown texts must follow the new normaliser";
  EXPECT_EQ(loc.TranslateSource("开始!"), "Start");
}

TEST_F(LocalizationTest, FirstRunPicksTheLanguageFromTheLocale) {
  struct Case {
    Env env;
    const char* language;
  };
  // LC_ALL is consulted before LC_MESSAGES, and that before LANG. An empty value or "C" does not
  // settle the choice, so LC_ALL=C with LANG=zh_CN.UTF-8 still gives zh. A language without a
  // column, such as fr, ends at en, as does having no variable at all.
  const Case cases[] = {
      {{{"LANG", "zh_CN.UTF-8"}}, "zh"},
      {{{"LANG", "zh_TW"}}, "zh"},
      {{{"LANG", "en_GB.UTF-8"}}, "en"},
      {{{"LANG", "fr_FR.UTF-8"}}, "en"},
      {{{"LC_ALL", "zh_CN.UTF-8"}, {"LANG", "en_US.UTF-8"}}, "zh"},
      {{{"LC_MESSAGES", "en_US"}, {"LANG", "zh_CN"}}, "en"},
      {{{"LC_ALL", ""}, {"LC_MESSAGES", "zh_HK"}, {"LANG", "en_US"}}, "zh"},
      {{{"LC_ALL", "C"}, {"LANG", "zh_CN.UTF-8"}}, "zh"},
      {{{"LANG", "POSIX"}}, "en"},
      {{}, "en"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (auto& [k, v] : c.env) shown += k + "=" + v + " ";
    SCOPED_TRACE(shown);
    // Each case needs its own engine: the first choice is stored in prefs, and on a shared engine
    // it would decide all later cases.
    Engine fresh{TestContent()};
    Localization loc(fresh, Options(c.env));
    EXPECT_EQ(loc.language(), c.language);
    EXPECT_EQ(fresh.prefs().GetString(Localization::kPrefsKey), c.language) << "stored";
  }
}

TEST_F(LocalizationTest, TheStoredChoiceWinsOverTheLocaleOnLaterRuns) {
  {
    // The block ends the first Localization before the next is built, leaving prefs as the only
    // link between the two runs.
    Localization first = Make({{"LANG", "zh_CN.UTF-8"}});
    EXPECT_EQ(first.language(), "zh");
    EXPECT_TRUE(first.SetLanguage("en"));
  }
  EXPECT_EQ(Make({{"LANG", "zh_CN.UTF-8"}}).language(), "en");

  // A stored code the table does not know (an older build's) is chosen again from the locale.
  engine.prefs().SetString(Localization::kPrefsKey, "fr");
  LogCapture log;
  EXPECT_EQ(Make({{"LANG", "zh_CN.UTF-8"}}).language(), "zh");
  EXPECT_EQ(engine.prefs().GetString(Localization::kPrefsKey), "zh");
  EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(LocalizationTest, OverrideAppliesToThisRunOnly) {
  engine.prefs().SetString(Localization::kPrefsKey, "zh");
  EXPECT_EQ(Make({}, "en").language(), "en");
  EXPECT_EQ(engine.prefs().GetString(Localization::kPrefsKey), "zh");
  LogCapture log;
  // The environment is empty, which alone would give en, so zh can only come from the stored
  // choice.
  EXPECT_EQ(Make({}, "xx").language(), "zh") << "an unknown override is ignored";
  EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(LocalizationTest, SetLanguageStoresAndAnnouncesRealChangesOnly) {
  Localization loc = Make({{"LANG", "zh_CN"}});
  std::vector<std::string> heard;
  loc.languageChanged.AddListener([&](const std::string& code) { heard.push_back(code); });
  EXPECT_TRUE(loc.SetLanguage("en"));
  // Choosing the current language again still returns true but announces nothing, so heard keeps
  // its single entry.
  EXPECT_TRUE(loc.SetLanguage("en"));
  EXPECT_EQ(heard, (std::vector<std::string>{"en"}));
  EXPECT_EQ(engine.prefs().GetString(Localization::kPrefsKey), "en");
  EXPECT_EQ(loc.TranslateSource("开始"), "Start");

  LogCapture log;
  EXPECT_FALSE(loc.SetLanguage("de"));
  EXPECT_EQ(loc.language(), "en");
  EXPECT_EQ(heard.size(), 1u);
  EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(LocalizationTest, BrokenTablesAreReportedAndLoseNothing) {
  Localization loc = Make();
  struct Case {
    const char* name;
    const char* json;
    bool accepted;
    size_t errors;
  };
  // The accepted case must stay last, because it replaces the table in which the refused cases
  // look up "退出游戏？". Its four errors are the second "开始" row, the unknown "fr" column, the numeric
  // "en" cell and the row with no term.
  const Case cases[] = {
      {"not JSON", "{ \"languages\": [", false, 1},
      {"not an object", "[]", false, 1},
      {"no rows", R"({"languages": ["zh", "en"]})", false, 1},
      {"no languages", R"({"rows": []})", false, 1},
      {"bad language", R"({"languages": ["zh", 3], "rows": []})", false, 1},
      {"duplicate term, unknown column, bad cell, missing term",
       R"({"languages": ["zh", "en"], "rows": [
            {"term": "开始", "en": "Start"}, {"term": "开始", "en": "Begin"},
            {"term": "商店", "fr": "Boutique", "en": 3}, {"en": "orphan"}]})",
       true, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    const size_t before = loc.termCount();
    EXPECT_EQ(loc.LoadTable(c.json, c.name), c.accepted);
    EXPECT_EQ(log.lines.size(), c.errors);
    if (!c.accepted) {
      EXPECT_EQ(loc.termCount(), before) << "a refused table keeps the old one";
      EXPECT_EQ(loc.TranslateSource("退出游戏？"), "Quit the game?");
    }
  }
  EXPECT_EQ(loc.TranslateSource("开始"), "Start") << "the first of duplicate rows is kept";
  // "开始" and "商店" remain: a bad cell costs only that cell, not its row.
  EXPECT_EQ(loc.termCount(), 2u);
}

TEST(LocalizationMissingTableTest, ShowsSourceTextsAndSaysWhy) {
  EngineConfig config;
  config.contentRoot = TEST_CONTENT_DIR "/Localization";  // no table there
  Engine engine{config};
  // Capturing starts after the engine is built, so the one expected line comes from constructing
  // the Localization.
  LogCapture log;
  Localization loc(engine, Options({{"LANG", "en_US"}}));
  EXPECT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(loc.TranslateSource("开始"), "开始");
  EXPECT_EQ(loc.languages(), (std::vector<std::string>{"zh"}));
}

}  // namespace
}  // namespace platform
