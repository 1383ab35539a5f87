/*
 * Checks how Settings are assembled from built-in defaults, a JSON file and environment variables,
 * in rising precedence, and what gets logged when a source is bad. A typical test writes a
 * settings file into its own directory, loads it with a map standing in for the process
 * environment, then compares both the resulting fields and the captured log lines. Rejected input
 * is expected to cost one error line and leave the lower layer's value in place. The later tests
 * turn to secrets: loading registers them with the global Log, which must mask them from then on,
 * so that registry is cleared around each test.
 */
#include "platform/services/settings.h"

#include <gtest/gtest.h>

#include <ostream>

#include <chrono>
#include <fstream>
#include <map>
#include <thread>

#include "platform/core/log.h"
#include "platform/net/http_client.h"
#include "platform/net/test_http_server.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

/// Collects log lines while alive; the stderr sink comes back afterwards.
class LogCapture {
 public:
  // The sink writes into this object, so a capture has to be created before the call whose output
  // is checked. Lines logged earlier are not seen.
  LogCapture() {
    Log::SetSink([this](LogLevel level, const std::string& line) {
      lines.push_back({level, line});
    });
  }
  ~LogCapture() { Log::SetSink({}); }
  // Keeps errors alone, so tests can demand exactly one error without being disturbed by lines of
  // other levels.
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (auto& [level, line] : lines) {
      if (level == LogLevel::Error) out.push_back(line);
    }
    return out;
  }
  // Joins the lines of all levels. The secret checks search this text, because a code leaking at a
  // lower level counts as much as one in an error.
  std::string All() const {
    std::string out;
    for (auto& entry : lines) out += entry.second + "\n";
    return out;
  }
  std::vector<std::pair<LogLevel, std::string>> lines;
};

// The returned function owns its map, so it may outlive the argument. A name that is absent gives
// nullopt, which keeps "not set" distinct from "set to an empty string". Tests using it do not
// depend on the variables of the machine they run on.
Settings::Environment FakeEnvironment(std::map<std::string, std::string> values) {
  return [values = std::move(values)](const std::string& name) -> std::optional<std::string> {
    auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
  };
}

// Gives each test a directory named after it. Names of parameterised tests contain a slash, so the
// path can be nested, which is why SetUp uses create_directories rather than creating a single
// level.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Secrets registered by a previous load live in the global Log and would go on masking text in
    // this test.
    Log::ClearSecrets();
    dir_ = fs::path(VELLORAN_TEST_BINARY_DIR) /
           ("settings_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an interrupted earlier run may have left, since TearDown would not have run
    // then.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    Log::ClearSecrets();
    fs::remove_all(dir_);
  }
  // The temporary stream is closed at the end of its statement, so the text is on disk before the
  // path is returned. A second call in the same test overwrites the first file.
  fs::path Write(const std::string& text) {
    const fs::path file = dir_ / "settings.json";
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }
  fs::path dir_;
};

TEST_F(SettingsTest, DefaultsPointAtTheLocalDevServer) {
  LogCapture log;
  // The second argument says whether the file is required. With false, a missing file is a normal
  // start and must log no error.
  const Settings s = Settings::Load(dir_ / "absent.json", false, FakeEnvironment({}));
  EXPECT_TRUE(log.Errors().empty());
  EXPECT_EQ(s.dreamloBaseUrl, "http://127.0.0.1:8420/lb/");
  EXPECT_EQ(s.channel, "Default");
  EXPECT_EQ(s.httpConnectTimeoutSeconds, 10);
  EXPECT_EQ(s.httpTotalTimeoutSeconds, 30);
  EXPECT_EQ(s.httpMaxBodyBytes, 4 * 1024 * 1024);
  EXPECT_EQ(s.reachability, "");
  // The formats the online Parts expect of their codes and ids.
  EXPECT_EQ(s.challengePrivateCode.size(), 44u);
  EXPECT_EQ(s.challengePublicCode.size(), 24u);
  EXPECT_EQ(s.versionPublicCode.size(), 24u);
  EXPECT_EQ(s.adsAppId.size(), 14u);
  EXPECT_EQ(s.adsAppKey.size(), 32u);
  EXPECT_EQ(s.adsRewardedVideoPlacementId.size(), 14u);
}

