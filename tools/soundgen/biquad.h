#pragma once
// A second-order filter (the usual cookbook designs). Coefficients may be changed every sample
// for sweeps.
namespace velloran::soundgen {

class Biquad {
 public:
  /// Low-pass at `hz` with resonance `q` (0.707 is flat).
  void LowPass(float hz, float q = 0.7071f);
  void HighPass(float hz, float q = 0.7071f);
  /// Band-pass with 0 dB peak gain at `hz`.
  void BandPass(float hz, float q);
  float Process(float x);

 private:
  void Set(float b0, float b1, float b2, float a0, float a1, float a2);
  float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

}  // namespace velloran::soundgen
