// The real executable in a window (on the virtual clock, so that a busy machine plays the same
// frames) against a dev server on a free loopback port. With every level unlocked it plays a
// challenge level by taps, wins it, takes a name and shows the board with the player's row; a
// compulsory version entry blocks play behind its dialog.
#include <gtest/gtest.h>
#include <httplib.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/prefs/prefs_store.h"
#include "platform/prefs/sqlite_prefs.h"
#include "tools/devserver/running_dev_server.h"

namespace velloran {
namespace {

namespace fs = std::filesystem;
using devserver::RunningDevServer;

const std::string kWrite = "Challenge_Write_Code-0123456789abcdefghijklm";
const std::string kRead = "0123456789abcdef01234567";
const std::string kVersionWrite = "Version_Write_Code";
const std::string kVersionRead = "fedcba9876543210fedcba98";

struct Rgb {
  int r, g, b;
};

/// The pixel at (x, y) from the top-left of a PNG; black when the file cannot be read.
Rgb PixelAt(const std::string& file, int x, int y) {
  int w = 0, h = 0, n = 0;
  unsigned char* p = stbi_load(file.c_str(), &w, &h, &n, 3);
  if (!p || x >= w || y >= h) {
    stbi_image_free(p);
    return {0, 0, 0};
  }
  const unsigned char* at = p + (static_cast<size_t>(y) * w + x) * 3;
  Rgb c{at[0], at[1], at[2]};
  stbi_image_free(p);
  return c;
}

class ChallengeOnlineEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(VELLORAN_TEST_BINARY_DIR) / ("challenge-e2e-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data");
    server_ = std::make_unique<RunningDevServer>(
        dbPath_, std::vector<devserver::DevServerOptions::Board>{{kWrite, kRead},
                                                                 {kVersionWrite, kVersionRead}});
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
  }
  void TearDown() override {
    client_.reset();
    server_.reset();
    RunningDevServer::RemoveDb(dbPath_);
    fs::remove_all(dir_);
  }
  std::string Get(const std::string& path) {
    auto result = client_->Get(path);
    return result ? result->body : "(no answer)";
  }
  /// Every numbered level unlocked, as a player who has played them all would have.
  void UnlockAllLevels(platform::PrefsStore& prefs) {
    for (int i = 0; i < 64; ++i) prefs.SetInt("LS" + std::to_string(i), 0);
  }
  /// Runs the game in a window with `script`; its exit code.
  int RunGame(const std::string& script) {
    const fs::path file = dir_ / "script.txt";
    std::ofstream(file) << script;
    const std::string base = server_->baseUrl();
    const std::string command =
        "ASAN_OPTIONS=detect_leaks=0 VELLORAN_DREAMLO_BASEURL=" + base +
        "/lb/ VELLORAN_PLAYERCOUNT_BASEURL=" + base + " VELLORAN_DOWNLOAD_BASEURL=" + base +
        "/download/" + " VELLORAN_DREAMLO_CHALLENGEPRIVATECODE=" + kWrite +
        " VELLORAN_DREAMLO_CHALLENGEPUBLICCODE=" + kRead +
        " VELLORAN_DREAMLO_VERSIONPUBLICCODE=" + kVersionRead + " VELLORAN_LANGUAGE=en \"" +
        VELLORAN_EXECUTABLE + "\" --virtual-clock --data-dir \"" + (dir_ / "data").string() +
        "\" --script \"" + file.string() + "\" > \"" + (dir_ / "game.log").string() + "\" 2>&1";
    return std::system(command.c_str());
  }
  std::string Shot(const char* name) { return (dir_ / name).string(); }

  fs::path dir_;
  std::string dbPath_ = RunningDevServer::NewDbPath();
  std::unique_ptr<RunningDevServer> server_;
  std::unique_ptr<httplib::Client> client_;
};

