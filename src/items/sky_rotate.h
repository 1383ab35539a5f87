#pragma once
#include "platform/core/behaviour.h"

namespace velloran {

/// Turns its object about its own vertical axis: `speed` times 90 degrees a second.
class SkyRotate final : public platform::Behaviour {
 public:
  static constexpr float kDegreesPerSecond = 90;

  float speed = 1;

  void Update() override;
  void Fields(platform::FieldVisitor& v) override;
};

}  // namespace velloran
