/*
 * Measures a level's difficulty by exploring it with random tap orders, once freely and once with
 * certain bombs ruled out. The stored win line is loaded first, because it decides which bombs the
 * second exploration may still tap. The results are reduced to shares of all tries, and a rank
 * correlation can then compare such shares with another series, such as level order.
 */
#include "player_model.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "items/bomb.h"
#include "level_player.h"

namespace velloran::levelcheck {

std::vector<std::string> NeverTapped(PlayerModel model, int index, const std::vector<Tap>& win,
                                     const std::string& contentDir) {
  std::vector<std::string> out;
  if (model == PlayerModel::Random) return out;
  LevelPlayer player(contentDir);
  if (!player.StartLevel(index)) return out;
  platform::GameObject* root = player.level();
  if (!root) return out;
  for (platform::GameObject* holder : root->children()) {
    // The Bomb component sits on the holder, while the name compared with the taps is that of its
    // first child.
    if (holder->childCount() == 0 || !holder->GetComponent<Bomb>()) continue;
    const std::string& name = holder->GetChild(0)->name;
    const bool used =
        std::any_of(win.begin(), win.end(), [&](const Tap& t) { return t.name == name; });
    // Bombs sharing a name are listed once, and one tap of that name in the win line clears them
    // all.
    if (!used && std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
  }
  return out;
}

Difficulty MeasureDifficulty(int index, uint32_t seed, int tries, const std::string& contentDir) {
  Difficulty out;
  out.index = index;
  Lines lines;
  if (!LoadLines(LinesFile(contentDir, index), lines, &out.error)) return out;
  out.avoided = NeverTapped(PlayerModel::Sensible, index, lines.win, contentDir);
  out.random = Explore(index, seed, tries, contentDir);
  // Zero tries marks a level that did not start, so the second exploration is skipped.
  if (out.random.tries == 0) {
    out.error = "the level did not start";
    return out;
  }
  // The same seed and the same choices give the same orders: nothing to play again.
  out.sensible =
      out.avoided.empty() ? out.random : Explore(index, seed, tries, contentDir, false, out.avoided);
  return out;
}

double WinShare(const Exploration& found) {
  return found.tries > 0 ? static_cast<double>(found.won) / found.tries : 0;
}

double ThreeStarShare(const Exploration& found) {
  // Divides by tries, not wins: 5 three-star wins among 20 wins in 50 tries give 0.1.
  return found.tries > 0 ? static_cast<double>(found.wonWithStars[3]) / found.tries : 0;
}

namespace {

/// Ranks 1..n, ties given the mean of the ranks they span.
std::vector<double> Ranks(const std::vector<double>& values) {
  std::vector<size_t> order(values.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return values[a] < values[b]; });
  std::vector<double> ranks(values.size());
  for (size_t i = 0; i < order.size();) {
    size_t j = i;
    while (j + 1 < order.size() && values[order[j + 1]] == values[order[i]]) ++j;
    // Positions i to j count from 0, hence the added 1. For 10, 20, 20, 30 the tie spans positions
    // 1 and 2, giving ranks 1, 2.5, 2.5, 4.
    const double mean = (static_cast<double>(i + j) / 2) + 1;
    for (size_t k = i; k <= j; ++k) ranks[order[k]] = mean;
    i = j + 1;
  }
  return ranks;
}

}  // namespace

double RankCorrelation(const std::vector<double>& x, const std::vector<double>& y) {
  if (x.size() != y.size() || x.size() < 2) return 0;
  // Pearson's correlation of the ranks: exact with ties, unlike the 6·Σd² shortcut.
  const std::vector<double> rx = Ranks(x), ry = Ranks(y);
  // Tied ranks keep their sum, so the mean is (n + 1) / 2 for both series.
  const double mean = (static_cast<double>(x.size()) + 1) / 2;
  double sxy = 0, sxx = 0, syy = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    sxy += (rx[i] - mean) * (ry[i] - mean);
    sxx += (rx[i] - mean) * (rx[i] - mean);
    syy += (ry[i] - mean) * (ry[i] - mean);
  }
  // A series of equal values has no spread, and returning 0 avoids dividing by zero.
  return sxx > 0 && syy > 0 ? sxy / std::sqrt(sxx * syy) : 0;
}

}  // namespace velloran::levelcheck