TEST_F(ChallengeOnlineEndToEnd, AWonChallengeIsPostedAndTheBoardShowsThePlayersRow) {
  ASSERT_EQ(Get("/lb/" + kWrite + "/add/10000000000000000000001/12/0/Mochi"), "OK");
  ASSERT_EQ(Get("/lb/" + kWrite + "/add/10000000000000000000002/3/0/Biscuit"), "OK");
  {
    auto prefs = platform::OpenPrefs((dir_ / "data").string());
    UnlockAllLevels(*prefs);
    // The current challenge level is fixed so that the script's taps fit it.
    prefs->SetInt("RandomLevel", 5);
    prefs->SetString("UsedRandomIndex", "[5]");
    prefs->SetInt("RandomMoodGuide", 1);
    prefs->SetInt("Challenge", 4);
  }
  const std::string board = Shot("board.png");
  std::string script = "at 3.5 tap-object ChallengeButton\n";
  double t = 6;
  for (const char* item : {"LooseBall1", "LooseBook2", "Fulcrum", "Weight", "Plank"}) {
    script += "at " + std::to_string(t) + " tap-object " + item + "\n";
    t += 2;
  }
  script +=
      "at 25 tap-object LevelButton\n"
      "at 26.5 tap-object LeaderBoardButton\n"
      "at 28.5 tap-object Field\n";
  // More presses than the proposed name has characters, spaced so that each gets its own frame.
  for (int i = 0; i < 12; ++i) script += "at " + std::to_string(29 + i * 0.25) + " key backspace\n";
  script +=
      "at 32.5 text Tabby7\n"
      "at 33 tap-object ConfirmButton\n"
      "at 35.5 tap-object CloseButton\n"
      "at 37 tap-object LeaderBoardButton\n"
      "at 39 screenshot " +
      board +
      "\n"
      "at 39.5 quit\n";
  ASSERT_EQ(RunGame(script), 0) << "the game failed; is there a display (xvfb-run)?";

  auto prefs = platform::OpenPrefs((dir_ / "data").string());
  EXPECT_EQ(prefs->GetInt("Challenge"), 5);
  EXPECT_NE(prefs->GetInt("RandomLevel"), 5);  // the next one was drawn at the win
  EXPECT_EQ(prefs->GetString("PlayerName"), "Tabby7");
  const std::string id = prefs->GetString("PlayerId");
  const std::string json = Get("/lb/" + kRead + "/json");
  EXPECT_NE(json.find("\"name\":\"" + id + "\",\"score\":\"5\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"text\":\"Tabby7\""), std::string::npos) << json;
  // The own row on top is lemon, and the second row of the list carries the silver badge.
  const Rgb own = PixelAt(board, 360, 230);
  EXPECT_TRUE(own.r > 230 && own.g > 180 && own.b < 140) << own.r << "," << own.g << "," << own.b;
  const Rgb silver = PixelAt(board, 100, 510);
  EXPECT_TRUE(silver.r > 180 && std::abs(silver.r - silver.b) < 30)
      << silver.r << "," << silver.g << "," << silver.b;
}

TEST_F(ChallengeOnlineEndToEnd, ACompulsoryUpdateBlocksPlayBehindItsDialog) {
  ASSERT_EQ(Get("/lb/" + kVersionWrite + "/add/Velloran/999/3/velloran%2Fget.html"), "OK");
  {
    auto prefs = platform::OpenPrefs((dir_ / "data").string());
    UnlockAllLevels(*prefs);
  }
  const std::string shot = Shot("update.png");
  ASSERT_EQ(RunGame("at 4.5 tap-object ChallengeButton\n"
                    "at 5.5 screenshot " +
                    shot +
                    "\n"
                    "at 6 quit\n"),
            0);
  auto prefs = platform::OpenPrefs((dir_ / "data").string());
  EXPECT_FALSE(prefs->HasKey("RandomLevel"));  // the challenge never started
  const Rgb dialog = PixelAt(shot, 360, 700);
  EXPECT_TRUE(dialog.r > 240 && dialog.g > 230 && dialog.b > 200)
      << dialog.r << "," << dialog.g << "," << dialog.b;
  std::ifstream log(dir_ / "game.log");
  const std::string text((std::istreambuf_iterator<char>(log)), {});
  EXPECT_EQ(text.find(kWrite), std::string::npos);
}

}  // namespace
}  // namespace velloran
