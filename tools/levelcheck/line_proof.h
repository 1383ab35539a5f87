#pragma once
// The proof that a win line is one a human thumb keeps: it must still win with three stars when
// the whole line comes a few frames early or late, and when every tap wanders on its own by up to
// a tenth of a second.
#include <cstdint>
#include <string>
#include <vector>

#include "level_lines.h"

namespace velloran::levelcheck {

/// The whole line shifted by every offset from -kShiftFrames to +kShiftFrames frames.
inline constexpr int kShiftFrames = 6;
/// Seeded runs in which each tap moves on its own by up to kJitterSeconds either way.
inline constexpr int kJitterRuns = 20;
inline constexpr float kJitterSeconds = 0.1f;

/// `taps` with the first tap (and so every tap after it) `frames` headless frames later (earlier
/// when negative); a tap cannot come before the level timer starts.
std::vector<Tap> Shifted(const std::vector<Tap>& taps, int frames);
/// `taps` with each tap's time since the level timer started moved by a draw from
/// [-kJitterSeconds, kJitterSeconds] of a generator seeded with `seed`, the order of the taps
/// kept (a tap drawn before the previous one comes with it). The same seed gives the same line
/// on every machine.
std::vector<Tap> Jittered(const std::vector<Tap>& taps, uint32_t seed);

struct ProofCase {
  /// "shift -3 frames" or "jitter seed 7".
  std::string name;
  LineResult result;
};

struct Proof {
  int runs = 0;
  /// Runs that won with three stars.
  int held = 0;
  /// The run furthest from a three-star win (an error, then a loss or undecided, then the fewest
  /// stars; the first such run in case order); empty `name` when there was no run.
  ProofCase worst;
  bool ok() const { return runs > 0 && held == runs; }
};

/// Plays every shifted and jittered form of `win` on a fresh start of level `index`. With
/// `stopAtFirstFailure` the proof ends at the first run that does not win with three stars.
Proof ProveWinLine(int index, const std::vector<Tap>& win, const std::string& contentDir = "",
                   bool stopAtFirstFailure = false);

/// "33/33 held" or "31/33 held; worst: shift +4 frames: lost, 2.10 s, 3/5 removed".
std::string Describe(const Proof& proof);

}  // namespace velloran::levelcheck
