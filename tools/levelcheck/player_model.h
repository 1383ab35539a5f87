#pragma once
// How hard a level is, measured by the share of random tap orders that win it, for two players:
// one who taps anything (plain random orders) and a sensible one who has learnt to leave bombs
// alone unless the level needs them (random orders that never tap a bomb the level's own win
// line does not tap). Without the second, a level is "hard" only because a random tap sets off a
// bomb.
#include <cstdint>
#include <string>
#include <vector>

#include "level_lines.h"

namespace velloran::levelcheck {

enum class PlayerModel { Random, Sensible };

/// The items of level `index` a player of `model` never taps: none for plain random orders;
/// for the sensible player, every bomb the stored win line `win` does not tap.
std::vector<std::string> NeverTapped(PlayerModel model, int index, const std::vector<Tap>& win,
                                     const std::string& contentDir = "");

struct Difficulty {
  int index = 0;
  Exploration random;
  Exploration sensible;
  /// The bombs the sensible player left alone.
  std::vector<std::string> avoided;
  /// Set when the level has no stored lines or did not start; the shares are then meaningless.
  std::string error;
};

/// Explores level `index` with both players, `tries` orders each drawn from `seed`. Where the
/// sensible player avoids nothing its orders are the plain random ones, so those are reused.
Difficulty MeasureDifficulty(int index, uint32_t seed, int tries,
                             const std::string& contentDir = "");

/// Shares of an exploration, 0..1 (0 for no tries).
double WinShare(const Exploration& found);
double ThreeStarShare(const Exploration& found);

/// Spearman's rank correlation of `x` and `y` (ties share their mean rank); 0 when either has no
/// spread or fewer than two values.
double RankCorrelation(const std::vector<double>& x, const std::vector<double>& y);

/// The game's level pages: 16 levels each.
inline constexpr int kLevelsPerPage = 16;

}  // namespace velloran::levelcheck