// Same missing path as in the defaults test, but required: one error naming the file, and the
// defaults are still returned rather than the load failing.
TEST_F(SettingsTest, RequiredFileThatIsMissingIsAnError) {
  LogCapture log;
  const Settings s = Settings::Load(dir_ / "absent.json", true, FakeEnvironment({}));
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("absent.json"), std::string::npos);
  EXPECT_EQ(s.channel, "Default");
}

TEST_F(SettingsTest, FileValuesReplaceDefaults) {
  const fs::path file = Write(R"({
    "dreamlo.baseUrl": "https://boards.example/lb/",
    "channel": "Taptap",
    "testAds.fillRate": 0.25,
    "testAds.failLoad": true,
    "http.maxBodyBytes": 2048,
    "http.totalTimeoutSeconds": 3
  })");
  LogCapture log;
  const Settings s = Settings::Load(file, true, FakeEnvironment({}));
  EXPECT_TRUE(log.Errors().empty()) << log.All();
  EXPECT_EQ(s.dreamloBaseUrl, "https://boards.example/lb/");
  EXPECT_EQ(s.channel, "Taptap");
  EXPECT_DOUBLE_EQ(s.testAdsFillRate, 0.25);
  EXPECT_TRUE(s.testAdsFailLoad);
  EXPECT_EQ(s.httpMaxBodyBytes, 2048);
  // The file holds the integer 3, which has to be accepted for a fractional setting.
  EXPECT_DOUBLE_EQ(s.httpTotalTimeoutSeconds, 3);
  EXPECT_EQ(s.playerCountBaseUrl, Settings().playerCountBaseUrl);  // untouched keys keep defaults
}

// The channel, the board URL and failShow are set in both sources with different values, so the
// checks show which one wins. The remaining variables have no counterpart in the file.
TEST_F(SettingsTest, EnvironmentTakesPrecedenceOverTheFile) {
  const fs::path file = Write(R"({"channel": "Taptap", "dreamlo.baseUrl": "http://file/lb/",
                                  "testAds.failShow": false})");
  LogCapture log;
  const Settings s = Settings::Load(file, true,
                                    FakeEnvironment({{"VELLORAN_CHANNEL", "_4399"},
                                                     {"VELLORAN_DREAMLO_BASEURL", "http://env/lb/"},
                                                     {"VELLORAN_TESTADS_FAILSHOW", "yes"},
                                                     {"VELLORAN_TESTADS_VIDEOSECONDS", "1.5"},
                                                     {"VELLORAN_HTTP_MAXBODYBYTES", "100"},
                                                     {"VELLORAN_REACHABILITY", "None"},
                                                     {"VELLORAN_RENDER_QUALITY", "Low"}}));
  EXPECT_TRUE(log.Errors().empty()) << log.All();
  EXPECT_EQ(s.channel, "_4399");
  EXPECT_EQ(s.dreamloBaseUrl, "http://env/lb/");
  // From the environment the text "yes" counts as true, while in JSON a boolean given as text is
  // refused (see BooleanAsText below).
  EXPECT_TRUE(s.testAdsFailShow);
  EXPECT_DOUBLE_EQ(s.testAdsVideoSeconds, 1.5);
  EXPECT_EQ(s.httpMaxBodyBytes, 100);
  // Choice values are compared without regard to case and stored in lower case: "None" becomes
  // "none". The channel, by contrast, keeps its spelling.
  EXPECT_EQ(s.reachability, "none");
  EXPECT_EQ(s.renderQuality, "low");
}

