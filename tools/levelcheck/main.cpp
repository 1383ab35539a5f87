// levelcheck: plays levels of the game headless and says whether each pile stands still until
// touched and whether a given order of taps wins it.
//   levelcheck [--content DIR] LEVEL [ITEM...]
// With no items it only checks that the pile stands still.
//   levelcheck [--content DIR] --show LEVEL [--script FILE] [--screenshot FILE --at-frame N]
//              [--frames N]
// opens the level in a window instead, for looking at it and playing it.
#include <cstdio>
#include <string>
#include <vector>

#include "game/game_control.h"
#include "level_player.h"

namespace {

int Show(const std::string& content, const std::vector<std::string>& args) {
  if (args.empty()) {
    std::fprintf(stderr, "levelcheck --show: which level?\n");
    return 2;
  }
  platform::CommandLine cl;
  cl.contentDir = content;
  for (size_t i = 1; i + 1 < args.size(); i += 2) {
    if (args[i] == "--script")
      cl.scriptFile = args[i + 1];
    else if (args[i] == "--screenshot")
      cl.screenshotFile = args[i + 1];
    else if (args[i] == "--at-frame")
      cl.screenshotFrame = std::stoi(args[i + 1]);
    else if (args[i] == "--frames")
      cl.frames = std::stoi(args[i + 1]);
  }
  velloran::levelcheck::LevelPlayer player(cl);
  std::string why;
  if (!player.StartLevel(std::stoi(args[0]), &why)) {
    std::fprintf(stderr, "level %s: %s\n", args[0].c_str(), why.c_str());
    return 1;
  }
  return player.RunMainLoop();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string content;
  if (args.size() >= 2 && args[0] == "--content") {
    content = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.empty()) {
    std::fprintf(stderr, "usage: levelcheck [--content DIR] LEVEL [ITEM...]\n");
    return 2;
  }
  if (args[0] == "--show") return Show(content, {args.begin() + 1, args.end()});
  const int index = std::stoi(args[0]);
  velloran::levelcheck::LevelPlayer player(content);
  std::string why;
  if (!player.StartLevel(index, &why)) {
    std::printf("level %d: %s\n", index, why.c_str());
    return 1;
  }
  // Measured from the release: the first-time prompt does not pause the game.
  std::string mover;
  const float moved = player.Stillness(5, &mover);
  player.CloseDialogs();
  std::printf(
      "level %d: %d counted items; untouched for 5 s the most any body moved is %.4f m "
      "(%s)\n",
      index, player.control().gameItemCount, moved, mover.c_str());
  int exitCode = moved > 0.005f ? 1 : 0;
  if (args.size() > 1) {
    for (size_t i = 1; i < args.size(); ++i) {
      if (!player.TapItem(args[i], &why)) {
        std::printf("  tap %zu: %s\n", i, why.c_str());
        exitCode = 1;
        break;
      }
      player.Settle();
      std::printf("  tapped %s (%s)\n", args[i].c_str(),
                  velloran::levelcheck::OutcomeName(player.outcome()));
    }
    const auto result = player.RunToResult();
    std::printf("  result: %s, %d/%d removed, %.2f s\n", velloran::levelcheck::OutcomeName(result),
                player.control().clickItemCount, player.control().gameItemCount,
                player.control().gameTime);
    if (result != velloran::levelcheck::Outcome::Won) exitCode = 1;
  }
  return exitCode;
}
