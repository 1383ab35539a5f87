#include "platform/render/gl_renderer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/gl_api.h"
#include "platform/render/gl_draw_2d.h"
#include "platform/render/gl_passes.h"
#include "platform/render/gl_programs.h"
#include "platform/render/gl_state.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_burst.h"

namespace platform {

namespace {

std::string RendererName() {
#ifdef __EMSCRIPTEN__
  // Browsers call every GPU "WebKit WebGL"; the device's own name is behind an extension.
  char* unmasked = reinterpret_cast<char*>(EM_ASM_INT({
    const info = GLctx.getExtension('WEBGL_debug_renderer_info');
    const name = info ? GLctx.getParameter(info.UNMASKED_RENDERER_WEBGL) : '';
    return allocateUTF8(String(name || ''));
  }));
  std::string out = unmasked ? unmasked : "";
  free(unmasked);
  if (!out.empty()) return out;
#endif
  const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name ? name : "";
}

}  // namespace

struct GlRenderer::Gpu {
  explicit Gpu(Assets& assets) : draw2d(assets) {}

  GlDraw2D draw2d;
  GlPrograms programs;
  GlState state;
};

GlRenderer::GlRenderer(Engine& engine)
    : engine_(engine), gpu_(std::make_unique<Gpu>(engine.assets())) {
  // The shadow sampler always has a depth texture behind it; the real map is made by the
  // first frame that casts a shadow, at the size the quality asks for.
  gpu_->state.EnsureShadowMap(1);
  softwareRasteriser_ = IsSoftwareRasteriser(RendererName());
}

// Tells from the driver's renderer string whether drawing runs on the CPU. The match ignores case
// and accepts a name anywhere in the string, so "SwiftShader Device" counts.
bool GlRenderer::IsSoftwareRasteriser(std::string_view glRendererName) {
  std::string lower(glRendererName);
  // The character goes in as unsigned char because tolower is undefined for negative values other
  // than EOF.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (std::string_view cpu : {"llvmpipe", "softpipe", "swiftshader", "software rasterizer",
                               "swrast", "lavapipe", "microsoft basic render"}) {
    if (lower.find(cpu) != std::string::npos) return true;
  }
  return false;
}

// Defined here, where Gpu is a complete type; the unique_ptr needs that to delete it.
GlRenderer::~GlRenderer() = default;

bool GlRenderer::ok() const {
  return gpu_->programs.ok(settings_.shadowTaps) && gpu_->draw2d.ok();
}

GlPassContext GlRenderer::Passes(bool build) {
  return {settings_, stats_, gpu_->state, gpu_->programs, build && ok()};
}

Draw2D& GlRenderer::draw2D() {
  return gpu_->draw2d;
}