TEST_F(SettingsTest, ProcessEnvironmentIsRead) {
  ::setenv("VELLORAN_FONT_PATH", "/tmp/some-font.ttf", 1);
  // Called with the path alone, so this covers the default arguments, which read the real process
  // environment. The variable is set just around the load to keep it from reaching later tests.
  const Settings s = Settings::Load(dir_ / "absent.json");
  ::unsetenv("VELLORAN_FONT_PATH");
  EXPECT_EQ(s.fontPath, "/tmp/some-font.ttf");
}

// A key is upper-cased, its dots become underscores and the prefix is added. Capitals inside a
// word do not add a separator, so fillRate ends up as FILLRATE.
TEST_F(SettingsTest, EnvironmentNames) {
  EXPECT_EQ(Settings::EnvironmentName("dreamlo.baseUrl"), "VELLORAN_DREAMLO_BASEURL");
  EXPECT_EQ(Settings::EnvironmentName("channel"), "VELLORAN_CHANNEL");
  EXPECT_EQ(Settings::EnvironmentName("testAds.fillRate"), "VELLORAN_TESTADS_FILLRATE");
  EXPECT_EQ(Settings::DefaultPath("/data"), fs::path("/data/settings.json"));
}

TEST_F(SettingsTest, NotJsonLogsTheFileAndKeepsDefaults) {
  // Broken syntax, and a number too large for any type (which the parser reports differently).
  for (const char* text :
       {"{ \"channel\": \"Taptap\", oops", "{ \"channel\": \"Taptap\", \"x\": 1e99999 }"}) {
    const fs::path file = Write(text);
    // Created inside the loop so that each text starts with no lines and the count of one holds
    // for both.
    LogCapture log;
    const Settings s = Settings::Load(file, true, FakeEnvironment({}));
    ASSERT_EQ(log.Errors().size(), 1u) << text;
    EXPECT_NE(log.Errors()[0].find(file.string()), std::string::npos) << log.Errors()[0];
    EXPECT_NE(log.Errors()[0].find("not valid JSON"), std::string::npos) << log.Errors()[0];
    // Both texts start with a well-formed channel of "Taptap", so getting "Default" shows that
    // nothing read before the error was applied.
    EXPECT_EQ(s.channel, "Default");
  }
}

// The text is valid JSON, so parsing succeeds and the refusal has to come from the check of the
// top-level type.
TEST_F(SettingsTest, NotAnObjectLogsTheFileAndKeepsDefaults) {
  const fs::path file = Write(R"(["channel", "Taptap"])");
  LogCapture log;
  const Settings s = Settings::Load(file, true, FakeEnvironment({}));
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find(file.string()), std::string::npos);
  EXPECT_EQ(s.channel, "Default");
}

// The json field is one member without braces, to be spliced into a larger object; key is what the
// error must mention; name becomes the suffix of the test's name.
struct BadValueCase {
  const char* name;
  std::string json;
  std::string key;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const BadValueCase& c, std::ostream* os) {
  *os << c.name;
}

// Adds the parameter interface alone, because SettingsTest already derives from ::testing::Test
// and TestWithParam would bring in a second copy of that base.
class SettingsBadValueTest : public SettingsTest,
                             public ::testing::WithParamInterface<BadValueCase> {};

TEST_P(SettingsBadValueTest, LogsFileAndKeyAndKeepsTheDefaultWhileOthersApply) {
  // For FractionOutOfRange this gives {"testAds.fillRate": 1.5, "channel": "Taptap"}. A valid key
  // always accompanies the bad one, to show that loading goes on.
  const fs::path file = Write("{" + GetParam().json + R"(, "channel": "Taptap"})");
  LogCapture log;
  const Settings s = Settings::Load(file, true, FakeEnvironment({}));
  const auto errors = log.Errors();
  ASSERT_EQ(errors.size(), 1u) << log.All();
  EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
  // The quotes are part of the search, so a message about "dreamlo.baseUrl" would not pass for the
  // key "dreamlo.baseUrl.typo".
  EXPECT_NE(errors[0].find("\"" + GetParam().key + "\""), std::string::npos) << errors[0];
  EXPECT_EQ(s.channel, "Taptap");  // the good key still applies
  const Settings defaults;
  EXPECT_EQ(s.dreamloBaseUrl, defaults.dreamloBaseUrl);
  EXPECT_EQ(s.testAdsFillRate, defaults.testAdsFillRate);
  EXPECT_EQ(s.httpMaxBodyBytes, defaults.httpMaxBodyBytes);
  EXPECT_EQ(s.testAdsFailLoad, defaults.testAdsFailLoad);
  EXPECT_EQ(s.reachability, defaults.reachability);
}

