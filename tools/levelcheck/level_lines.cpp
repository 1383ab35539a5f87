/*
 * Turns stored or random tap orders into timed play and reports what came of them. Text goes
 * through ParseLines into two tap lists; PlayLine starts a level on a fresh LevelPlayer, closes
 * its dialogs and hands over to PlayTaps, which waits in game time, taps and ends in Finish, where
 * the result is collected. Explore draws its own taps, with a new player for each try, and ends in
 * the same Finish. The level must be started before PlayTaps is called, because times and outcome
 * are read from the running game.
 */
#include "level_lines.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "game/game_control.h"
#include "platform/assets/assets.h"

namespace velloran::levelcheck {

namespace {

// Appends to `out` as it reads, so after a failure `out` may hold the entries before the bad one.
bool ParseTaps(const nlohmann::json& doc, const char* key, std::vector<Tap>& out,
               std::string* why) {
  const auto fail = [&](const std::string& text) {
    if (why) *why = std::string("\"") + key + "\"" + text;
    return false;
  };
  const auto found = doc.find(key);
  if (found == doc.end()) return fail(" is missing");
  if (!found->is_array() || found->empty()) return fail(" must be a non-empty list of taps");
  for (size_t i = 0; i < found->size(); ++i) {
    const nlohmann::json& entry = (*found)[i];
    const std::string at = " entry " + std::to_string(i);
    if (!entry.is_object()) return fail(at + " is not an object");
    Tap tap;
    for (const auto& [field, value] : entry.items()) {
      if (field == "tap") {
        if (!value.is_string() || value.get<std::string>().empty())
          return fail(at + ": \"tap\" must be an object's name");
        tap.name = value.get<std::string>();
      } else if (field == "after") {
        // Bounded: a line is a quick proof, and a huge wait would hang the replay.
        if (!value.is_number() || !(value.get<double>() >= 0 && value.get<double>() <= 60))
          return fail(at + ": \"after\" must be seconds from 0 to 60");
        // Without an "after" field the tap keeps the default of 0.3 s from its declaration.
        tap.after = value.get<float>();
      } else {
        // Refused rather than skipped: a misspelt "after" would otherwise play silently with the
        // default wait.
        return fail(at + ": unknown field \"" + field + "\"");
      }
    }
    // An entry such as {"after": 1} passes the field loop, so the absent name is caught here.
    if (tap.name.empty()) return fail(at + " has no \"tap\"");
    out.push_back(std::move(tap));
  }
  return true;
}

/// Runs frames until `seconds` of game time have passed since `since`.
void WaitUntil(LevelPlayer& player, float since, float seconds) {
  // The 1e-4 s taken off the target below lets a frame that lands a rounding error short of it end
  // the wait. The cap is 7200 frames, 120 s at 60 frames a second, twice the longest wait
  // ParseTaps accepts. A target already passed runs no frame.
  platform::Engine& engine = player.engine();
  // Bounded by frames as well: a paused game (a dialog left open) must not hang the replay.
  for (int frame = 0; frame < 60 * 120 && engine.clock().time - since < seconds - 1e-4f; ++frame)
    engine.Frame();
}

LineResult Finish(LevelPlayer& player) {
  LineResult result;
  result.outcome = player.RunToResult(kPlayOnSeconds);
  const GameControl& gc = player.control();
  result.time = gc.gameTime;
  result.removed = gc.clickItemCount;
  result.counted = gc.gameItemCount;
  // Engine time since StartLevel marked the start, so it includes the wait for the items and the
  // closing of dialogs; `time` is the controller's own figure.
  result.played = player.engine().clock().time - player.startedAt();
  result.presses = player.presses();
  result.resultFrame = player.framesSinceStart();
  if (result.outcome == Outcome::Won)
    result.stars = GameControl::LevelStarRating(gc.gameTime, gc.gameItemCount, gc.clickItemCount);
  return result;
}

}  // namespace

bool ParseLines(const std::string& text, Lines& lines, std::string* why) {
  // The last argument turns exceptions off: malformed text comes back as a discarded value, tested
  // next.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    if (why) *why = "not a JSON object";
    return false;
  }
  for (const auto& [field, value] : doc.items()) {
    if (field != "win" && field != "lose" && field != "comment") {
      if (why) *why = "unknown field \"" + field + "\"";
      return false;
    }
  }
  // Filled apart from `lines`, so a failure in either list leaves the caller's lines as they were.
  Lines read;
  if (!ParseTaps(doc, "win", read.win, why) || !ParseTaps(doc, "lose", read.lose, why))
    return false;
  lines = std::move(read);
  return true;
}

