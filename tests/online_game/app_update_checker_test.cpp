// The version check against a version board on the dev server: the dialog for each importance,
// the compulsory update, and answers it cannot use.
#include "online/app_update_checker.h"

#include <gtest/gtest.h>

#include "online_test_support.h"
#include "platform/ui/button.h"

namespace velloran::testing {
namespace {

using platform::GameObject;
using platform::LogLevel;

// A test publishes an entry, builds a checker for the same app name, waits for its check to end
// and then looks at dialogs, pause state and log. The app name is the link between entry and
// checker.
class VersionCheckTest : public ::testing::Test, public OnlineWorld {
 protected:
  void SetUp() override {
    BuildScene();
    platform::Log::SetDebugEnabled(true);  // the controller turned the informational lines off
  }
  /// Publishes a version entry under `app` on the version board.
  void Publish(const std::string& app, int code, int importance, const std::string& path) {
    // Uses the same add path as the score board: the version code takes the place of the score,
    // the importance that of the seconds, and the escaped page path that of the text.
    ASSERT_EQ(Get("/lb/" + kVersionWrite + "/add/" + app + "/" + std::to_string(code) + "/" +
                  std::to_string(importance) + "/" + platform::EscapeURL(path)),
              "OK");
  }
  AppUpdateChecker& Checker(const std::string& app, const std::string& ownVersion) {
    GameObject& go = scene.CreateGameObject("Checker");
    // Kept inactive while the fields are filled, so that the component already has its name,
    // version and auto-check setting when the object becomes active.
    go.SetActive(false);
    auto& checker = go.AddComponent<AppUpdateChecker>();
    checker.appName = app;
    checker.appVersion = ownVersion;
    // Leaves the start of the check to the test, which otherwise could not tell its own check from
    // an automatic one.
    checker.isAutoCheck = false;
    go.SetActive(true);
    return checker;
  }
  bool CheckAndWait(AppUpdateChecker& checker) {
    checker.CheckVerson();
    // Waits longer than the HTTP timeout, so a request that runs into it still ends the check
    // within the limit.
    return RunUntil([&] { return !checker.isChecking; }, kHttpTimeout + 3);
  }
  void Press(const char* button) {
    auto dialogs = Dialogs();
    // A failed ASSERT leaves only this helper, not the calling test, but it does prevent taking
    // the last element of an empty list.
    ASSERT_FALSE(dialogs.empty());
    Tap(*dialogs.back()->Find(button));
  }
};

// Versions compare as numbers: "1.2.3" is 123, so 124 is newer and shown as 1.2.4, while 122 gives
// no dialog even at importance 3. Importance 7 has no text of its own and gets the general one. A
// version that cannot be read, such as "1.2.x", gives no dialog whatever is published.
TEST_F(VersionCheckTest, EachImportanceHasItsDialogAndConfirmOpensTheDownloadPage) {
  struct Case {
    const char* app;
    const char* own;
    int code, importance;
    const char* dialog;  // nullptr: none
  };
  const Case cases[] = {
      {"Same", "1.2.3", 123, 0, nullptr},
      {"Older", "1.2.3", 122, 3, nullptr},
      {"Ordinary", "1.2.3", 124, 0, "有新版本(1.2.4)，是否更新？"},
      {"Urgent", "1.2.3", 124, 1, "有紧急更新(1.2.4)，是否更新？"},
      {"Major", "1.2.3", 124, 2, "有重大版本更新(1.2.4)，是否更新？"},
      {"Other", "1.2.3", 124, 7, "(1.2.4)有新版本，是否更新？"},
      {"Small", "0.9.8", 99, 0, "有新版本(0.9.9)，是否更新？"},
      {"NotAVersion", "1.2.x", 999, 3, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.app);
    log.Clear();
    Publish(c.app, c.code, c.importance, "velloran/下载 page.html");
    AppUpdateChecker& checker = Checker(c.app, c.own);
    ASSERT_TRUE(CheckAndWait(checker));
    if (!c.dialog) {
      EXPECT_TRUE(Dialogs().empty()) << TipText();
      EXPECT_FALSE(GameControl::IsPause());
      continue;
    }
    EXPECT_EQ(TipText(), c.dialog);
    EXPECT_TRUE(GameControl::IsPause());
    Press("ConfirmButton");
    EXPECT_FALSE(GameControl::IsPause());
    // The slash in the path stays a separator, while the ideographs and the space are
    // percent-encoded.
    EXPECT_EQ(log.Find(LogLevel::Info,
                       server.baseUrl() + "/download/velloran/%E4%B8%8B%E8%BD%BD%20page.html")
                  .size(),
              1u);
    // The next case expects to start without dialogs, so this one is cleared away fully first.
    scene.Destroy(checker.gameObject());
    ASSERT_TRUE(RunUntil([&] { return Dialogs().empty(); }));  // the closing animation
  }
}

TEST_F(VersionCheckTest, TheSameVersionIsLoggedAsNoNewVersion) {
  Publish("Velloran", 123, 0, "p.html");
  ASSERT_TRUE(CheckAndWait(Checker("Velloran", "1.2.3")));
  EXPECT_EQ(log.Find(LogLevel::Info, "没有新版本").size(), 1u);
  EXPECT_TRUE(Dialogs().empty());
}

// The first confirmation opens the page, adds a lasting pause entry and brings the same dialog
// back; further confirmations only open the page again. Closing the second dialog asks the engine
// to quit, with the game still paused.
TEST_F(VersionCheckTest, ACompulsoryUpdateBlocksPlayUntilTheAppQuits) {
  Publish("Velloran", 200, 3, "get.html");
  AppUpdateChecker& checker = Checker("Velloran", "1.2.3");
  ASSERT_TRUE(CheckAndWait(checker));
  const std::string message = "有必须更新的版本(2.0.0)，不更新将无法进入游戏。";
  EXPECT_EQ(TipText(), message);
  EXPECT_TRUE(GameControl::IsPause()) << "the first dialog pauses the game too";
  Press("ConfirmButton");
  // Paused for good, the page opened, and the same dialog again.
  EXPECT_EQ(std::count(GameControl::PauseId.begin(), GameControl::PauseId.end(), "ForceUpdate"), 1);
  EXPECT_EQ(log.Find(LogLevel::Info, "/download/get.html").size(), 1u);
  // For a moment the closing dialog and its successor exist together, so the count has to settle
  // at one before the next press.
  ASSERT_TRUE(RunUntil([&] { return Dialogs().size() == 1; }));  // the first one has closed
  EXPECT_EQ(TipText(), message);
  Press("ConfirmButton");
  EXPECT_EQ(log.Find(LogLevel::Info, "/download/get.html").size(), 2u);
  EXPECT_TRUE(GameControl::IsPause());
  EXPECT_FALSE(engine.quitRequested());
  Press("CloseButton");
  EXPECT_TRUE(engine.quitRequested());
  EXPECT_TRUE(GameControl::IsPause());
}

TEST_F(VersionCheckTest, UnusableAnswersEndTheCheckQuietly) {
  // Published before a fault is set, because publishing needs a proper answer. The entry is
  // compulsory, so a check that got through after all would show a dialog and pause the game.
  Publish("Velloran", 200, 3, "get.html");
  for (Fault fault :
       {Fault{Fault::Kind::Garbage}, Fault{Fault::Kind::ServerError}, Fault{Fault::Kind::Close}}) {
    SetFault(fault);
    log.Clear();
    AppUpdateChecker& checker = Checker("Velloran", "1.2.3");
    ASSERT_TRUE(CheckAndWait(checker));
    EXPECT_FALSE(log.Find(LogLevel::Error, "Update Error").empty());
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_FALSE(GameControl::IsPause());
    scene.Destroy(checker.gameObject());
  }
  // No entry at all: nothing to say.
  SetFault({});
  log.Clear();
  // A missing entry is a normal answer, unlike the faults above, and so must not log an error.
  ASSERT_TRUE(CheckAndWait(Checker("Unpublished", "1.2.3")));
  EXPECT_TRUE(Dialogs().empty());
  EXPECT_TRUE(log.Find(LogLevel::Error).empty());
}

TEST_F(VersionCheckTest, ASecondCheckWhileOneWaitsDoesNothing) {
  Publish("Velloran", 124, 0, "p.html");
  // The delay keeps the first check waiting while the second call is made.
  SetFault({Fault::Kind::Delay, 0.3});
  AppUpdateChecker& checker = Checker("Velloran", "1.2.3");
  checker.CheckVerson();
  checker.CheckVerson();
  ASSERT_TRUE(RunUntil([&] { return !checker.isChecking; }));
  // The condition is never true, so this just runs frames for 0.6 seconds, time enough for a
  // second dialog to appear if there were one; the result is ignored on purpose.
  RunUntil([] { return false; }, 0.6);
  EXPECT_EQ(Dialogs().size(), 1u);
}

// The parts are read as the digits of one number, so "0.1.0" gives 10 and loses its leading zero.
// Going back, 99 has to be filled up to three digits to show as 0.9.9. The last bad text has
// digits only but is too large for a 32-bit integer.
TEST(VersionTextTest, VersionsReadAndShowAsThreeDigits) {
  EXPECT_EQ(AppUpdateChecker::VersionNumber("1.2.3"), 123);
  EXPECT_EQ(AppUpdateChecker::VersionNumber("0.1.0"), 10);
  for (const char* bad : {"", "..", "1.2.x", "v1.2", "1.2.3-beta", "99999999999"})
    EXPECT_EQ(AppUpdateChecker::VersionNumber(bad), std::nullopt) << bad;
  EXPECT_EQ(AppUpdateChecker::GetVersonString(124), "1.2.4");
  EXPECT_EQ(AppUpdateChecker::GetVersonString(99), "0.9.9");
}

}  // namespace
}  // namespace velloran::testing