// Covers wrong types, values out of range, unknown choices and unknown keys. Null is refused like
// any other wrong type, not taken as "unset". The names must be unique and made of letters, digits
// or underscores, since the lambda turns them into test names.
INSTANTIATE_TEST_SUITE_P(
    Values, SettingsBadValueTest,
    ::testing::Values(
        BadValueCase{"UrlNotAString", R"("dreamlo.baseUrl": 42)", "dreamlo.baseUrl"},
        BadValueCase{"UrlNotHttp", R"("dreamlo.baseUrl": "ftp://x/lb/")", "dreamlo.baseUrl"},
        BadValueCase{"UrlNull", R"("dreamlo.baseUrl": null)", "dreamlo.baseUrl"},
        BadValueCase{"FractionNotANumber", R"("testAds.fillRate": "half")", "testAds.fillRate"},
        BadValueCase{"FractionOutOfRange", R"("testAds.fillRate": 1.5)", "testAds.fillRate"},
        BadValueCase{"IntegerWithFraction", R"("http.maxBodyBytes": 1.5)", "http.maxBodyBytes"},
        BadValueCase{"IntegerNegative", R"("http.maxBodyBytes": -1)", "http.maxBodyBytes"},
        BadValueCase{"BooleanAsText", R"("testAds.failLoad": "yes")", "testAds.failLoad"},
        BadValueCase{"ReachabilityUnknown", R"("reachability": "wifi")", "reachability"},
        BadValueCase{"RenderQualityUnknown", R"("render.quality": "ultra")", "render.quality"},
        BadValueCase{"UnknownKey", R"("dreamlo.baseUrl.typo": "x")", "dreamlo.baseUrl.typo"},
        BadValueCase{"KeyCaseMatters", R"("Channel": "x")", "Channel"}),
    [](const auto& info) { return std::string(info.param.name); });

// A bad variable falls back one layer, to the file's 0.5, not all the way to the default. The
// error names the variable because that is where the user has to look.
TEST_F(SettingsTest, BadEnvironmentValueNamesTheVariableAndIsIgnored) {
  const fs::path file = Write(R"({"testAds.fillRate": 0.5})");
  LogCapture log;
  const Settings s =
      Settings::Load(file, true, FakeEnvironment({{"VELLORAN_TESTADS_FILLRATE", "lots"}}));
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("VELLORAN_TESTADS_FILLRATE"), std::string::npos);
  EXPECT_DOUBLE_EQ(s.testAdsFillRate, 0.5);  // the file's value stands
}

TEST_F(SettingsTest, BaseUrlsAreNormalisedForAppending) {
  const fs::path file = Write(R"({"dreamlo.baseUrl": "http://h/lb", "download.baseUrl": "http://d",
                                  "playerCount.baseUrl": "http://p:81/"})");
  const Settings s = Settings::Load(file, true, FakeEnvironment({}));
  EXPECT_EQ(s.dreamloBaseUrl, "http://h/lb/");
  EXPECT_EQ(s.downloadBaseUrl, "http://d/");
  EXPECT_EQ(s.playerCountBaseUrl, "http://p:81");
}

