#pragma once
#include "platform/core/behaviour.h"

namespace velloran {

/// A small planet: pulls the bodies that point at it (Gravity) towards its centre and turns them
/// to stand on it.
class GravityAttractor final : public platform::Behaviour {
 public:
  /// Turn rate of the standing-up turn, per second of frame time.
  static constexpr float kTurnRate = 50;

  /// m/s² along the line from the attractor to the body; negative pulls inwards.
  float gravity = -10;

  /// One frame of pull and standing-up turn for `body`'s object (it needs a rigid body).
  void Attract(platform::Transform& body);
  void Fields(platform::FieldVisitor& v) override;
};

}  // namespace velloran
