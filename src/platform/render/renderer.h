#pragma once
#include <glm/glm.hpp>

#include "platform/core/behaviour.h"

namespace platform {

class Transform;

/// Base of everything drawn in the 3D view. It says where it is in the world, so that the
/// visibility system can tell its object when it comes into or leaves every camera's view.
/// `enabled` (from Behaviour) switches drawing and visibility reports off.
class Renderer : public Behaviour {
 public:
  /// The world-space axis-aligned box around what is drawn, metres. Returns false when nothing
  /// is drawn (no mesh, empty bounds); the renderer then counts as not visible. Main thread.
  virtual bool GetWorldBounds(glm::vec3& min, glm::vec3& max) const = 0;

  /// True while some camera sees the world bounds, as of the last visibility pass (step 5 of the
  /// frame).
  bool isVisible() const { return isVisible_; }

 protected:
  /// The world box around the local box [localMin, localMax] placed by `transform` (its full
  /// matrix, scale included). For implementations of GetWorldBounds.
  static void TransformBounds(const Transform& transform, const glm::vec3& localMin,
                              const glm::vec3& localMax, glm::vec3& worldMin, glm::vec3& worldMax);

 private:
  friend class VisibilitySystem;
  bool isVisible_ = false;
};

}  // namespace platform