// An empty address is a valid value: it gets no slash appended and does not fall back to the
// default.
TEST_F(SettingsTest, AnEmptyServiceAddressIsKeptEmpty) {
  LogCapture log;
  const fs::path file = Write(R"({"dreamlo.baseUrl": "", "playerCount.baseUrl": ""})");
  const Settings s = Settings::Load(file, true, FakeEnvironment({}));
  EXPECT_EQ(s.dreamloBaseUrl, "");
  EXPECT_EQ(s.playerCountBaseUrl, "");
  // Indexing the first error is fine here, as GoogleTest evaluates the message only when the check
  // fails, and then the list is not empty.
  EXPECT_TRUE(log.Errors().empty()) << log.Errors()[0];
}

// Adding a key to Settings::Keys() fails this test until docs/settings.md mentions both the key
// and its variable. The backticks on both sides keep a longer name from satisfying a shorter one.
TEST_F(SettingsTest, EveryKeyIsDocumented) {
  std::ifstream doc(fs::path(VELLORAN_SOURCE_DIR) / "docs/settings.md");
  ASSERT_TRUE(doc) << "docs/settings.md is missing";
  const std::string text((std::istreambuf_iterator<char>(doc)), {});
  for (auto key : Settings::Keys()) {
    EXPECT_NE(text.find("`" + std::string(key) + "`"), std::string::npos) << key;
    EXPECT_NE(text.find("`" + Settings::EnvironmentName(key) + "`"), std::string::npos) << key;
  }
}

TEST_F(SettingsTest, WrongTypedSecretIsNotEchoed) {
  const fs::path file = Write(R"({"ads.appKey": 12345678901234})");
  LogCapture log;
  Settings::Load(file, true, FakeEnvironment({}));
  // The error must exist before its text is searched; otherwise silence would pass as masking.
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_EQ(log.Errors()[0].find("12345678901234"), std::string::npos) << log.Errors()[0];
}

// The syntax breaks right after the secret, the place a parser's message is likely to quote. As
// the file never parses, the code cannot be taken from a finished document.
TEST_F(SettingsTest, BrokenFileDoesNotEchoASecretNearTheError) {
  const fs::path file = Write(R"({"dreamlo.challengePrivateCode": "TopSecretWriteCode_x" oops})");
  LogCapture log;
  Settings::Load(file, true, FakeEnvironment({}));
  EXPECT_EQ(log.All().find("TopSecret"), std::string::npos) << log.All();
}

// A secret pasted into a key that rejects it must not come out in that key's error line, in
// whichever source the secret itself is set.
TEST_F(SettingsTest, SecretInAMalformedSettingIsNotEchoed) {
  // 44 characters, the form a private code needs, so it is accepted as the secret. It is no URL,
  // so the same text is refused as download.baseUrl.
  const std::string code = "WriteCodeOfTheBoard_9f8e7d6c5b4a_0123456789a";
  struct Case {
    const char* name;
    std::string file;
    std::map<std::string, std::string> environment;
  };
  // In the first case the bad key stands before the secret in the file, and in the second the
  // secret comes from another source than the bad value. Masking must therefore not depend on the
  // order in which values are read.
  const Case cases[] = {
      {"both in the file",
       R"({"download.baseUrl": ")" + code + R"(", "dreamlo.challengePrivateCode": ")" + code +
           R"("})",
       {}},
      {"secret from the environment, bad URL in the file",
       R"({"download.baseUrl": ")" + code + R"("})",
       {{"VELLORAN_DREAMLO_CHALLENGEPRIVATECODE", code}}},
      {"both in the environment",
       "{}",
       {{"VELLORAN_DOWNLOAD_BASEURL", code}, {"VELLORAN_DREAMLO_CHALLENGEPRIVATECODE", code}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one code, so without this the first load's registration would hide it in the
    // later ones.
    Log::ClearSecrets();
    const fs::path file = Write(c.file);
    LogCapture log;
    const Settings s = Settings::Load(file, true, FakeEnvironment(c.environment));
    EXPECT_EQ(s.challengePrivateCode, code);
    EXPECT_EQ(s.downloadBaseUrl, Settings().downloadBaseUrl) << "the bad URL keeps the default";
    ASSERT_EQ(log.Errors().size(), 1u) << log.All();
    // This holds for the last case too: a bad value from VELLORAN_DOWNLOAD_BASEURL is still
    // reported with the key's own spelling.
    EXPECT_NE(log.Errors()[0].find("download.baseUrl"), std::string::npos) << log.Errors()[0];
    EXPECT_EQ(log.All().find(code), std::string::npos) << log.All();
  }
}

