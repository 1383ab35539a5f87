#pragma once
#include "items/gg_movement.h"
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

namespace velloran {

/// A destination marker: faces the planet, and stops the walker ("Player") that reaches it.
class TriggerOnTarget final : public platform::Behaviour {
 public:
  platform::Ref<GGMovement> player;
  platform::Ref<platform::GameObject> planet;

  void Update() override;
  void OnTriggerEnter(platform::Collider& other) override;
  void Fields(platform::FieldVisitor& v) override;
};

}  // namespace velloran
