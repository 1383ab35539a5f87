#pragma once
#include <memory>
#include <string_view>

#include "platform/render/render_system.h"

namespace platform {

class Engine;
class Camera;
class GlProgram;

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
  struct Frame;
  void DrawShadowMap(Frame& frame);
  void DrawCamera(Frame& frame, size_t cameraIndex);
  void DrawParticles(Frame& frame, const glm::mat4& viewProjection, const glm::mat4& view);
  /// The size the cameras draw at: the screen's, scaled by the render scale.
  glm::ivec2 SceneTargetSize(glm::ivec2 screen) const;
  /// Samples per pixel of the scene target this frame.
  int SceneSamples(const Frame& frame) const;
  /// A camera's rect in target pixels, clipped to the target: x0, y0, x1, y1.
  static glm::ivec4 TargetRect(const Frame& frame, const Camera& camera);
  /// Whether a later camera clears all of this camera's rect, so nothing it draws would show.
  static bool HiddenByLaterCamera(const Frame& frame, size_t cameraIndex);
  /// The lit program for the quality's shadow taps (the 4-tap one has no edge branch), built on
  /// first use; null when it failed to build (logged once).
  const GlProgram* LitProgram() const;
  /// One piece of the warm-up the first frames do; false once there is nothing left.
  bool WarmUpStep(const Frame& frame);

  Engine& engine_;
  std::unique_ptr<Gpu> gpu_;
  bool softwareRasteriser_ = false;
  int warmUpStep_ = 0;
};

}  // namespace platform
