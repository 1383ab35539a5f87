/*
 * Turns a frequency and q into five normalised coefficients and runs samples through them.
 * Retuning leaves the stored past samples alone, so a sweep carries on without a restart.
 */
#include "biquad.h"

#include <algorithm>
#include <cmath>

#include "stereo_buffer.h"

namespace velloran::soundgen {
namespace {
constexpr float kPi = 3.14159265f;

struct Terms {
  float cosw, alpha;
};
// Keeps hz between 10 and 0.45 of kRate, below half the rate, and q at 0.05 or more, so the
// division cannot hit zero.
Terms Prepare(float hz, float q) {
  const float w = 2 * kPi * std::clamp(hz, 10.0f, kRate * 0.45f) / kRate;
  return {std::cos(w), std::sin(w) / (2 * std::max(q, 0.05f))};
}
}  // namespace

void Biquad::Set(float b0, float b1, float b2, float a0, float a1, float a2) {
  // Dividing by a0 once here spares Process a division per sample.
  b0_ = b0 / a0;
  b1_ = b1 / a0;
  b2_ = b2 / a0;
  a1_ = a1 / a0;
  a2_ = a2 / a0;
}

void Biquad::LowPass(float hz, float q) {
  const auto [c, a] = Prepare(hz, q);
  Set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + a, -2 * c, 1 - a);
}

void Biquad::HighPass(float hz, float q) {
  const auto [c, a] = Prepare(hz, q);
  Set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + a, -2 * c, 1 - a);
}

void Biquad::BandPass(float hz, float q) {
  const auto [c, a] = Prepare(hz, q);
  Set(a, 0, -a, 1 + a, -2 * c, 1 - a);
}

float Biquad::Process(float x) {
  const float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return y;
}

}  // namespace velloran::soundgen
