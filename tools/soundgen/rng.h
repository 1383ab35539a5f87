#pragma once
// A small seeded generator of our own: the same numbers on every compiler and library, so the
// generated sounds do not change between builds.
#include <cstdint>

namespace velloran::soundgen {

class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  uint64_t Next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
  }
  /// Uniform in [0, 1).
  float Unit() { return static_cast<float>(Next() >> 40) / static_cast<float>(1 << 24); }
  /// Uniform in [lo, hi).
  float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
  /// White noise in [-1, 1).
  float Noise() { return Unit() * 2 - 1; }

 private:
  uint64_t state_;
};

}  // namespace velloran::soundgen