std::string LinesFile(const std::string& contentDir, int index) {
  return platform::Assets(contentDir).FilePath("Solutions/" + std::to_string(index) + ".json");
}

bool LoadLines(const std::string& file, Lines& lines, std::string* why) {
  std::ifstream in(file);
  if (file.empty() || !in) {
    if (why) *why = "no stored lines";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return ParseLines(text.str(), lines, why);
}

LineResult PlayLine(int index, const std::vector<Tap>& taps, const std::string& contentDir,
                    bool music) {
  LevelPlayer player(contentDir, music);
  LineResult result;
  if (!player.StartLevel(index, &result.error)) return result;
  player.CloseDialogs();
  return PlayTaps(player, taps);
}

LineResult PlayTaps(LevelPlayer& player, const std::vector<Tap>& taps) {
  LineResult result;
  platform::Engine& engine = player.engine();
  const float start = player.control().gameStartTime;
  // The first wait counts from the level timer's start if that is set, otherwise from now. With a
  // timer started at 2.0 s, a clock at 2.5 s and `after` 1, it ends at 3.0 s.
  float last = start > 0 ? start : engine.clock().time;
  for (size_t i = 0; i < taps.size(); ++i) {
    WaitUntil(player, last, taps[i].after);
    if (player.outcome() != Outcome::Pending) {
      // Taps are numbered from 1 here, while ParseTaps numbers its entries from 0.
      result.error = "the level was decided before tap " + std::to_string(i + 1);
      return result;
    }
    // Taken before the press, so the frames the press takes count towards the next tap's wait.
    last = engine.clock().time;
    std::string why;
    if (!player.TapItem(taps[i].name, &why)) {
      result.error = "tap " + std::to_string(i + 1) + ": " + why;
      return result;
    }
  }
  return Finish(player);
}

std::string Describe(const LineResult& result) {
  if (!result.error.empty()) return result.error;
  char text[128];
  if (result.outcome == Outcome::Won) {
    std::snprintf(text, sizeof text, "won, %d star%s, %.2f s, %d/%d removed", result.stars,
                  result.stars == 1 ? "" : "s", result.time, result.removed, result.counted);
  } else {
    std::snprintf(text, sizeof text, "%s, %.2f s, %d/%d removed", OutcomeName(result.outcome),
                  result.time, result.removed, result.counted);
  }
  return text;
}

Exploration Explore(int index, uint32_t seed, int tries, const std::string& contentDir, bool music,
                    const std::vector<std::string>& neverTapped) {
  Exploration out;
  // mt19937's sequence is fixed by the standard; the draw below uses it directly, not a
  // distribution, whose algorithm differs between libraries.
  std::mt19937 random(seed);
  for (int t = 0; t < tries; ++t) {
    LevelPlayer player(contentDir, music);
    // A level that does not start ends the exploration; `tries` counts only the starts that
    // worked.
    if (!player.StartLevel(index)) break;
    ++out.tries;
    player.CloseDialogs();
    platform::Engine& engine = player.engine();
    std::vector<std::string> order;
    // Bounded: every tap removes an item or is the last (a hidden item is skipped, not retried).
    for (int taps = 0; taps < 200 && player.outcome() == Outcome::Pending; ++taps) {
      if (player.control().stopGameItemTouch) break;
      std::vector<std::string> names = player.TappableNames();
      std::erase_if(names, [&](const std::string& name) {
        return std::find(neverTapped.begin(), neverTapped.end(), name) != neverTapped.end();
      });
      bool tapped = false;
      while (!names.empty() && !tapped) {
        // A draw of 7 among three names picks index 1. A name that cannot be tapped is dropped and
        // another drawn, so failed taps use up random numbers too.
        const size_t pick = random() % names.size();
        tapped = player.TapItem(names[pick]);
        if (tapped) order.push_back(names[pick]);
        names.erase(names.begin() + static_cast<std::ptrdiff_t>(pick));
      }
      if (!tapped) break;
      // Counted from the end of the press, whereas PlayTaps counts from its beginning.
      WaitUntil(player, engine.clock().time, kExploreGap);
    }
    const LineResult result = Finish(player);
    if (result.outcome == Outcome::Won) {
      ++out.won;
      // The rating indexes an array of four, so it must stay within 0..3.
      ++out.wonWithStars[result.stars];
    } else if (result.outcome == Outcome::Lost) {
      ++out.lost;
    } else {
      ++out.undecided;
      out.undecidedOrders.push_back(std::move(order));
    }
  }
  return out;
}

}  // namespace velloran::levelcheck
