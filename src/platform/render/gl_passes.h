#pragma once
// The passes a GL frame is drawn in: the shadow map, each camera (opaque, sky, particles, see-
// through), and the warm-up draws of the first frames. Internal to the GL backend.
#include <cstddef>
#include <glm/glm.hpp>
#include <vector>

#include "platform/render/bounding_box.h"
#include "platform/render/gl_api.h"
#include "platform/render/render_system.h"
#include "platform/render/shadow_fit.h"

namespace platform {

class Camera;
class GlPrograms;
class MeshRenderer;
class ParticleBurst;
struct GlState;
struct GpuMesh;

inline glm::vec3 ToLinear(const glm::vec4& srgb) {
  return glm::pow(glm::max(glm::vec3(srgb), glm::vec3(0)), glm::vec3(2.2f));
}

struct DrawItem {
  MeshRenderer* renderer = nullptr;
  const GpuMesh* mesh = nullptr;
  glm::mat4 model{1};
  glm::mat3 normalMatrix{1};
  BoundingBox bounds;
  unsigned layerBit = 1;
  bool castsShadow = false;
  GLuint texture = 0;
  bool transparent = false;
};

/// What one frame draws, and with which light.
struct GlFrame {
  glm::ivec2 screen{0};
  // What the cameras draw into: the screen, or less of it at a render scale below 1.
  glm::ivec2 target{0};
  // Samples per pixel of the scene target.
  int samples = 0;
  std::vector<DrawItem> items;
  std::vector<ParticleBurst*> bursts;
  std::vector<Camera*> cameras;
  bool shadowOn = false;
  ShadowProjection shadow;
  float shadowStrength = 0;
  glm::vec3 toLight{0, 1, 0};
  glm::vec3 lightColor{0};
  glm::vec3 ambientSky{0};
  glm::vec3 ambientGround{0};
};

/// What the passes draw with and count into.
struct GlPassContext {
  const RenderSettings& settings;
  RenderStats& stats;
  GlState& state;
  const GlPrograms& programs;
  /// Every program built: otherwise cameras only clear.
  bool ready;
};

/// Fits the shadow map around the casters and draws it, unless it already holds them as they
/// are; sets the frame's shadow.
void DrawShadowPass(GlPassContext& pass, GlFrame& frame);
/// Clears a camera's rect as its flags say and draws what it sees.
void DrawCameraPass(GlPassContext& pass, GlFrame& frame, size_t cameraIndex);
void DrawParticlePass(GlPassContext& pass, GlFrame& frame, const glm::mat4& viewProjection,
                      const glm::mat4& view);
/// A camera's rect in target pixels, clipped to the target: x0, y0, x1, y1.
glm::ivec4 TargetRect(const GlFrame& frame, const Camera& camera);
/// Whether a later camera clears all of this camera's rect, so nothing it draws would show.
bool HiddenByLaterCamera(const GlFrame& frame, size_t cameraIndex);
/// Copies the scene target's corner of `from` pixels into the window's corner of `to` pixels:
/// stretched smoothly by a drawn rectangle from a single-sampled target of another size, else by
/// a blit (a copy, or a multisample resolve).
void CopySceneToWindow(GlPassContext& pass, const GlFrame& frame, glm::ivec2 from, glm::ivec2 to);
/// Warm-up piece `step` of the first frames; false once there is nothing left.
bool WarmUpPass(GlPassContext& pass, const GlFrame& frame, int step);

}  // namespace platform
