/*
 * Spins its object by an angle scaled with frame time, so the rate does not depend on the frame
 * rate.
 */
#include "items/sky_rotate.h"

#include "platform/core/game_object.h"
#include "platform/time/clock.h"

namespace velloran {

void SkyRotate::Update() {
  transform().Rotate({0, speed * kDegreesPerSecond * clock().deltaTime, 0});
}

void SkyRotate::Fields(platform::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("speed", speed);
}

}  // namespace velloran
