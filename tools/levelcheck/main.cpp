// levelcheck: the level author's tool. Plays levels of the game headless, each run on a fresh
// installation, and says whether a pile stands still until touched and how its stored lines
// (content/Solutions/<index>.json) end.
//   levelcheck [--content DIR] LEVEL
// checks that level LEVEL stands still untouched, then replays its win and lose lines and prints
// the result, stars and time of each; fails unless the win line wins with three stars and the
// lose line loses.
// It also replays the win line shifted by every offset from -6 to +6 frames and in 20 seeded runs
// where each tap moves by up to 0.1 s: each must win with three stars too (line_proof.h).
//   levelcheck [--content DIR] --all [--jobs N]
// does the same for every level, one line per level, N levels at a time (default: one per
// processor); a level without stored lines fails.
//   levelcheck [--content DIR] --variety
// fails when two of the levels share more than half their pieces at the same place and size,
// and prints the most alike pairs.
//   levelcheck [--content DIR] --explore LEVEL|FROM-TO|all [--seed S] [--tries K]
// plays K (default 50) random tap orders drawn from seed S (default 1) for each of two players
// (player_model.h: one taps anything, a sensible one leaves bombs alone unless the win line uses
// them) and prints how many win, with how many stars: the level's measured difficulty. Over
// several levels it prints a table, each page's means and the rank correlation of the win share
// with the level's place in its page.
//   levelcheck [--content DIR] [--expect won|lost] LEVEL ITEM...
// plays one given order of taps instead. LEVEL may also be the path of a level asset outside the
// numbered ones ("Test/Bombs"), which has no stored lines. --expect lost plans a loss: the taps
// must lose the level (a won level is then the failure).
//   levelcheck [--content DIR] --sizes
// prints the counted item drawn smallest on a 720 x 1280 screen, per level and per page.
//   levelcheck [--content DIR] --show LEVEL [--script FILE] [--screenshot FILE --at-frame N]
//              [--frames N]
// opens the level in a window instead, for looking at it and playing it.
// Headless runs make no sound, so they decode no music; --music (after --content) mixes what
// plays all the same.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "child_runs.h"
#include "game/game_control.h"
#include "level_lines.h"
#include "level_player.h"
#include "level_sizes.h"
#include "line_proof.h"
#include "platform/assets/assets.h"
#include "player_model.h"
#include "variety.h"

