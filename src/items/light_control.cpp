/*
 * Sets the light on the same object to a fresh random intensity each frame.
 */
#include "items/light_control.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/render/light.h"

namespace velloran {

// The distribution excludes its upper bound, so the next float above kHigh is passed.
void LightControl::Update() {
  // Both ends possible.
  std::uniform_real_distribution<float> draw(kLow, std::nextafter(kHigh, kHigh + 1));
  nRand = draw(random_);
  if (auto* light = GetComponent<platform::Light>()) light->intensity = nRand;
}

void LightControl::Fields(platform::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("nRand", nRand);
}

}  // namespace velloran
