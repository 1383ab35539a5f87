#pragma once
// The stored lines of a level: a tap order that wins it with three stars and one that loses it,
// kept as data in content/Solutions/<index>.json, and the replay and the random exploration that
// the levelcheck tool and the level tests run on them.
#include <cstdint>
#include <string>
#include <vector>

#include "level_player.h"

namespace velloran::levelcheck {

struct Tap {
  /// The authored name of the object to tap.
  std::string name;
  /// Game time in seconds since the previous tap (the first: since the level timer started).
  float after = 0.3f;
};

struct Lines {
  std::vector<Tap> win;
  std::vector<Tap> lose;
};

/// Reads lines from JSON text; false with `why` on anything malformed (nothing half-read is kept).
bool ParseLines(const std::string& text, Lines& lines, std::string* why);
/// The lines file of level `index` under the content root `contentDir` (empty: the game's own).
std::string LinesFile(const std::string& contentDir, int index);
bool LoadLines(const std::string& file, Lines& lines, std::string* why);

struct LineResult {
  Outcome outcome = Outcome::Pending;
  /// 1..3 for a won level, 0 otherwise.
  int stars = 0;
  float time = 0;
  int removed = 0;
  int counted = 0;
  /// Game seconds the replay ran, from the level's start to its result.
  float played = 0;
  /// The presses the replay made (dialogs closed, items tapped) and the frame by which the result
  /// was seen, counted as Press::frame counts: the same play as a game script.
  std::vector<Press> presses;
  int resultFrame = 0;
  /// Set when the line could not be played out (a tap that could not be made, a level that did
  /// not start); the outcome is then meaningless.
  std::string error;
};

/// After the last tap a line plays on this long at most for the result.
inline constexpr float kPlayOnSeconds = 15;

/// Plays `taps` on the level `player` has started (dialogs closed), each at its time, then plays
/// on until the result.
LineResult PlayTaps(LevelPlayer& player, const std::vector<Tap>& taps);

/// Plays `taps` on a fresh start of level `index` (fresh installation, fresh physics), so the
/// result does not depend on what was played before. `music` as for LevelPlayer.
LineResult PlayLine(int index, const std::vector<Tap>& taps, const std::string& contentDir = "",
                    bool music = false);

/// "won, 3 stars, 2.13 s, 4/4 removed" or the error.
std::string Describe(const LineResult& result);

struct Exploration {
  int tries = 0;
  int won = 0;
  /// wonWithStars[s] for s = 1..3.
  int wonWithStars[4] = {0, 0, 0, 0};
  int lost = 0;
  int undecided = 0;
  /// The tap orders that left the level undecided: each one is a fault of the level or the game.
  std::vector<std::vector<std::string>> undecidedOrders;
};

/// Plays `tries` random tap orders of level `index`, taps `kExploreGap` s apart, drawn from a
/// generator seeded with `seed`: the same seed gives the same orders on every machine. Items
/// named in `neverTapped` are left alone (the player models in player_model.h).
inline constexpr float kExploreGap = 0.3f;
Exploration Explore(int index, uint32_t seed, int tries, const std::string& contentDir = "",
                    bool music = false, const std::vector<std::string>& neverTapped = {});

}  // namespace velloran::levelcheck