// The inner code has 24 characters and the outer 7 + 24 + 13 = 44, so both pass as board codes. If
// the inner one were replaced first, the outer would no longer match and "prefix_***_suffix_01234"
// would be logged.
TEST_F(SettingsTest, ASecretInsideAnotherIsMaskedWhole) {
  const std::string inner = "0123456789abcdef01234567";
  const std::string outer = "prefix_" + inner + "_suffix_01234";
  const Settings s =
      Settings::Load(Write(R"({"dreamlo.challengePrivateCode": ")" + outer +
                           R"(", "dreamlo.challengePublicCode": ")" + inner + R"("})"),
                     true, FakeEnvironment({}));
  ASSERT_EQ(s.challengePrivateCode, outer);
  ASSERT_EQ(s.challengePublicCode, inner);
  LogCapture log;
  Log::Error("posting to /lb/", outer, "/add and reading /lb/", inner, "/json");
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].second, "posting to /lb/***/add and reading /lb/***/json");
}

// Codes go straight into request paths: only the service's forms pass, and a refused one is
// named by its key, never shown (a typo of a secret is still most of the secret).
TEST_F(SettingsTest, BoardCodesOfAnotherFormAreRefusedByKey) {
  const std::string write = "velloranBoardWriteCode_0123456789abcdefghijk";  // 44
  struct Case {
    const char* key;
    std::string value;
    bool accepted;
  };
  // The third row keeps the length at 44, so the characters alone cause the refusal; the second is
  // one character short. Public codes take lower-case hex digits, which rules out the upper-case
  // row and the final slash. Unlike a service address, a code may not be empty.
  const Case cases[] = {
      {"dreamlo.challengePrivateCode", write, true},
      {"dreamlo.challengePrivateCode", write.substr(0, 43), false},
      {"dreamlo.challengePrivateCode", "W/x?y" + write.substr(5), false},
      {"dreamlo.challengePublicCode", "0123456789abcdef01234567", true},
      {"dreamlo.challengePublicCode", "0123456789ABCDEF01234567", false},
      {"dreamlo.versionPublicCode", "fedcba9876543210fedcba98", true},
      {"dreamlo.versionPublicCode", "fedcba9876543210fedcba9/", false},
      {"dreamlo.versionPublicCode", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.value);
    // Forgets codes accepted in earlier cases, so a refused value is not hidden merely because it
    // was registered before.
    Log::ClearSecrets();
    for (const bool fromFile : {true, false}) {
      LogCapture log;
      // The variant without a file passes an empty path that is not required, so the variable is
      // the sole source of the value.
      const Settings s =
          fromFile
              ? Settings::Load(Write(R"({")" + std::string(c.key) + R"(": ")" + c.value + R"("})"),
                               true, FakeEnvironment({}))
              : Settings::Load("", false,
                               FakeEnvironment({{Settings::EnvironmentName(c.key), c.value}}));
      const std::string stored =
          std::string(c.key) == "dreamlo.challengePrivateCode"  ? s.challengePrivateCode
          : std::string(c.key) == "dreamlo.challengePublicCode" ? s.challengePublicCode
                                                                : s.versionPublicCode;
      // Checks both directions: an accepted value must be stored, a refused one must not. In the
      // empty case the stored default is 24 characters long, so the two differ as expected.
      EXPECT_EQ(stored == c.value, c.accepted);
      if (c.accepted) {
        EXPECT_TRUE(log.Errors().empty()) << log.All();
        continue;
      }
      ASSERT_EQ(log.Errors().size(), 1u) << log.All();
      EXPECT_NE(log.Errors()[0].find(c.key), std::string::npos) << log.Errors()[0];
      // For an empty value substr(6, 12) would throw, and there is nothing to leak.
      if (!c.value.empty()) {
        // Looks for a piece from the middle, so a partly shown value is caught too. For the
        // 43-character code it is "anBoardWrite"; starting at 6 also skips the altered beginning
        // of "W/x?y".
        EXPECT_EQ(log.All().find(c.value.substr(6, 12)), std::string::npos) << log.All();
      }
    }
  }
}

