/*
 * Checks that arguments turn into run options or into an exact error text, and that the main loop
 * stops, paces, logs and reports failure as its options ask. The parser tests hand
 * ParseCommandLine a list of arguments and read the result or the message left in the error
 * string. The loop tests run a fresh Engine through RunMainLoop, put callbacks into
 * MainLoopOptions in place of a window, and judge the run by its exit code, its frame count and
 * what the callbacks or the log recorded. The frame log test spends real time sleeping, while the
 * pacing test moves a clock by hand and can therefore compare exact times.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/app/command_line.h"
#include "platform/app/main_loop.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using Clock = FramePacer::Clock;

TEST(CommandLineTest, ParsesEveryFlag) {
  std::string error;
  auto cl = ParseCommandLine(
      {"--headless", "--frames",        "120",         "--data-dir",   "d",     "--settings",
       "s.json",     "--lang",          "en",          "--screenshot", "a.png", "--at-frame",
       "60",         "--script",        "p.txt",       "--content",    "c",     "--frame-log",
       "f.tsv",      "--virtual-clock", "--audio-out", "mix.wav"},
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
  EXPECT_EQ(cl->frameLogFile, "f.tsv");
  EXPECT_TRUE(cl->virtualClock);
  EXPECT_EQ(cl->audioOutFile, "mix.wav");
}

TEST(CommandLineTest, RejectsBadInputWithAReason) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // A value that begins with two dashes counts as the next option, so "--lang --headless" lacks a
  // value. "-3" is taken as a value and refused only because it is no valid count. The last two
  // cases are options that parse well on their own but need a partner.
  const Case cases[] = {
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "ten"}, "--frames needs a whole number, not 'ten'"},
      {{"--frames", "-3"}, "--frames needs a whole number, not '-3'"},
      {{"--lang", "--headless"}, "--lang needs a value"},
      {{"--bogus"}, "unknown option '--bogus' (see --help)"},
      {{"--screenshot", "a.png"}, "--screenshot needs --at-frame N"},
      {{"--audio-out", "mix.wav"},
       "--audio-out needs --headless (a window plays to the sound card)"},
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
      // The count already includes the running frame when Update is called. The quit asked for in
      // frame 5 lets that frame finish and starts no sixth, so the count stays at 5.
      if (clock().frameCount == 5) engine().RequestQuit();
    }
  };
  quitting.scene().CreateGameObject("q").AddComponent<Quitter>();
  // With -1 there is no frame limit, so only the quit request can end this run.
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
  // The save is tried in frame 2 alone: its failure turns the exit code to 1 and is not tried
  // again in frame 3.
  EXPECT_EQ(RunMainLoop(engine, options), 1);
  EXPECT_EQ(calls, 1);
}

// Splits a tab-separated file into rows of cells. std::getline yields no cell after a trailing
// tab, so an empty last column makes the row one cell short. A file that cannot be opened gives no
// rows.
std::vector<std::vector<std::string>> ReadTable(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> cells;
    std::istringstream cellsIn(line);
    for (std::string cell; std::getline(cellsIn, cell, '\t');) cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

TEST(MainLoopTest, FrameLogHasALinePerFrameAndPutsTheWaitWhereItWas) {
  const auto file = std::filesystem::path(::testing::TempDir()) / "frames.tsv";
  Engine engine;
  MainLoopOptions options;
  options.frames = 4;
  options.frameLogFile = file.string();
  // A present that sleeps: the wait shows in the present column and not as CPU time.
  options.present = [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); };
  EXPECT_EQ(RunMainLoop(engine, options), 0);

  const auto rows = ReadTable(file);
  // One header row and four frames. With the header at index 0, a row's index equals its frame
  // number, which starts at 1.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0],
            (std::vector<std::string>{"frame", "wall_ms", "cpu_ms", "wait_ms", "events_ms",
                                      "engine_ms", "present_ms", "pace_ms", "process_cpu_ms"}));
  for (size_t i = 1; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), 9u);
    // Process time covers all threads, so it cannot be less than the main thread's share. The 0.01
    // ms leaves room for rounding and for reading two clocks.
    EXPECT_GE(std::stod(rows[i][8]), std::stod(rows[i][2]) - 0.01)
        << "the main thread's CPU is in it";
    EXPECT_EQ(std::stod(rows[i][7]), 0.0) << "headless frames are not held back";
    EXPECT_EQ(std::stoi(rows[i][0]), static_cast<int>(i));
    const double wall = std::stod(rows[i][1]), cpu = std::stod(rows[i][2]);
    const double wait = std::stod(rows[i][3]), present = std::stod(rows[i][6]);
    // sleep_for blocks for at least the time asked, so the present and wall times need no slack.
    // The wait and CPU columns get 1 ms: with a wall time of 21 ms, CPU time must stay below 2 ms.
    EXPECT_GE(present, 20.0);
    EXPECT_GE(wall, present);
    EXPECT_GE(wait, 20.0 - 1.0);
    EXPECT_LT(cpu, wall - 19.0);
  }
  std::filesystem::remove(file);
}

TEST(MainLoopTest, AWindowWithoutVsyncIsHeldToTheRateTheGameAsksFor) {
  struct Case {
    const char* what;
    bool headless;
    bool displaySynced;
    int rate;
    bool paced;
  };
  const Case cases[] = {
      {"a window whose swap does not wait", false, false, 60, true},
      {"a window with vsync", false, true, 60, false},
      {"no limit asked for", false, false, -1, false},
      {"headless: the virtual clock, as fast as it goes", true, false, 60, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Engine engine;
    // The loop's time starts an hour past the clock's epoch and moves only in the two callbacks
    // below, so the results do not depend on the speed of the machine.
    Clock::time_point now{1h};
    int sleeps = 0;
    Clock::time_point firstShown{}, lastShown{};
    int shown = 0;
    MainLoopOptions options;
    options.headless = c.headless;
    options.displaySynced = c.displaySynced;
    options.frames = 121;
    options.targetFrameRate = [&] { return c.rate; };
    // Each frame costs 5 ms of the loop's clock; the pacer sleeps on the same clock.
    options.present = [&] {
      now += 5ms;
      if (shown++ == 0) firstShown = now;
      lastShown = now;
    };
    options.pacerClock = {[&] { return now; },
                          [&](Clock::time_point until) {
                            ++sleeps;
                            // A deadline already past must not turn the clock back. Like a real
                            // sleep, it then returns at once.
                            now = std::max(now, until);
                          }};
    EXPECT_EQ(RunMainLoop(engine, options), 0);
    EXPECT_EQ(shown, 121);
    const double seconds = std::chrono::duration<double>(lastShown - firstShown).count();
    if (c.paced) {
      // The second frame follows the first at once and starts the cadence: from there each
      // frame is a period after the last.
      EXPECT_NEAR(seconds, 119.0 / 60 + 0.005, 1e-6);
      EXPECT_EQ(sleeps, 120);
    } else {
      // Nothing is added between frames here: 120 gaps of 5 ms make 0.6 s.
      EXPECT_NEAR(seconds, 0.6, 1e-6) << "frames back to back";
      EXPECT_EQ(sleeps, 0);
    }
  }
}

TEST(MainLoopTest, UnwritableFrameLogIsLoggedAndTheGameRuns) {
  std::vector<std::string> errors;
  Log::SetSink([&](LogLevel level, const std::string& line) {
    if (level == LogLevel::Error) errors.push_back(line);
  });
  Engine engine;
  MainLoopOptions options;
  options.frames = 3;
  options.frameLogFile =
      (std::filesystem::path(::testing::TempDir()) / "no-such-dir" / "f.tsv").string();
  EXPECT_EQ(RunMainLoop(engine, options), 0);
  // The sink refers to the local error list, so it is taken out before the ASSERT below can leave
  // the test.
  Log::SetSink({});
  EXPECT_EQ(engine.clock().frameCount, 3);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("frame log"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace platform
