// The cat room played by a script in a real window: what the store holds afterwards, and that
// the room, the cat and the panel were on screen.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "platform/prefs/prefs_store.h"
#include "platform/prefs/sqlite_prefs.h"

namespace {

namespace fs = std::filesystem;

struct Image {
  explicit Image(const fs::path& file) {
    pixels.reset(stbi_load(file.c_str(), &width, &height, &channels, 3));
  }
  /// Origin top-left.
  glm::ivec3 At(int x, int y) const {
    const unsigned char* p = pixels.get() + (static_cast<size_t>(y) * width + x) * 3;
    return {p[0], p[1], p[2]};
  }
  struct Free {
    void operator()(unsigned char* p) const { stbi_image_free(p); }
  };
  std::unique_ptr<unsigned char, Free> pixels;
  int width = 0, height = 0, channels = 0;
};

class CatRoomEndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = fs::path(VELLORAN_TEST_BINARY_DIR) / "cat-room-e2e";
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data");
    {
      auto prefs = platform::OpenPrefs((dir_ / "data").string());
      ASSERT_TRUE(prefs);
      prefs->SetInt("Coin", 9000);
    }
    // Screenshots are written relative to the working folder.
    const std::string command = "cd \"" + dir_.string() +
                                "\" && ASAN_OPTIONS=detect_leaks=0 \"" VELLORAN_EXECUTABLE
                                "\" --data-dir data --script \"" CAT_ROOM_SCRIPT
                                "\" > log.txt 2>&1";
    exitCode_ = std::system(command.c_str());
  }
  static inline fs::path dir_;
  static inline int exitCode_ = -1;
};

// One run for all the checks: the run takes some twenty seconds of real time.
TEST_F(CatRoomEndToEnd, ScriptedVisit) {
  ASSERT_EQ(exitCode_, 0);
  {
    SCOPED_TRACE("every scripted tap found its control");
    std::ifstream log(dir_ / "log.txt");
    std::string line;
    while (std::getline(log, line)) EXPECT_EQ(line.find("skipped"), std::string::npos) << line;
  }
  {
    SCOPED_TRACE("the store holds what was bought and fed");
    auto prefs = platform::OpenPrefs((dir_ / "data").string());
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->GetInt("Coin"), 9000 - 5000 - 2 * 1500 - 20);
    EXPECT_EQ(prefs->GetInt("RoomId"), 1);
    EXPECT_EQ(prefs->GetInt("Room1"), 2);
    EXPECT_EQ(prefs->GetInt("Room0"), 0);
    EXPECT_EQ(prefs->GetInt("LastRepletion"), 80 + 10);
  }
  {
    SCOPED_TRACE("the cat walked to the tapped point");
    const Image before(dir_ / "walking.png"), after(dir_ / "arrived.png");
    ASSERT_TRUE(before.pixels && after.pixels);
    ASSERT_EQ(after.width, 720);
    ASSERT_EQ(after.height, 1280);
    // The tabby's orange around the tapped point (560, 880) is seen only once the cat is there.
    auto orangeNear = [](const Image& image, int cx, int cy) {
      int count = 0;
      for (int y = cy - 60; y < cy + 20; ++y)
        for (int x = cx - 60; x < cx + 60; ++x) {
          const glm::ivec3 c = image.At(x, y);
          count += c.r > 220 && c.g > 130 && c.g < 185 && c.b < 110;
        }
      return count;
    };
    EXPECT_LT(orangeNear(before, 560, 880), 200);
    EXPECT_GT(orangeNear(after, 560, 880), 600);
  }
}

}  // namespace
