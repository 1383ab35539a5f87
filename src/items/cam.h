#pragma once
#include "items/gg_movement.h"
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/physics/raycast_hit.h"

namespace velloran {

/// Tap-to-walk: where the pointer is released over the layers in `mask`, the marker goes and the
/// walker sets off.
class Cam final : public platform::Behaviour {
 public:
  platform::Ref<platform::GameObject> target;
  /// Layer bits the tap ray may hit.
  int mask = -1;
  platform::Ref<GGMovement> player;

  void Update() override;
  void Fields(platform::FieldVisitor& v) override;

 private:
  platform::RaycastHit hit;
};

}  // namespace velloran
