/*
 * Turns one win line into many slightly mistimed copies and replays them to see whether it still
 * wins with three stars. Each copy is a list of delays between taps, built before any run starts.
 * Every result becomes one badness number, which decides whether the run held, which run is worst
 * and whether to stop early.
 */
#include "line_proof.h"

#include <algorithm>
#include <random>
#include <utility>

namespace velloran::levelcheck {

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;

/// How far a result is from a three-star win: 0 is one.
int Shortfall(const LineResult& result) {
  // Higher is worse, and an error outranks any outcome; a win with two stars scores 1.
  if (!result.error.empty()) return 5;
  if (result.outcome == Outcome::Lost) return 4;
  if (result.outcome != Outcome::Won) return 3;
  return 3 - result.stars;
}

}  // namespace

std::vector<Tap> Shifted(const std::vector<Tap>& taps, int frames) {
  std::vector<Tap> out = taps;
  // Delays count from the previous tap, so changing the first moves them all. A first tap at 0.05
  // s shifted by -6 frames stops at 0, moving the line only 0.05 s.
  if (!out.empty()) out[0].after = std::max(0.0f, out[0].after + frames * kFrameSeconds);
  return out;
}

std::vector<Tap> Jittered(const std::vector<Tap>& taps, uint32_t seed) {
  // mt19937's sequence is fixed by the standard; the draw maps it by hand, not through a
  // distribution, whose algorithm differs between libraries.
  std::mt19937 random(seed);
  std::vector<Tap> out = taps;
  float planned = 0, previous = 0;
  for (Tap& tap : out) {
    planned += tap.after;
    const float unit = static_cast<float>(random()) / 4294967295.0f;  // 0..1
    // The draw moves the planned time, not the delay, so errors do not add up. Taps planned at
    // 1.00 and 1.05 s, drawn +0.08 and -0.06, both land at 1.08.
    const float at = std::max(previous, planned + (2 * unit - 1) * kJitterSeconds);
    tap.after = at - previous;
    previous = at;
  }
  return out;
}

Proof ProveWinLine(int index, const std::vector<Tap>& win, const std::string& contentDir,
                   bool stopAtFirstFailure) {
  std::vector<std::pair<std::string, std::vector<Tap>>> plans;
  for (int frames = -kShiftFrames; frames <= kShiftFrames; ++frames) {
    if (frames == 0) continue;  // the line itself is checked on its own
    plans.emplace_back(
        "shift " + std::string(frames > 0 ? "+" : "") + std::to_string(frames) + " frames",
        Shifted(win, frames));
  }
  for (uint32_t seed = 1; seed <= kJitterRuns; ++seed)
    plans.emplace_back("jitter seed " + std::to_string(seed), Jittered(win, seed));

  Proof proof;
  for (const auto& [name, taps] : plans) {
    ProofCase run{name, PlayLine(index, taps, contentDir)};
    ++proof.runs;
    const int shortfall = Shortfall(run.result);
    if (shortfall == 0) ++proof.held;
    // Strictly greater keeps the earliest of equally bad runs. The first run is stored even if it
    // held.
    if (proof.worst.name.empty() || shortfall > Shortfall(proof.worst.result))
      proof.worst = std::move(run);
    if (shortfall > 0 && stopAtFirstFailure) break;
  }
  return proof;
}

std::string Describe(const Proof& proof) {
  std::string text = std::to_string(proof.held) + "/" + std::to_string(proof.runs) + " held";
  if (!proof.worst.name.empty() && Shortfall(proof.worst.result) > 0)
    text += "; worst: " + proof.worst.name + ": " + Describe(proof.worst.result);
  return text;
}

}  // namespace velloran::levelcheck