void GlRenderer::Render() {
  stats_ = {};
  GlFrame frame;
  const auto& screen = engine_.screen();
  frame.screen = {screen.width, screen.height};
  if (frame.screen.x <= 0 || frame.screen.y <= 0) return;
  frame.target = SceneTargetSize(frame.screen);
  frame.samples = SceneSamples(frame.screen, frame.target);
  Scene& scene = engine_.scene();
  frame.cameras = Camera::allCameras(scene);
  // A first frame without cameras (the splash) is shown before the scene's programs are
  // compiled; from the next frame on they are built and warmed up, a piece a frame.
  GlPassContext passes = Passes(!frame.cameras.empty() || framesRendered_ > 0);
  ++framesRendered_;
  if (passes.ready && WarmUpPass(passes, frame, warmUpStep_)) ++warmUpStep_;

  // What is drawn this frame.
  if (passes.ready && !frame.cameras.empty()) {
    for (MeshRenderer* r : scene.FindObjectsOfType<MeshRenderer>()) {
      if (!r->isActiveAndEnabled() || r->color.a <= 0) continue;
      DrawItem item;
      item.renderer = r;
      item.model = r->transform().localToWorldMatrix();
      const glm::mat3 linear(item.model);
      // Shrunk to nothing (a removed item's last frames): nothing to see, no normals to keep.
      if (!(std::abs(glm::determinant(linear)) > 1e-12f)) continue;
      item.normalMatrix = glm::transpose(glm::inverse(linear));
      const auto mesh = r->sharedMesh();
      item.mesh = gpu_->state.Upload(mesh);
      r->GetWorldBounds(item.bounds.min, item.bounds.max);
      item.layerBit = 1u << r->gameObject().layer();
      item.transparent = r->color.a < 0.999f;
      if (!r->texture.empty()) {
        item.texture = gpu_->draw2d.glTexture(gpu_->draw2d.LoadTexture(r->texture));
      }
      frame.items.push_back(item);
    }
    for (ParticleBurst* b : scene.FindObjectsOfType<ParticleBurst>()) {
      if (b->isActiveAndEnabled() && !b->particles().empty()) frame.bursts.push_back(b);
    }
    gpu_->state.PruneMeshes();

    const float ambient = std::max(0.0f, settings_.ambientIntensity);
    frame.ambientSky = ToLinear(settings_.ambientSky) * ambient;
    frame.ambientGround = ToLinear(settings_.ambientGround) * ambient;
    Light* light = nullptr;
    for (Light* l : scene.FindObjectsOfType<Light>()) {
      if (l->isActiveAndEnabled()) {
        light = l;
        break;
      }
    }
    if (light) {
      frame.toLight = -light->direction();
      frame.lightColor = ToLinear(light->color) * std::max(0.0f, light->intensity);
      frame.shadowStrength = std::clamp(light->shadowStrength, 0.0f, 1.0f);
      if (light->shadows && frame.shadowStrength > 0 && light->intensity > 0)
        DrawShadowPass(passes, frame);
    }
  }

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  const bool offscreen =
      !frame.cameras.empty() && gpu_->state.BindSceneTarget(frame.target, frame.samples);
  if (!offscreen) frame.target = frame.screen;
  glEnable(GL_SCISSOR_TEST);
  if (frame.cameras.empty() || offscreen) {
    // Nothing drawn yet this frame: what no camera covers shows the empty colour.
    glViewport(0, 0, frame.target.x, frame.target.y);
    glScissor(0, 0, frame.target.x, frame.target.y);
    const auto& c = settings_.emptyColor;
    glClearColor(c.r, c.g, c.b, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (size_t i = 0; i < frame.cameras.size(); ++i) {
    if (!HiddenByLaterCamera(frame, i)) DrawCameraPass(passes, frame, i);
  }
  glDisable(GL_SCISSOR_TEST);
  if (offscreen) CopySceneToWindow(passes, frame, frame.target, frame.screen);
  stats_.cameras = static_cast<int>(frame.cameras.size());

  // The overlay covers the whole drawable, whatever the cameras' viewports.
  RunOverlays(gpu_->draw2d);
  stats_.overlayDrawCalls = gpu_->draw2d.Flush(frame.screen);
  stats_.drawCalls += stats_.overlayDrawCalls;
  glBindVertexArray(0);
  glUseProgram(0);
}

void GlRenderer::Prepare() {
  const auto& screen = engine_.screen();
  if (!gpu_->draw2d.ok() || screen.width <= 0 || screen.height <= 0) return;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glEnable(GL_SCISSOR_TEST);
  glViewport(0, 0, 1, 1);
  glScissor(0, 0, 1, 1);
  // The first frame already has the splash to draw with these.
  gpu_->draw2d.WarmUp();
  glDisable(GL_SCISSOR_TEST);
}

// Scales the screen by a render scale held between 0.25 and 1, so 1280 x 720 at 0.5 gives 640 x
// 360. A side never rounds down to 0, which would not make a valid target.
glm::ivec2 GlRenderer::SceneTargetSize(glm::ivec2 screen) const {
  const float scale = std::clamp(settings_.renderScale, 0.25f, 1.0f);
  if (!(scale < 1)) return screen;
  return glm::max(glm::ivec2(1), glm::ivec2(glm::round(glm::vec2(screen) * scale)));
}

int GlRenderer::SceneSamples(glm::ivec2 screen, glm::ivec2 target) const {
  // A multisampled target resolves only at its own size.
  return target == screen ? settings_.msaaSamples : 0;
}

}  // namespace platform
