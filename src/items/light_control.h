#pragma once
#include <random>

#include "platform/core/behaviour.h"

namespace velloran {

/// A flickering light: every frame its light's intensity is drawn anew from 4 to 5.
class LightControl final : public platform::Behaviour {
 public:
  static constexpr float kLow = 4;
  static constexpr float kHigh = 5;

  float nRand = 0;

  void Update() override;
  void Fields(platform::FieldVisitor& v) override;

 private:
  // Fixed seed: a headless run flickers the same every time.
  std::mt19937 random_{1};
};

}  // namespace velloran
