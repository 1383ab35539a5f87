// One way to run a level: the level checker's replay of a stored win line and the game itself,
// played headless by a script that makes the checker's presses on the same frames, end each level
// with the same result, stars and time. The game plays the levels one after another from the
// grid and the win popup's next button, so each starts at another frame and after another level.
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "game/game_control.h"
#include "game_run.h"
#include "items/item_info.h"
#include "level_lines.h"
#include "level_player.h"
#include "platform/core/game_object.h"
#include "platform/input/script_source.h"
#include "ui/ui_manager.h"

namespace velloran::e2e {
namespace {

namespace lc = levelcheck;

/// The first frame whose clock reaches `frame` / 60 s: a script line half a frame early fires in
/// exactly that frame, whatever the float clock's rounding.
std::string At(int frame) {
  char text[32];
  std::snprintf(text, sizeof text, "at %.4f ", (frame - 0.5) / 60.0);
  return text;
}

/// What the game logs when a level ends: "level 4 won: 3 stars, 2.13 s, 4/4 removed".
std::string Expected(int index, const lc::LineResult& r) {
  char text[128];
  std::snprintf(text, sizeof text, "level %d %s: ", index + 1,
                r.outcome == lc::Outcome::Won ? "won" : "lost");
  std::string out = text;
  if (r.outcome == lc::Outcome::Won) out += std::to_string(r.stars) + " stars, ";
  std::snprintf(text, sizeof text, "%.2f s, %d/%d removed", static_cast<double>(r.time), r.removed,
                r.counted);
  return out + text;
}

TEST(CheckerMatchesGame, EachStoredWinLineEndsAlikeInTheCheckerAndInTheGame) {
  // Level 1 brings the first-time prompt; level 4 is the one whose line once lost in the game.
  const std::vector<int> levels = {0, 1, 2, 3};
  constexpr int kHold = platform::ScriptSource::kTapHoldFrames;
  // The game's button acts as the pointer comes up: a level starts kHold frames after its tap.
  const int gridTap = 432;
  int start = gridTap + kHold;
  std::string script = At(360) + "tap-object Canvas/StartPanel/PlayButton\n" + At(gridTap) +
                       "tap-object Canvas/ChooseLevelPanel/LevelItemRoot/UnPassedLevelItem\n";
  std::vector<std::string> expected;
  for (size_t k = 0; k < levels.size(); ++k) {
    lc::Lines lines;
    std::string why;
    ASSERT_TRUE(lc::LoadLines(lc::LinesFile("", levels[k]), lines, &why)) << why;
    ItemInfo::guideIndex.clear();
    lc::LevelPlayer player;
    ASSERT_TRUE(player.StartLevel(levels[k], &why)) << why;
    player.CloseDialogs();
    const lc::LineResult result = lc::PlayTaps(player, lines.win);
    ASSERT_EQ(result.error, "") << "level " << levels[k];
    ASSERT_NE(result.outcome, lc::Outcome::Pending) << "level " << levels[k];
    expected.push_back(Expected(levels[k], result));
    for (const lc::Press& press : result.presses)
      script += At(start + press.frame) + "tap-object " + press.path + "\n";
    // Well after the result popup has opened: the win popup's next button starts the next level;
    // a loss ends the run (the line is not the game's to mend here).
    const int next = start + result.resultFrame + 150;
    platform::GameObject* button = nullptr;
    if (result.outcome == lc::Outcome::Won && UiManager::Instance &&
        UiManager::Instance->GameSuccessPanel) {
      for (platform::GameObject* popup : UiManager::Instance->GameSuccessPanel->children()) {
        if (!button) button = popup->Find("ButtonsRoot/NextButton");
      }
      ASSERT_NE(button, nullptr) << "the win popup has a next button";
    }
    if (k + 1 < levels.size() && button) {
      script += At(next) + "tap-object " + button->path() + "\n";
      start = next + kHold;
    } else {
      script += At(next) + "quit\n";
      break;
    }
  }
  ItemInfo::guideIndex.clear();

  const fs::path dir = FreshDataDir("checker-matches-game");
  std::ofstream(dir / "levels.txt") << script;
  const fs::path log = dir / "log.txt";
  ASSERT_EQ(RunGame(dir, "--headless --script \"" + (dir / "levels.txt").string() + "\"", log), 0)
      << script;
  ExpectNoSkippedLines(log);
  std::ifstream in(log);
  std::vector<std::string> ended;
  const std::regex result(R"(level \d+ (won|lost): .*removed)");
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_search(line, m, result)) ended.push_back(m.str());
  }
  EXPECT_EQ(ended, expected) << script;
}

}  // namespace
}  // namespace velloran::e2e
