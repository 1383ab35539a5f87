#pragma once
#include "platform/core/subsystem.h"

namespace platform {

class Engine;

/// Taps on the 3D world. In the input step, when the primary pointer went down this frame and
/// the UI did not take it, a ray from the main camera through the pointer finds the nearest
/// collider (triggers included, layers of the camera's culling mask); the active and enabled
/// behaviours of its body's object (or of the collider's object when it has no body) get
/// OnPointerDown(). Add it after Input and after the UI's event system, so that the UI looks
/// first:
///   engine.AddSubsystem<PointerRaycaster>(engine);
class PointerRaycaster : public Subsystem {
 public:
  explicit PointerRaycaster(Engine& engine) : engine_(engine) {}

  void ProcessInput() override;

 private:
  Engine& engine_;
};

}  // namespace platform
