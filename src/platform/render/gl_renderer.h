#pragma once
#include <memory>
#include <string_view>

#include "platform/render/render_system.h"

namespace platform {

class Engine;
class Camera;
struct GlPassContext;

/// The OpenGL renderer. Render() draws every active, enabled camera in depth order (lowest
/// first): it clears as its clear flags say (Skybox: the sky gradient; SolidColor: the clear
/// colour, or its SkyGradient), then draws the opaque MeshRenderers on its culling layers that
/// it can see, particles, then see-through renderers back to front. One directional Light (the
/// first active one) lights the scene and casts a soft shadow map fitted around the shadow casters.
/// The 2D overlay comes last, over the whole drawable.
///
/// The first frames (the splash) warm up, one piece a frame from the second on: the scene's
/// programs, the render targets the quality asks for, the built-in meshes, the copy into the
/// window, and one draw of each program in each state a scene draws it with, into pixels the
/// frame then covers. GL drivers that compile shaders for the state of their first draw
/// (software rasterisers) would otherwise do it inside the first scene frames. Prepare() does
/// the overlay before the first frame, which has the splash to draw with it; a first frame
/// with cameras builds what it draws with there and then.
///
/// Construct on the main thread with the window's GL context current (after SdlWindow), and
/// add it after Input and the window so that it is torn down before them.
class GlRenderer final : public RenderSystem {
 public:
  explicit GlRenderer(Engine& engine);
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  /// False when a shader failed to build (logged); Render() then only clears the screen.
  bool ok() const;
  /// True when the GL driver draws on the CPU (llvmpipe, softpipe, SwiftShader, ...).
  bool softwareRasteriser() const { return softwareRasteriser_; }
  /// Whether a GL_RENDERER string names a software rasteriser.
  static bool IsSoftwareRasteriser(std::string_view glRendererName);

  /// Compiles, before the first frame, what a driver that compiles for the state of its first
  /// draw would otherwise compile inside it: the overlay's programs (the first frame has the
  /// splash to draw). Call once, after the quality settings are applied.
  void Prepare();

  Draw2D& draw2D() override;
  void Render() override;

 private:
  struct Gpu;
  /// What this frame's passes draw with; `build` false leaves the scene's programs unbuilt
  /// (and the passes not ready) for now.
  GlPassContext Passes(bool build);
  /// The size the cameras draw at: the screen's, scaled by the render scale.
  glm::ivec2 SceneTargetSize(glm::ivec2 screen) const;
  /// Samples per pixel of the scene target.
  int SceneSamples(glm::ivec2 screen, glm::ivec2 target) const;

  Engine& engine_;
  std::unique_ptr<Gpu> gpu_;
  bool softwareRasteriser_ = false;
  int warmUpStep_ = 0;
  int framesRendered_ = 0;
};

}  // namespace platform
