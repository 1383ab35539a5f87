#pragma once
#include <glm/glm.hpp>

namespace platform {

/// The primary pointer as the event system hands it to UI widgets. Pixels, origin bottom-left.
struct PointerEvent {
  glm::vec2 position{0};       ///< where the pointer is now
  glm::vec2 delta{0};          ///< movement since the last frame
  glm::vec2 pressPosition{0};  ///< where it went down
  bool dragging = false;       ///< a drag has begun (moved past the drag threshold)
};

}  // namespace platform
