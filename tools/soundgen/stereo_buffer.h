#pragma once
// A stereo float buffer at the game's mixer rate. Writes past the end either wrap (a loop, so
// tails spill into the start and the seam is seamless) or are dropped (a one-shot effect).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace velloran::soundgen {

inline constexpr int kRate = 48000;

class StereoBuffer {
 public:
  StereoBuffer(size_t frames, bool wraps) : left_(frames), right_(frames), wraps_(wraps) {}
  /// A buffer of `seconds`, rounded to whole frames.
  static StereoBuffer Seconds(double seconds, bool wraps) {
    return StereoBuffer(static_cast<size_t>(std::lround(seconds * kRate)), wraps);
  }

  size_t frames() const { return left_.size(); }
  bool wraps() const { return wraps_; }

  void Add(size_t frame, float l, float r) {
    if (frame >= frames()) {
      if (!wraps_ || frames() == 0) return;
      frame %= frames();
    }
    left_[frame] += l;
    right_[frame] += r;
  }
  /// Adds a mono sample with equal-power panning, pan -1 (left) .. 1 (right).
  void AddPanned(size_t frame, float s, float pan) {
    const float a = (std::clamp(pan, -1.0f, 1.0f) + 1) * 0.7853982f;  // 0 .. pi/2
    Add(frame, s * std::cos(a), s * std::sin(a));
  }

  std::vector<float>& left() { return left_; }
  std::vector<float>& right() { return right_; }
  const std::vector<float>& left() const { return left_; }
  const std::vector<float>& right() const { return right_; }

  float Peak() const {
    float peak = 0;
    for (size_t i = 0; i < frames(); ++i) {
      peak = std::max({peak, std::fabs(left_[i]), std::fabs(right_[i])});
    }
    return peak;
  }
  /// Scales so the loudest sample is `peak`.
  void Normalize(float peak) {
    const float now = Peak();
    if (now <= 0) return;
    const float k = peak / now;
    for (size_t i = 0; i < frames(); ++i) {
      left_[i] *= k;
      right_[i] *= k;
    }
  }
  /// Adds `other` scaled by `gain`, starting at `at` frames.
  void Mix(const StereoBuffer& other, float gain, size_t at = 0) {
    for (size_t i = 0; i < other.frames(); ++i) {
      Add(at + i, other.left_[i] * gain, other.right_[i] * gain);
    }
  }

 private:
  std::vector<float> left_, right_;
  bool wraps_;
};

}  // namespace velloran::soundgen
