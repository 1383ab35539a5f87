#include <gtest/gtest.h>

#include "platform/app/command_line.h"
#include "platform/app/main_loop.h"
#include "platform/core/engine.h"

namespace platform {
namespace {

TEST(CommandLineTest, ParsesEveryFlag) {
  std::string error;
  auto cl = ParseCommandLine(
      {"--headless", "--frames", "120", "--data-dir", "d", "--settings", "s.json", "--lang", "en",
       "--screenshot", "a.png", "--at-frame", "60", "--script", "p.txt", "--content", "c"},
      error);
  ASSERT_TRUE(cl) << error;
  EXPECT_TRUE(cl->headless);
  EXPECT_EQ(cl->frames, 120);
  EXPECT_EQ(cl->dataDir, "d");
  EXPECT_EQ(cl->settingsFile, "s.json");
  EXPECT_EQ(cl->language, "en");
  EXPECT_EQ(cl->screenshotFile, "a.png");
  EXPECT_EQ(cl->screenshotFrame, 60);
  EXPECT_EQ(cl->scriptFile, "p.txt");
  EXPECT_EQ(cl->contentDir, "c");
}

TEST(CommandLineTest, RejectsBadInputWithAReason) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "ten"}, "--frames needs a whole number, not 'ten'"},
      {{"--frames", "-3"}, "--frames needs a whole number, not '-3'"},
      {{"--lang", "--headless"}, "--lang needs a value"},
      {{"--bogus"}, "unknown option '--bogus' (see --help)"},
      {{"--screenshot", "a.png"}, "--screenshot needs --at-frame N"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseCommandLine(c.args, error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(MainLoopTest, HeadlessRunStopsAtFrameCountOrQuit) {
  Engine engine;
  MainLoopOptions options;
  options.frames = 30;
  EXPECT_EQ(RunMainLoop(engine, options), 0);
  EXPECT_EQ(engine.clock().frameCount, 30);

  Engine quitting;
  struct Quitter : Behaviour {
    void Update() override {
      if (clock().frameCount == 5) engine().RequestQuit();
    }
  };
  quitting.scene().CreateGameObject("q").AddComponent<Quitter>();
  options.frames = -1;
  RunMainLoop(quitting, options);
  EXPECT_EQ(quitting.clock().frameCount, 5);
}

TEST(MainLoopTest, FailedScreenshotIsAnError) {
  Engine engine;
  MainLoopOptions options;
  options.frames = 3;
  options.screenshotFile = "x.png";
  options.screenshotFrame = 2;
  int calls = 0;
  options.saveScreenshot = [&](const std::string&) {
    ++calls;
    return false;
  };
  EXPECT_EQ(RunMainLoop(engine, options), 1);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace platform
