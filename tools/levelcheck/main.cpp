// levelcheck: plays levels of the game headless and says whether each pile stands still until
// touched and whether a given order of taps wins it.
//   levelcheck [--content DIR] [--expect won|lost] LEVEL [ITEM...]
// With no items it only checks that the pile stands still. LEVEL is a level number or the path
// of a level asset outside the numbered ones ("Test/Bombs"). --expect lost plans a loss: the
// taps must lose the level (a won level is then the failure).
//   levelcheck [--content DIR] --show LEVEL [--script FILE] [--screenshot FILE --at-frame N]
//              [--frames N]
// opens the level in a window instead, for looking at it and playing it.
#include <cstdio>
#include <string>
#include <vector>

#include "game/game_control.h"
#include "level_player.h"

namespace {

bool IsNumber(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

bool Start(velloran::levelcheck::LevelPlayer& player, const std::string& level, std::string* why) {
  return IsNumber(level) ? player.StartLevel(std::stoi(level), why) : player.StartLevel(level, why);
}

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
  if (!Start(player, args[0], &why)) {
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
    std::fprintf(stderr, "usage: levelcheck [--content DIR] [--expect won|lost] LEVEL [ITEM...]\n");
    return 2;
  }
  if (args[0] == "--show") return Show(content, {args.begin() + 1, args.end()});
  auto expected = velloran::levelcheck::Outcome::Won;
  if (args.size() >= 2 && args[0] == "--expect") {
    if (args[1] != "won" && args[1] != "lost") {
      std::fprintf(stderr, "levelcheck --expect: won or lost, not '%s'\n", args[1].c_str());
      return 2;
    }
    if (args[1] == "lost") expected = velloran::levelcheck::Outcome::Lost;
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.empty()) {
    std::fprintf(stderr, "levelcheck: which level?\n");
    return 2;
  }
  const std::string level = args[0];
  velloran::levelcheck::LevelPlayer player(content);
  std::string why;
  if (!Start(player, level, &why)) {
    std::printf("level %s: %s\n", level.c_str(), why.c_str());
    return 1;
  }
  // Measured from the release: the first-time prompt does not pause the game.
  std::string mover;
  const float moved = player.Stillness(5, &mover);
  player.CloseDialogs();
  std::printf(
      "level %s: %d counted items; untouched for 5 s the most any body moved is %.4f m "
      "(%s)\n",
      level.c_str(), player.control().gameItemCount, moved, mover.c_str());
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
    if (result != expected) {
      std::printf("  expected: %s\n", velloran::levelcheck::OutcomeName(expected));
      exitCode = 1;
    }
  }
  return exitCode;
}
