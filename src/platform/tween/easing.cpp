/*
 * Clamps progress first, so each curve starts at 0 and ends at 1; the Back curves leave that range
 * only in between.
 */
#include "platform/tween/easing.h"

#include <algorithm>

namespace platform {

float Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  constexpr float s = 1.70158f;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2 - t);
    case Ease::InOutQuad:
      // The halves meet at t = 0.5: 2 * 0.25 and -1 + 3 * 0.5 both give 0.5.
      return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::OutBack: {
      const float u = t - 1;
      return u * u * ((s + 1) * u + s) + 1;
    }
    case Ease::InBack:
      return t * t * ((s + 1) * t - s);
  }
  return t;
}

}  // namespace platform
