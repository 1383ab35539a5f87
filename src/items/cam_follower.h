#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

namespace velloran {

/// A camera that drifts after the player and keeps looking at the planet.
class CamFollower final : public platform::Behaviour {
 public:
  /// Share of the way to the player covered each frame.
  static constexpr float kFollow = 0.01f;

  platform::Ref<platform::GameObject> player;
  platform::Ref<platform::GameObject> planet;

  void Update() override;
  void Fields(platform::FieldVisitor& v) override;
};

}  // namespace velloran
