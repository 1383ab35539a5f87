/*
 * Bobs an object by setting its local position from the stored rest position, so offsets never add
 * up.
 */
#include "platform/render/run_look.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/time/clock.h"

namespace platform {

void RunLook::Awake() {
  rest_ = transform().localPosition();
}

void RunLook::LateUpdate() {
  // The absolute sine peaks every half turn, so a bobRate of 3 gives three bobs a second.
  const float bob = run_ ? bobHeight * std::abs(std::sin(clock().time * bobRate * 3.14159265f)) : 0;
  transform().SetLocalPosition(rest_ + glm::vec3(0, bob, 0));
}

void RunLook::Fields(FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("bobHeight", bobHeight);
  v.Field("bobRate", bobRate);
}

}  // namespace platform
