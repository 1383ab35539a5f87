/*
 * Drives Application against a freshly built Engine and checks its effects from outside: URLs
 * passed to an opener callback, lines reaching the log, the end of the frame loop and SDL's screen
 * saver state. Tests that only call its methods build it on the stack; those that need it to act
 * with the frame loop add it to the engine as a subsystem. Log lines come through a sink, so a
 * capture has to be alive before the call whose output it checks.
 */
#include "platform/app/application.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace platform {
namespace {

class LogCapture {
 public:
  // The sink keeps a pointer to this object, so the destructor must clear it before the lines
  // vector is gone.
  LogCapture() {
    Log::SetSink([this](LogLevel, const std::string& line) { lines.push_back(line); });
  }
  ~LogCapture() { Log::SetSink({}); }
  std::vector<std::string> lines;
};

TEST(ApplicationTest, OpenUrlHandsOnlyWebAddressesToTheSystem) {
  struct Case {
    const char* url;
    bool opened;
  };
  const Case cases[] = {
      {"https://example.com/download/velloran", true},
      {"http://127.0.0.1:8420/download/", true},
      {"HTTPS://EXAMPLE.COM", true},
      {"http://user@example.com/", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:someone@example.com", false},
      {"ftp://example.com/", false},
      {"example.com", false},
      {"", false},
      {"https:example.com", false},
      {"https://", false},
      {"https://:443/", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n--help", false},
      {"https://example.com/$(reboot);x", true},  // harmless: no shell ever sees it
      {" https://example.com", false},
      {"xhttps://example.com", false},
  };
  Engine engine;
  std::vector<std::string> handedOn;
  ApplicationOptions options;
  options.urlOpener = [&](const std::string& url) {
    handedOn.push_back(url);
    return true;
  };
  Application app(engine, options);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    handedOn.clear();
    LogCapture log;
    EXPECT_EQ(app.OpenURL(c.url), c.opened);
    EXPECT_EQ(handedOn, c.opened ? std::vector<std::string>{c.url} : std::vector<std::string>{});
    if (!c.opened) {
      ASSERT_EQ(log.lines.size(), 1u) << "a refusal says so";
      EXPECT_NE(log.lines[0].find("refused"), std::string::npos) << log.lines[0];
    }
  }
}

TEST(ApplicationTest, HeadlessOpenUrlOnlyLogs) {
  Engine engine;  // headless by default
  Application app(engine);
  LogCapture log;
  EXPECT_TRUE(app.OpenURL("https://example.com/page"));
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("https://example.com/page"), std::string::npos);
}

TEST(ApplicationTest, QuitEndsTheMainLoopAfterTheFrame) {
  Engine engine;
  auto& app = engine.AddSubsystem<Application>(engine);
  int frames = 0;
  struct Counter : Subsystem {
    int* frames;
    explicit Counter(int* f) : frames(f) {}
    void EndFrame() override { ++*frames; }
  };
  engine.AddSubsystem<Counter>(&frames);
  engine.Frame();
  // One frame has run by now, so the counter stands at 1; the ten frames asked for next must add
  // nothing.
  app.Quit();
  engine.RunFrames(10);
  EXPECT_EQ(frames, 1);
  EXPECT_TRUE(engine.quitRequested());
}

TEST(ApplicationTest, IdentityAndFrameRate) {
  EXPECT_STREQ(Application::productName(), "Velloran");
  EXPECT_STREQ(Application::version(), VELLORAN_EXPECTED_VERSION);
  EXPECT_STRNE(Application::platformName(), "");

  Engine engine;
  Application app(engine);
  EXPECT_EQ(app.targetFrameRate(), -1);
  app.SetTargetFrameRate(60);
  EXPECT_EQ(app.targetFrameRate(), 60);
  LogCapture log;
  // Zero leaves the earlier 60 in place and logs one line, while -1, the starting value, is
  // accepted again below.
  app.SetTargetFrameRate(0);
  EXPECT_EQ(app.targetFrameRate(), 60) << "a bad rate is refused";
  EXPECT_EQ(log.lines.size(), 1u);
  app.SetTargetFrameRate(-1);
  EXPECT_EQ(app.targetFrameRate(), -1);
}

TEST(ApplicationTest, KeepScreenAwakeWaitsForTheVideoAndFollowsTheSwitch) {
  Engine engine;
  auto& app = engine.AddSubsystem<Application>(engine);
  app.SetKeepScreenAwake(false);  // asked before any window exists
  // SDL reads this variable when its video starts, so it is set first; the dummy driver needs no
  // display.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  ASSERT_FALSE(SDL_IsScreenSaverEnabled()) << "SDL keeps the screen awake by default";
  // The wish made before the video existed takes a frame to apply, whereas the later calls take
  // hold at once with no frame between.
  engine.Frame();
  EXPECT_TRUE(SDL_IsScreenSaverEnabled()) << "the earlier wish applies once the video is up";
  app.SetKeepScreenAwake(true);
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
  EXPECT_TRUE(app.keepScreenAwake());
  app.SetKeepScreenAwake(false);
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(ApplicationTest, ReachabilityFollowsTheSetting) {
  Engine engine;
  const std::pair<const char*, InternetReachability> cases[] = {
      {"none", InternetReachability::NotReachable},
      {"carrier", InternetReachability::ReachableViaCarrierDataNetwork},
      {"local", InternetReachability::ReachableViaLocalAreaNetwork},
  };
  for (auto [setting, expected] : cases) {
    ApplicationOptions options;
    options.reachabilityOverride = setting;
    Application app(engine, options);
    EXPECT_EQ(app.internetReachability(), expected) << setting;
  }
}

}  // namespace
}  // namespace platform
