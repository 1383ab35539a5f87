#pragma once
#include "platform/render/null_draw_2d.h"
#include "platform/render/render_system.h"

namespace platform {

class Engine;

/// The headless renderer: same API as GlRenderer and runs the overlay layers every frame (so
/// the UI's drawing code runs in tests), but draws nothing. Its stats count the cameras and the
/// mesh renderers they would draw. Main thread.
class NullRenderer final : public RenderSystem {
 public:
  explicit NullRenderer(Engine& engine);

  Draw2D& draw2D() override { return draw2d_; }
  void Render() override;

 private:
  Engine& engine_;
  NullDraw2D draw2d_;
};

}  // namespace platform
