#pragma once
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/subsystem.h"

namespace platform {

class Engine;
class Renderer;

/// Tells objects when their renderers come into and leave the view: after the frame's update
/// (step 5), each active and enabled Renderer's world bounds are tested against the frustum of
/// every active and enabled camera that draws its layer. When the result changes, the active and
/// enabled behaviours of the renderer's object get OnBecameVisible or OnBecameInvisible. A
/// renderer that is switched off while seen reports invisible; one whose object is deactivated
/// or destroyed drops out silently. Needs no graphics backend, so it also runs headless.
class VisibilitySystem : public Subsystem {
 public:
  explicit VisibilitySystem(Engine& engine) : engine_(engine) {}

  void Render() override { Refresh(); }
  /// Runs the visibility pass now. Main thread, outside of other passes (tests, tools).
  void Refresh();

 private:
  Engine& engine_;
};

}  // namespace platform
