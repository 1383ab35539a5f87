// Headless runs against a dev server repeat exactly: each frame waits for the answers in flight,
// so the leaderboard fills on the same frame every run however slowly the server answers.
#include <httplib.h>

#include <regex>
#include <string>
#include <vector>

#include "game_run.h"
#include "platform/prefs/prefs_store.h"
#include "platform/prefs/sqlite_prefs.h"
#include "tools/devserver/running_dev_server.h"

namespace velloran::e2e {
namespace {

using devserver::RunningDevServer;
using Fault = devserver::DevServerOptions::Fault;

const std::string kWrite = "Challenge_Write_Code-0123456789abcdefghijklm";
const std::string kRead = "0123456789abcdef01234567";
const std::string kVersionRead = "fedcba9876543210fedcba98";

constexpr double kOpenBoardAt = 5.0;
constexpr int kProbeFrames = 120;

/// The script lines (by number) whose tap was skipped, in the order logged.
std::vector<int> SkippedLines(const fs::path& log) {
  std::vector<int> out;
  std::ifstream in(log);
  const std::regex skipped(R"( line (\d+): tap-object '[^']*' skipped)");
  std::string line;
  std::smatch m;
  while (std::getline(in, line))
    if (std::regex_search(line, m, skipped)) out.push_back(std::stoi(m[1]));
  return out;
}

TEST(HeadlessOnline, TheBoardFillsOnTheSameFrameEveryRunHoweverSlowTheServer) {
  const std::string dbPath = RunningDevServer::NewDbPath();
  {
    RunningDevServer server(dbPath, {{kWrite, kRead}, {"Version_Write_Code", kVersionRead}});
    httplib::Client client("127.0.0.1", server.port());
    for (const char* add :
         {"/add/10000000000000000000001/12/0/Mochi", "/add/10000000000000000000002/3/0/Biscuit"}) {
      auto result = client.Get("/lb/" + kWrite + add);
      ASSERT_TRUE(result && result->body == "OK");
    }
    // Slow enough that many unwaited headless frames would pass before an answer came.
    server.SetFault({Fault::Kind::Delay, 0.25});

    // The board opens, then one probe a frame taps the first row: skipped until the rows exist.
    const fs::path script = fs::path(VELLORAN_TEST_BINARY_DIR) / "headless-online-board.txt";
    {
      std::ofstream out(script);
      out << "at " << kOpenBoardAt << " tap-object LeaderBoardButton\n";
      for (int f = 1; f <= kProbeFrames; ++f)
        out << "at " << kOpenBoardAt + f / 60.0 << " tap-object cell_1\n";
    }
    const std::string base = server.baseUrl();
    const std::string env = "VELLORAN_DREAMLO_BASEURL=" + base + "/lb/" +
                            " VELLORAN_PLAYERCOUNT_BASEURL=" + base +
                            " VELLORAN_DREAMLO_CHALLENGEPRIVATECODE=" + kWrite +
                            " VELLORAN_DREAMLO_CHALLENGEPUBLICCODE=" + kRead +
                            " VELLORAN_DREAMLO_VERSIONPUBLICCODE=" + kVersionRead;
    std::vector<std::vector<int>> runs;
    for (int run = 1; run <= 2; ++run) {
      SCOPED_TRACE(run);
      const fs::path dir = FreshDataDir("headless-online-" + std::to_string(run));
      {
        auto prefs = platform::OpenPrefs(dir.string());
        ASSERT_TRUE(prefs);
        prefs->SetString("PlayerName", "Velloran1");
      }
      ASSERT_EQ(RunGame(dir, "--headless --frames 600 --script \"" + script.string() + "\"",
                        dir / "log.txt", env),
                0);
      runs.push_back(SkippedLines(dir / "log.txt"));
      const std::vector<int>& skipped = runs.back();
      // Line 1 opens the board; the probes are lines 2 on.
      ASSERT_FALSE(skipped.empty()) << "the board was full before it was asked for";
      EXPECT_NE(skipped.front(), 1) << "the leaderboard button was not tapped";
      EXPECT_LT(skipped.size(), static_cast<size_t>(kProbeFrames)) << "the board never filled";
    }
    EXPECT_EQ(runs[0], runs[1]);
  }
  RunningDevServer::RemoveDb(dbPath);
}

}  // namespace
}  // namespace velloran::e2e
