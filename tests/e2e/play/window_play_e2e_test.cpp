// A windowed run plays the eight shipped levels through, every tap a tap-object on a named item
// or button, at whatever speed the frames come.
#include <string>

#include "game_run.h"

namespace velloran::e2e {
namespace {

TEST(WindowPlay, AScriptOfNamedTapsWinsTheEightShippedLevels) {
  const fs::path dir = FreshDataDir("window-eight");
  ASSERT_EQ(RunGame(dir, "--script " + Script("eight_levels.txt"), dir / "log.txt"), 0)
      << "the game failed; is there a display (xvfb-run)? see " << (dir / "log.txt");
  const StoredPrefs stored = ReadStore(dir);
  for (int level = 0; level < 8; ++level) {
    SCOPED_TRACE(level + 1);
    const std::string key = "LS" + std::to_string(level);
    ASSERT_TRUE(stored.contains(key)) << "never started; see " << (dir / "log.txt");
    EXPECT_GE(std::stoi(stored.at(key).value), 1) << "not won; see " << (dir / "log.txt");
  }
}

}  // namespace
}  // namespace velloran::e2e
