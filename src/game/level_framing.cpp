#include "game/level_framing.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace velloran {

LevelFraming FramePile(const platform::BoundingBox& pile, const FramingView& view,
                       std::span<const float> yawDegrees) {
  const glm::vec3 centre = pile.center();
  LevelFraming out;
  out.pivot = glm::vec3(centre.x, pile.min.y, centre.z);
  // The camera looks at the middle of the pile; the pivot turns it about the pile's own axis.
  const glm::vec3 target(0, centre.y - pile.min.y, 0);

  const float pitch = glm::radians(view.pitch);
  const glm::vec3 forward(0, -std::sin(pitch), std::cos(pitch));
  const glm::vec3 up(0, std::cos(pitch), std::sin(pitch));
  const glm::vec3 right(1, 0, 0);
  const float tanV = std::tan(glm::radians(view.fieldOfView) * 0.5f);
  const float tanH = tanV * view.aspect;

  float distance = view.minDistance;
  for (float yaw : yawDegrees) {
    // Turning the camera by yaw about the pivot is turning the pile by -yaw before it.
    const glm::quat turn = glm::angleAxis(glm::radians(-yaw), glm::vec3(0, 1, 0));
    for (int corner = 0; corner < 8; ++corner) {
      const glm::vec3 world((corner & 1) ? pile.max.x : pile.min.x,
                            (corner & 2) ? pile.max.y : pile.min.y,
                            (corner & 4) ? pile.max.z : pile.min.z);
      const glm::vec3 p = turn * (world - out.pivot) - target;
      const float u = std::abs(glm::dot(p, right));
      const float v = glm::dot(p, up);
      const float w = glm::dot(p, forward);
      // A corner at depth w + d in front of the camera must lie inside the allowed share.
      distance = std::max(distance, u / (tanH * view.fillWidth) - w);
      if (v > 0) distance = std::max(distance, v / (tanV * view.fillAbove) - w);
      if (v < 0) distance = std::max(distance, -v / (tanV * view.fillBelow) - w);
    }
  }
  out.distance = distance;
  out.cameraLocal = target - forward * distance;
  return out;
}

}  // namespace velloran
