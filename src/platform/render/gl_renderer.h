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
/// The first frames (the splash) warm up, one piece a frame: the render targets the quality asks
/// for, the built-in meshes, and one draw of each program in each state a scene draws it with,
/// into one pixel the frame then covers. GL drivers that compile shaders for the state of their
/// first draw (software rasterisers) would otherwise do it inside the first scene frames.
/// Prepare() does the overlay and the copy into the window before the first frame.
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
  /// draw would otherwise compile inside one: the overlay's programs (the first frame has the
  /// splash to draw) and the copy of the scene target into the window, a step
  /// too large to hide in a splash frame. Call once, after the quality settings are applied.
  void Prepare();

  Draw2D& draw2D() override;
  void Render() override;

 private:
  struct Gpu;
  /// What this frame's passes draw with.
  GlPassContext Passes();
  /// The size the cameras draw at: the screen's, scaled by the render scale.
  glm::ivec2 SceneTargetSize(glm::ivec2 screen) const;
  /// Samples per pixel of the scene target.
  int SceneSamples(glm::ivec2 screen, glm::ivec2 target) const;

  Engine& engine_;
  std::unique_ptr<Gpu> gpu_;
  bool softwareRasteriser_ = false;
  int warmUpStep_ = 0;
};

}  // namespace platform