namespace {

bool IsNumber(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

bool Start(velloran::levelcheck::LevelPlayer& player, const std::string& level, std::string* why) {
  return IsNumber(level) ? player.StartLevel(std::stoi(level), why) : player.StartLevel(level, why);
}

namespace lc = velloran::levelcheck;

constexpr int kLevelCount = 64;
/// Untouched, no body may move more than this (metres) in kStillSeconds.
constexpr float kStillMetres = 0.005f;
constexpr float kStillSeconds = 5;
/// --music: headless runs mix their sound as if someone listened.
bool music = false;

/// Measured from the release: the first-time prompt does not pause the game.
bool CheckStill(const std::string& content, const std::string& level, std::string& text) {
  lc::LevelPlayer player(content, music);
  std::string why;
  if (!Start(player, level, &why)) {
    text = why;
    return false;
  }
  std::string mover;
  const float moved = player.Stillness(kStillSeconds, &mover);
  const bool decided = player.outcome() != lc::Outcome::Pending;
  char line[200];
  std::snprintf(line, sizeof line,
                "%d counted items; untouched for %.0f s the most any body moved is %.4f m (%s)%s",
                player.control().gameItemCount, kStillSeconds, moved, mover.c_str(),
                decided ? ", and the level was decided" : "");
  text = line;
  return moved <= kStillMetres && !decided;
}

struct LevelReport {
  bool ok = true;
  std::string text;
};

/// Stillness, both stored lines of level `index` and the proof that its win line holds for a
/// human thumb (line_proof.h).
LevelReport CheckLevel(const std::string& content, int index, const lc::Lines& lines) {
  LevelReport report;
  std::string still;
  report.ok = CheckStill(content, std::to_string(index), still);
  const lc::LineResult win = lc::PlayLine(index, lines.win, content, music);
  const lc::LineResult lose = lc::PlayLine(index, lines.lose, content, music);
  const bool winOk = win.error.empty() && win.outcome == lc::Outcome::Won && win.stars == 3;
  const bool loseOk = lose.error.empty() && lose.outcome == lc::Outcome::Lost;
  const lc::Proof proof = lc::ProveWinLine(index, lines.win, content);
  report.ok = report.ok && winOk && loseOk && proof.ok();
  report.text = still + "\n  win: " + lc::Describe(win) +
                (winOk ? "" : "  <- must win with 3 stars") +
                "\n  shifted and jittered: " + lc::Describe(proof) +
                (proof.ok() ? "" : "  <- every run must win with 3 stars") +
                "\n  lose: " + lc::Describe(lose) + (loseOk ? "" : "  <- must lose");
  return report;
}

int CheckStored(const std::string& content, const std::string& level) {
  const int index = std::stoi(level);
  lc::Lines lines;
  std::string why;
  if (!lc::LoadLines(lc::LinesFile(content, index), lines, &why)) {
    std::printf("level %d: %s\n", index, why.c_str());
    return 1;
  }
  const LevelReport report = CheckLevel(content, index, lines);
  std::printf("level %d: %s\n%s\n", index, report.text.c_str(), report.ok ? "  ok" : "  FAILED");
  return report.ok ? 0 : 1;
}

/// Every numbered level, each in a process of its own, `jobs` at a time; a level without stored
/// lines fails.
int CheckAll(const std::string& content, int jobs) {
  std::vector<int> levels;
  for (int index = 0; index < kLevelCount; ++index) levels.push_back(index);
  const std::vector<std::string> answers =
      lc::RunEachInChild(levels, jobs, [&](int index) -> std::string {
        lc::Lines lines;
        std::string why;
        if (!lc::LoadLines(lc::LinesFile(content, index), lines, &why))
          return "FAILED: stored lines: " + why;
        LevelReport report = CheckLevel(content, index, lines);
        for (size_t at; (at = report.text.find('\n')) != std::string::npos;)
          report.text.replace(at, 3, "; ");
        return (report.ok ? "ok: " : "FAILED: ") + report.text;
      });
  int passed = 0;
  for (size_t i = 0; i < answers.size(); ++i) {
    std::printf("level %d: %s\n", levels[i], answers[i].c_str());
    if (answers[i].starts_with("ok: ")) ++passed;
  }
  std::printf("%d of %d levels pass\n", passed, kLevelCount);
  return passed == kLevelCount ? 0 : 1;
}

/// "5", "0-15" or "all" as the first and last level index; false for anything else.
bool ParseLevels(const std::string& text, int& first, int& last) {
  if (text == "all") {
    first = 0;
    last = kLevelCount - 1;
    return true;
  }
  const size_t dash = text.find('-');
  const std::string from = text.substr(0, dash);
  const std::string to = dash == std::string::npos ? from : text.substr(dash + 1);
  if (!IsNumber(from) || !IsNumber(to) || from.size() > 3 || to.size() > 3) return false;
  first = std::stoi(from);
  last = std::stoi(to);
  return first <= last && last < kLevelCount;
}

std::string Shares(const lc::Exploration& found) {
  char text[64];
  std::snprintf(text, sizeof text, "%3.0f%% won, %3.0f%% 3 stars", 100 * lc::WinShare(found),
                100 * lc::ThreeStarShare(found));
  return text;
}

/// The tap orders that left a level undecided, one a line.
void PrintUndecided(const lc::Exploration& f, const std::string& prefix) {
  for (const std::vector<std::string>& order : f.undecidedOrders) {
    std::string taps;
    for (const std::string& name : order) taps += " " + name;
    std::printf("%sundecided after:%s\n", prefix.c_str(), taps.c_str());
  }
}

/// One level in full: how each player's orders ended.
void PrintDifficulty(const lc::Difficulty& d, uint32_t seed) {
  const auto line = [&](const char* who, const lc::Exploration& f) {
    std::printf(
        "  %-9s %d orders: %d won (%d with 3 stars, %d with 2, %d with 1), %d lost, %d "
        "undecided; %s\n",
        who, f.tries, f.won, f.wonWithStars[3], f.wonWithStars[2], f.wonWithStars[1], f.lost,
        f.undecided, Shares(f).c_str());
    PrintUndecided(f, "    ");
  };
  std::printf("level %d (seed %u):\n", d.index, seed);
  line("random", d.random);
  std::string avoided;
  for (const std::string& name : d.avoided) avoided += (avoided.empty() ? "" : ", ") + name;
  line("sensible", d.sensible);
  std::printf(
      "  the sensible player leaves alone: %s\n",
      avoided.empty() ? "nothing (no bomb, or every bomb is in the win line)" : avoided.c_str());
}

/// A table of the levels, then each page's means and the rank correlation of the win share with
/// the level's place in its page (negative: later levels are won less often).
void PrintTable(const std::vector<lc::Difficulty>& levels) {
  std::printf("level  random won  3 stars  sensible won  3 stars\n");
  for (const lc::Difficulty& d : levels) {
    std::printf("%5d  %9.0f%%  %6.0f%%  %11.0f%%  %6.0f%%\n", d.index, 100 * lc::WinShare(d.random),
                100 * lc::ThreeStarShare(d.random), 100 * lc::WinShare(d.sensible),
                100 * lc::ThreeStarShare(d.sensible));
  }
  for (const lc::Difficulty& d : levels) {
    PrintUndecided(d.random, "level " + std::to_string(d.index) + ", random: ");
    PrintUndecided(d.sensible, "level " + std::to_string(d.index) + ", sensible: ");
  }
  for (int page = levels.front().index / lc::kLevelsPerPage;
       page <= levels.back().index / lc::kLevelsPerPage; ++page) {
    std::vector<double> place, random, sensible, random3, sensible3;
    for (const lc::Difficulty& d : levels) {
      if (d.index / lc::kLevelsPerPage != page) continue;
      place.push_back(d.index);
      random.push_back(lc::WinShare(d.random));
      sensible.push_back(lc::WinShare(d.sensible));
      random3.push_back(lc::ThreeStarShare(d.random));
      sensible3.push_back(lc::ThreeStarShare(d.sensible));
    }
    const auto mean = [](const std::vector<double>& v) {
      double sum = 0;
      for (double x : v) sum += x;
      return v.empty() ? 0 : 100 * sum / static_cast<double>(v.size());
    };
    std::printf(
        "page %d (%zu levels): mean won random %.0f%% (3 stars %.0f%%), sensible %.0f%% (3 stars "
        "%.0f%%); rank correlation of won with level: random %+.2f, sensible %+.2f\n",
        page + 1, place.size(), mean(random), mean(random3), mean(sensible), mean(sensible3),
        lc::RankCorrelation(place, random), lc::RankCorrelation(place, sensible));
  }
}

int ExploreLevels(const std::string& content, const std::vector<std::string>& args) {
  int first = 0, last = 0;
  if (args.empty() || !ParseLevels(args[0], first, last)) {
    std::fprintf(stderr, "levelcheck --explore: which levels (5, 0-15 or all)?\n");
    return 2;
  }
  uint32_t seed = 1;
  int tries = 50;
  for (size_t i = 1; i < args.size(); i += 2) {
    const bool hasValue = i + 1 < args.size() && IsNumber(args[i + 1]) && args[i + 1].size() < 10;
    if (args[i] == "--seed" && hasValue) {
      seed = static_cast<uint32_t>(std::stoul(args[i + 1]));
    } else if (args[i] == "--tries" && hasValue && std::stoi(args[i + 1]) >= 1 &&
               std::stoi(args[i + 1]) <= 10000) {
      tries = std::stoi(args[i + 1]);
    } else {
      std::fprintf(stderr,
                   "levelcheck --explore: '%s' (expected --seed S or --tries K, K from 1 to "
                   "10000)\n",
                   args[i].c_str());
      return 2;
    }
  }
  std::vector<lc::Difficulty> measured;
  int failed = 0;
  for (int index = first; index <= last; ++index) {
    lc::Difficulty d = lc::MeasureDifficulty(index, seed, tries, content);
    if (!d.error.empty()) {
      std::printf("level %d: %s\n", index, d.error.c_str());
      ++failed;
      continue;
    }
    if (first == last) PrintDifficulty(d, seed);
    measured.push_back(std::move(d));
  }
  if (first != last && !measured.empty()) {
    std::printf("%d orders a level per player (seed %u)\n", tries, seed);
    PrintTable(measured);
  }
  return failed == 0 ? 0 : 1;
}

/// No two levels share more than half their pieces at the same place and size (variety.h).
int CheckVariety(const std::string& content) {
  std::vector<std::vector<lc::Piece>> levels(kLevelCount);
  bool ok = true;
  for (int index = 0; index < kLevelCount; ++index) {
    const std::string file =
        platform::Assets(content).FilePath("Items/" + std::to_string(index) + ".json");
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::string why = "no level asset";
    if (file.empty() || !in || !lc::ReadPieces(text.str(), levels[index], &why)) {
      std::printf("level %d: FAILED: %s\n", index, why.c_str());
      ok = false;
    }
  }
  const std::vector<lc::LevelPair> pairs = lc::MostAlike(levels);
  int tooAlike = 0;
  for (const lc::LevelPair& pair : pairs) tooAlike += pair.share > lc::kMostShared ? 1 : 0;
  std::printf(
      "the most alike levels (pieces of the same prefab within %.0f cm of size and %.0f cm "
      "of place, as a share of the smaller pile):\n",
      100 * lc::kSameScale, 100 * lc::kSamePlace);
  for (size_t i = 0; i < pairs.size() && (i < 5 || pairs[i].share > lc::kMostShared); ++i) {
    const lc::LevelPair& p = pairs[i];
    std::printf("  levels %d and %d: %d of %zu pieces, %.0f%%%s\n", p.a, p.b, p.matched,
                std::min(levels[p.a].size(), levels[p.b].size()), 100 * p.share,
                p.share > lc::kMostShared ? "  <- too alike" : "");
  }
  std::printf("%d pairs share more than %.0f%%\n", tooAlike, 100 * lc::kMostShared);
  return ok && tooAlike == 0 ? 0 : 1;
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
  velloran::levelcheck::LevelPlayer player(cl, true);  // for looking and listening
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
  if (!args.empty() && args[0] == "--music") {
    music = true;
    args.erase(args.begin());
  }
  if (args.empty()) {
    std::fprintf(
        stderr,
        "usage: levelcheck [--content DIR] [--music] LEVEL | --all [--jobs N] | --variety | "
        "--sizes | --explore LEVEL|FROM-TO|all [--seed S] "
        "[--tries K] | [--expect won|lost] LEVEL ITEM... | --show LEVEL ...\n");
    return 2;
  }
  if (args[0] == "--show") return Show(content, {args.begin() + 1, args.end()});
  if (args[0] == "--sizes") return lc::PrintItemSizes(content);
  if (args[0] == "--all") {
    int jobs = lc::DefaultJobs();
    if (args.size() == 3 && args[1] == "--jobs" && IsNumber(args[2]) && args[2].size() < 4 &&
        std::stoi(args[2]) >= 1) {
      jobs = std::stoi(args[2]);
    } else if (args.size() != 1) {
      std::fprintf(stderr, "levelcheck --all: expected nothing or --jobs N after it\n");
      return 2;
    }
    return CheckAll(content, jobs);
  }
  if (args[0] == "--variety") return CheckVariety(content);
  if (args[0] == "--explore") return ExploreLevels(content, {args.begin() + 1, args.end()});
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
  if (args.size() == 1 && IsNumber(level)) return CheckStored(content, level);
  if (args.size() == 1) {
    std::string text;
    const bool still = CheckStill(content, level, text);
    std::printf("level %s: %s\n", level.c_str(), text.c_str());
    return still ? 0 : 1;
  }
  velloran::levelcheck::LevelPlayer player(content, music);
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
