// The cat room played by a script in a real window: what the store holds afterwards, and that
// the room, the cat and the panel were on screen.
#include <string>

#include "e2e/play/game_run.h"
#include "platform/prefs/prefs_store.h"
#include "platform/prefs/sqlite_prefs.h"

namespace velloran::e2e {
namespace {

class CatRoomEndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = FreshDataDir("cat-room-e2e");
    fs::create_directories(dir_ / "data");
    {
      auto prefs = platform::OpenPrefs((dir_ / "data").string());
      ASSERT_TRUE(prefs);
      prefs->SetInt("Coin", 9000);
    }
    exitCode_ = RunGame(dir_ / "data", "--script " + Script("cat_room_flow.txt"), dir_ / "log.txt");
  }
  static inline fs::path dir_;
  static inline int exitCode_ = -1;
};

// One run for all the checks: the run takes some twenty seconds of real time.
TEST_F(CatRoomEndToEnd, ScriptedVisit) {
  ASSERT_EQ(exitCode_, 0);
  ExpectNoSkippedLines(dir_ / "log.txt");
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
}  // namespace velloran::e2e