// A long bad value is masked before it is cut for the log line: a cut code is not found whole.
TEST_F(SettingsTest, ASecretInALongBadValueIsMaskedBeforeTheCut) {
  const std::string code = "WriteCodeOfTheBoard_9f8e7d6c5b4a_0123456789a";
  // The code starts after 18 + 40 + 4 = 62 characters, far enough along for a cut to fall inside
  // it.
  const std::string bad = "ftp://example.org/" + std::string(40, 'p') + "/lb/" + code;
  LogCapture log;
  Settings::Load(Write(R"({"download.baseUrl": ")" + bad +
                       R"(", "dreamlo.challengePrivateCode": ")" + code + R"("})"),
                 true, FakeEnvironment({}));
  ASSERT_EQ(log.Errors().size(), 1u) << log.All();
  EXPECT_NE(log.Errors()[0].find("download.baseUrl"), std::string::npos);
  // Searches for the first 12 characters, "WriteCodeOfT", because a line cut within the code would
  // pass a search for the whole of it.
  EXPECT_EQ(log.All().find(code.substr(0, 12)), std::string::npos) << log.All();
}

TEST_F(SettingsTest, SecretsAreRedactedInLoggedUrls) {
  const std::string code = "Pr1vateWriteCodeOfTheChallengeBoard_01234567";
  const fs::path file = Write(R"({"dreamlo.challengePrivateCode": ")" + code + R"("})");
  // One secret comes from the file and the other from the environment; both have to be masked
  // below.
  const Settings s =
      Settings::Load(file, true, FakeEnvironment({{"VELLORAN_ADS_APPKEY", "fedcba9876543210"}}));
  ASSERT_EQ(s.challengePrivateCode, code);

  test::TestHttpServer server;
  // Answers any path under /lb/, so the request succeeds with the real code in its URL.
  server.server().Get(R"(/lb/(.*))", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("OK", "text/plain");
  });
  server.Start();

  LogCapture log;
  // The debug switch is global, so its value is kept and put back after the request.
  const bool debug = Log::DebugEnabled();
  Log::SetDebugEnabled(true);
  {
    // The inner block destroys the client before the log is read, so anything it logs while
    // shutting down is checked as well.
    HttpClient client({.connectTimeoutSeconds = 1, .totalTimeoutSeconds = 2});
    const std::string url = server.Url("/lb/") + code + "/add/Cat2024/3/0/Cat";
    auto request = client.Get(url);
    // Five seconds is longer than the client's own total timeout of two, so a stuck request ends
    // with its own error before this loop gives up.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!request->IsDone() && std::chrono::steady_clock::now() < end) {
      // Stands in for the engine's frame loop, giving the client its regular turn while the
      // request runs.
      client.BeginFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(request->success()) << request->error();
    EXPECT_EQ(request->url(), url);  // only the log is masked, not the request
    Log::Error("Update Error: ", url, " key ", s.adsAppKey);
  }
  Log::SetDebugEnabled(debug);

  const std::string all = log.All();
  EXPECT_EQ(all.find(code), std::string::npos) << all;
  EXPECT_EQ(all.find("fedcba9876543210"), std::string::npos) << all;
  // The rest of the path must survive, so the log stays useful: just the code is replaced, not the
  // whole URL.
  EXPECT_NE(all.find("/lb/***/add/Cat2024/3/0/Cat"), std::string::npos) << all;
  EXPECT_NE(all.find(" key ***"), std::string::npos) << all;
}

}  // namespace
}  // namespace platform
