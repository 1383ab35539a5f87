#pragma once
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <string_view>
#include <vector>

#include "platform/core/subsystem.h"
#include "platform/render/draw_2d.h"

namespace platform {

/// Scene-wide look of the 3D view. Colours are sRGB. Change on the main thread at any time.
struct RenderSettings {
  /// Ambient light from above (the sky) and from below (bounce off the ground).
  glm::vec4 ambientSky{0.74f, 0.80f, 0.90f, 1};
  glm::vec4 ambientGround{0.62f, 0.56f, 0.48f, 1};
  /// Multiplies both ambient colours.
  float ambientIntensity = 0.75f;
  /// The sky of cameras that clear to the skybox and have no SkyGradient of their own: the top
  /// of the view fades to the horizon at the bottom.
  glm::vec4 skyTop{0.557f, 0.773f, 1.0f, 1};      // #8EC5FF
  glm::vec4 skyHorizon{0.867f, 0.933f, 1.0f, 1};  // #DDEEFF
  /// Filled in when no camera draws (splash screens, menus without a 3D view).
  glm::vec4 emptyColor{1.0f, 0.957f, 0.878f, 1};  // cream #FFF4E0
  /// Distant things fade into the camera's horizon colour between these distances (metres), so
  /// the ground meets the sky softly. fogEnd <= fogStart switches fog off.
  float fogStart = 20.0f;
  float fogEnd = 55.0f;
  /// Samples per pixel of the 3D view for smooth edges (0 or 1: none; capped by the GPU).
  int msaaSamples = 4;
  /// Shadows are kept sharp within this distance of the cameras (metres); beyond it they may be
  /// missing.
  float shadowDistance = 30.0f;
  /// Shadow map side in texels; larger is sharper and slower.
  int shadowMapSize = 2048;
  /// Blur radius of shadow edges in shadow-map texels.
  float shadowSoftness = 2.0f;
  /// Depth comparisons per shadowed pixel: 4 (each filtered by the GPU) or 12 at shadow edges.
  int shadowTaps = 12;
  /// Share of the drawable's width and height the 3D view is drawn at, then stretched
  /// smoothly to fill it (0.25 to 1). The 2D overlay is always drawn at full size. Below 1
  /// there is no multisampling.
  float renderScale = 1.0f;
};

/// How much a frame of the 3D view may cost. High is the look as designed; Low keeps it (soft
/// shadows, the same light) at a fraction of the cost for software rasterisers.
enum class RenderQuality { Low, High };

/// Sets the quality knobs of `settings` (smoothing, shadow map size, softness, taps) for
/// `quality`; the rest of the look is kept.
void ApplyRenderQuality(RenderSettings& settings, RenderQuality quality);

/// The quality a "render.quality" setting asks for ("", "auto", "low", "high"): "auto" and ""
/// give Low on a software rasteriser and High otherwise.
RenderQuality ChooseRenderQuality(std::string_view setting, bool softwareRasteriser);

/// What the last frame drew, for tests and benchmarks.
struct RenderStats {
  int cameras = 0;
  int objectsDrawn = 0;   ///< mesh renderers drawn (summed over cameras)
  int objectsCulled = 0;  ///< mesh renderers outside a camera's view (summed over cameras)
  int shadowCasters = 0;
  int particles = 0;
  int drawCalls = 0;
  int overlayDrawCalls = 0;
};

/// The renderer as the rest of the engine sees it: the GL and the null backends share it, so
/// code written against it runs the same headless. Find it with GetSubsystem<RenderSystem>().
/// Render() draws every active camera by depth, then the 2D overlay.
class RenderSystem : public Subsystem {
 public:
  using OverlayId = uint64_t;
  using OverlayFn = std::function<void(Draw2D&)>;

  /// The overlay drawing list and textures.
  virtual Draw2D& draw2D() = 0;

  RenderSettings& settings() { return settings_; }
  const RenderStats& stats() const { return stats_; }

  /// Adds a 2D layer drawn after the 3D view each frame, lower `order` first (equal orders in
  /// the order added). Main thread; returns the id for RemoveOverlay. A layer added from inside
  /// an overlay callback draws from the next frame on.
  OverlayId AddOverlay(int order, OverlayFn draw);
  /// Removes a layer; unknown ids are ignored. Safe to call from inside an overlay callback.
  void RemoveOverlay(OverlayId id);

 protected:
  /// Runs the overlay callbacks in order.
  void RunOverlays(Draw2D& draw);

  RenderSettings settings_;
  RenderStats stats_;

 private:
  struct Overlay {
    OverlayId id;
    int order;
    OverlayFn draw;
  };
  void Insert(Overlay overlay);

  std::vector<Overlay> overlays_;
  std::vector<Overlay> addedDuringPass_;
  bool runningOverlays_ = false;
  OverlayId lastId_ = 0;
};

}  // namespace platform
