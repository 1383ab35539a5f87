#pragma once
// Where the level camera stands so that a level's pile fills most of the screen's width at every
// camera angle: worked out once from the pile's bounds when the level is built.
#include <glm/glm.hpp>
#include <span>

#include "platform/render/bounding_box.h"

namespace velloran {

/// What the camera sees and how much of the screen the pile may take.
struct FramingView {
  /// Vertical field of view, degrees.
  float fieldOfView = 50;
  /// Width over height of the screen.
  float aspect = 720.0f / 1280.0f;
  /// Degrees the camera looks down.
  float pitch = 15;
  /// Share of the screen's width the pile may fill, and of the half-heights above and below the
  /// screen's middle (the HUD sits at the top and the camera buttons at the bottom).
  float fillWidth = 0.86f;
  float fillAbove = 0.55f;
  float fillBelow = 0.72f;
  /// The closest the camera comes to the middle of the pile, metres.
  float minDistance = 5;
};

/// The camera's place for a pile: the pivot it turns about (the pile's middle on the ground of
/// its bounds) and, in the pivot's frame, the camera's position looking down by the view's pitch.
struct LevelFraming {
  glm::vec3 pivot{0};
  glm::vec3 cameraLocal{0};
  /// From the camera to the middle of the pile, metres.
  float distance = 0;
};

/// Frames `pile` (world metres) so that it fits `view` at each of `yawDegrees` (turns of the pivot
/// about the vertical), as close as it can.
LevelFraming FramePile(const platform::BoundingBox& pile, const FramingView& view,
                       std::span<const float> yawDegrees);

}  // namespace velloran
