#pragma once
#include <glm/glm.hpp>

#include "platform/core/subsystem.h"

namespace platform {

class Camera;
class Engine;
class GameObject;

/// Taps on the 3D world. In the input step, when the primary pointer went down this frame and
/// the UI did not take it, a ray from the main camera through the pointer finds the nearest
/// collider (triggers included, layers of the camera's culling mask); the active and enabled
/// behaviours of its body's object (or of the collider's object when it has no body) get
/// OnPointerDown(). A tap whose ray reaches no object with a behaviour that TakesTaps() is given
/// instead to the one such object seen within `nearRadius` of the pointer, when exactly one is;
/// with none or several that near, the ray's own object (if any) gets it as before. Add it after
/// Input and after the UI's event system, so that the UI looks first:
///   engine.AddSubsystem<PointerRaycaster>(engine);
class PointerRaycaster : public Subsystem {
 public:
  explicit PointerRaycaster(Engine& engine) : engine_(engine) {}

  /// The near radius, in pixels of a 720-pixel-wide window (scaled with the window's width);
  /// 0, the default, turns the near pick off. Main thread.
  void SetNearRadius(float pixelsAt720) { nearRadius_ = pixelsAt720 > 0 ? pixelsAt720 : 0; }
  float nearRadius() const { return nearRadius_; }

  void ProcessInput() override;

 private:
  /// The one object taking taps that some ray within the near radius of `pointer` reaches
  /// first; null for none or several.
  GameObject* NearTarget(const Camera& camera, glm::vec2 pointer) const;

  Engine& engine_;
  float nearRadius_ = 0;
};

}  // namespace platform
