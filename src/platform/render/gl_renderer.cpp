/*
 * Draws a frame of the scene with OpenGL. Render gathers meshes, particle bursts, cameras and one
 * light into a Frame, updates the shadow map, draws the cameras in order into an offscreen target,
 * copies that to the window and puts the 2D overlay on top. GL objects that outlive a frame sit in
 * Gpu, where meshes are uploaded on first use and the shadow map is redrawn only when its content
 * changes. Prepare and WarmUpStep make small draws ahead of need so that drivers compile early.
 * The passes share GL state, so each relies on what the one before leaves set.
 */
#include "platform/render/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/render/bounding_box.h"
#include "platform/render/camera.h"
#include "platform/render/gl_draw_2d.h"
#include "platform/render/gl_object.h"
#include "platform/render/gl_program.h"
#include "platform/render/gl_shaders.h"
#include "platform/render/light.h"
#include "platform/render/mesh_library.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_burst.h"
#include "platform/render/shadow_fit.h"
#include "platform/render/sky_gradient.h"

namespace platform {
namespace {

// Approximates the sRGB curve with a power of 2.2, so 0.5 becomes about 0.22. Negative channels
// are raised to 0 first, since pow of a negative base is undefined. Alpha is dropped, and values
// above 1 pass through unclamped.
glm::vec3 ToLinear(const glm::vec4& srgb) {
  return glm::pow(glm::max(glm::vec3(srgb), glm::vec3(0)), glm::vec3(2.2f));
}

// The GPU copy of one Mesh. The weak pointer does not keep the mesh alive; its expiry is how
// Upload and PruneMeshes learn that the copy is stale. The count is in indices, as glDrawElements
// wants it.
struct GpuMesh {
  std::weak_ptr<const Mesh> source;
  uint64_t serial = 0;  // unique per upload, unlike GL names, which are reused
  GlVertexArray vao;
  GlBuffer vertices;
  GlBuffer indices;
  GLsizei count = 0;
};

// One corner of a particle quad, laid out as the attribute pointers set in the GlRenderer
// constructor describe it. A change here needs the same change there. The shape is 1 for a star
// and 0 for other sprites.
struct SpriteVertex {
  glm::vec3 position;
  glm::vec2 corner;
  glm::vec4 color;
  float shape;
};

// One renderer as gathered for the current frame. The mesh pointer leads into Gpu::meshes; an
// unordered_map keeps its elements in place when it grows, so later uploads do not invalidate it,
// but erasing the entry would.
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

// The winding a camera shows front faces with. Cameras may use either handedness, so a
// triangle facing the camera is projected and its on-screen turn decides.
GLenum FrontFaceFor(const glm::mat4& viewProjection) {
  // Unprojects the middle of the near and far planes to find the line of sight. A w of 0 puts the
  // point at infinity, as happens with an endless far plane, and counter-clockwise is then the
  // fallback.
  const glm::mat4 inv = glm::inverse(viewProjection);
  glm::vec4 n = inv * glm::vec4(0, 0, -1, 1), f = inv * glm::vec4(0, 0, 1, 1);
  if (n.w == 0 || f.w == 0) return GL_CCW;
  const glm::vec3 nearPoint = glm::vec3(n) / n.w, farPoint = glm::vec3(f) / f.w;
  const float depth = glm::length(farPoint - nearPoint);
  if (!(depth > 0)) return GL_CCW;
  const glm::vec3 forward = (farPoint - nearPoint) / depth;
  // The test point must lie between the two planes so that its projection is well defined. With a
  // depth of 100 it sits 1 unit past the near plane, with a depth of 0.5 it sits at 0.25.
  const glm::vec3 p = nearPoint + forward * std::min(1.0f, depth * 0.5f);
  // The cross product with the y axis shrinks to nothing when the camera looks almost straight up
  // or down, so the x axis takes over there.
  const glm::vec3 helper = std::abs(forward.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  const glm::vec3 u = glm::normalize(glm::cross(forward, helper)) * 0.01f;
  const glm::vec3 v = glm::cross(u, forward);  // u x v points back at the camera
  auto project = [&](const glm::vec3& q) {
    const glm::vec4 c = viewProjection * glm::vec4(q, 1);
    return glm::vec2(c) / c.w;
  };
  const glm::vec2 a = project(p), b = project(p + u), c = project(p + v);
  // Twice the signed area of the projected triangle. With a = (0,0), b = (1,0) and c = (0,1) it is
  // 1, so the winding survives projection and stays GL_CCW. A projection that mirrors x moves b to
  // (-1,0), the result is -1 and front faces arrive as GL_CW.
  const float turn = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  return turn >= 0 ? GL_CCW : GL_CW;
}

}  // namespace

// Everything on the GPU that lives longer than a frame. The members free their GL objects as they
// are destroyed, so this must go before the context does.
struct GlRenderer::Gpu {
  explicit Gpu(Assets& assets) : draw2d(assets) {}

  std::optional<GlProgram> shadow, sky, sprite;
  // The lit program with twelve shadow taps and with four, each built when a quality first
  // asks for it (see LitProgram): the driver keeps memory for every program built.
  std::optional<GlProgram> lit, litFourTaps;
  // Set before the first build attempt, so a lit program that fails to build is not compiled and
  // logged again on each call of LitProgram.
  bool litTried = false, litFourTapsTried = false;
  GlDraw2D draw2d;
  std::unordered_map<const Mesh*, GpuMesh> meshes;
  // The core profile refuses to draw without a vertex array bound, even when no attributes are
  // read. The sky triangle uses this one.
  GlVertexArray emptyVao = GlVertexArray::Create();
  GlVertexArray spriteVao = GlVertexArray::Create();
  GlBuffer spriteBuffer = GlBuffer::Create();
  // Size of the sprite buffer's storage, counted in vertices and not in bytes. It must follow each
  // glBufferData on that buffer, or DrawParticles would write past the end of the storage.
  size_t spriteCapacity = 0;
  std::vector<SpriteVertex> sprites;
  GlFramebuffer shadowFbo;
  GlTexture shadowDepth;
  int shadowSize = 0;
  // What the shadow map holds: its projection, then each caster's mesh and model matrix. A
  // frame whose casters have not moved keeps the map as it is.
  std::vector<float> shadowContent;
  uint64_t uploads = 0;
  // The target the cameras draw into (the window has no depth buffer), copied, resolved or
  // stretched into the window afterwards.
  GlFramebuffer sceneFbo;
  GlRenderbuffer sceneColor;
  GlRenderbuffer sceneDepth;
  glm::ivec2 sceneSize{0};
  int sceneSamples = 0;
  bool sceneFailed = false;
  int framesSincePrune = 0;

  const GpuMesh* Upload(const std::shared_ptr<const Mesh>& mesh);
  void PruneMeshes();
  bool EnsureShadowMap(int size);
  /// Binds the scene target, made or resized as needed; false (a driver that cannot make one)
  /// draws directly into the window.
  bool BindSceneTarget(glm::ivec2 size, int samples);
};

// Returns the GPU copy of a mesh and makes it on first sight. The lookup goes by address, and the
// vertices are read only once, so changed geometry needs a new Mesh object to show up. The pointer
// stays valid until PruneMeshes erases the entry.
const GpuMesh* GlRenderer::Gpu::Upload(const std::shared_ptr<const Mesh>& mesh) {
  auto it = meshes.find(mesh.get());
  // A dead entry at the same address belonged to a mesh that is gone.
  if (it != meshes.end() && !it->second.source.expired()) return &it->second;
  GpuMesh g;
  g.source = mesh;
  g.serial = ++uploads;
  g.vao = GlVertexArray::Create();
  g.vertices = GlBuffer::Create();
  g.indices = GlBuffer::Create();
  g.count = static_cast<GLsizei>(mesh->indices.size());
  glBindVertexArray(g.vao.get());
  glBindBuffer(GL_ARRAY_BUFFER, g.vertices.get());
  glBufferData(GL_ARRAY_BUFFER, mesh->vertices.size() * sizeof(MeshVertex), mesh->vertices.data(),
               GL_STATIC_DRAW);
  // The index buffer binding is part of the vertex array's state, so it has to be made while g.vao
  // is bound. Draws then need only bind the vertex array.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices.get());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, mesh->indices.size() * sizeof(uint32_t),
               mesh->indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
  glBindVertexArray(0);
  auto [slot, inserted] = meshes.insert_or_assign(mesh.get(), std::move(g));
  return &slot->second;
}

// Sweeps on each 120th call. Waiting costs only memory, since Upload checks expiry itself and
// never hands out a dead entry.
void GlRenderer::Gpu::PruneMeshes() {
  // Meshes nobody holds any more (custom meshes of destroyed objects) free their buffers.
  if (++framesSincePrune < 120) return;
  framesSincePrune = 0;
  std::erase_if(meshes, [](const auto& entry) { return entry.second.source.expired(); });
}

// Makes the depth texture and its framebuffer for the given size, or keeps them when the size is
// unchanged. False means no usable framebuffer, and DrawShadowMap then leaves shadows off for the
// frame.
bool GlRenderer::Gpu::EnsureShadowMap(int size) {
  if (shadowSize == size && shadowFbo) return true;
  // The new texture starts undefined. Forgetting the recorded content makes the next DrawShadowMap
  // draw it, even if no caster has moved.
  shadowContent.clear();
  shadowDepth = GlTexture::Create();
  glBindTexture(GL_TEXTURE_2D, shadowDepth.get());
  // 16 bits resolve under a millimetre over the tens of metres the map is fitted to, at half
  // the memory of 24 (which is stored in 32).
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_SHORT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Sampling now returns the result of a depth comparison instead of the depth. Together with
  // linear filtering this lets one fetch blend neighbouring comparisons, which softens shadow
  // edges.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  shadowFbo = GlFramebuffer::Create();
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo.get());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowDepth.get(), 0);
  const GLenum none = GL_NONE;
  // The framebuffer has no colour attachment, so colour drawing and reading are switched off.
  // Otherwise some drivers report it as incomplete.
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    Log::Error("the shadow map framebuffer is incomplete; shadows are off");
    // With the framebuffer empty, the early return at the top no longer applies and the next call
    // tries again. The texture is kept for the sampler.
    shadowFbo.Reset();
    return false;
  }
  shadowSize = size;
  return true;
}

bool GlRenderer::Gpu::BindSceneTarget(glm::ivec2 size, int samples) {
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // The request is cut to what the driver offers, so 8 samples become 4 where the limit is 4. One
  // sample is treated as 0, so that switching between 0 and 1 does not rebuild the target.
  samples = std::min(samples, static_cast<int>(maxSamples));
  if (samples <= 1) samples = 0;
  // After one failure no further attempt is made. This path leaves the framebuffer binding alone,
  // so the caller must see to it that the window is bound.
  if (sceneFailed) return false;
  if (!sceneFbo || sceneSize != size || sceneSamples != samples) {
    // Colour and depth must share one size and sample count to form a complete framebuffer, so
    // both are remade together. Each assignment deletes the renderbuffer held before.
    sceneColor = GlRenderbuffer::Create();
    glBindRenderbuffer(GL_RENDERBUFFER, sceneColor.get());
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
    sceneDepth = GlRenderbuffer::Create();
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth.get());
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    sceneFbo = GlFramebuffer::Create();
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo.get());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              sceneColor.get());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              sceneDepth.get());
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::Warning("no ", samples, "x multisampled ", size.x, " x ", size.y,
                   " target; drawing into the window, which has no depth buffer");
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      sceneFbo.Reset();
      sceneFailed = true;
      return false;
    }
    sceneSize = size;
    sceneSamples = samples;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo.get());
  return true;
}

// What one call of Render gathers and hands from pass to pass. The raw pointers refer to scene
// objects and are meant for that call only. Without a light the colour stays 0 and only the
// ambient terms light the scene.
struct GlRenderer::Frame {
  glm::ivec2 screen{0};
  // What the cameras draw into: the screen, or less of it at a render scale below 1.
  glm::ivec2 target{0};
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

// Builds the shadow, sky and sprite programs and describes the sprite vertices. The lit program is
// left to LitProgram, since which variant is needed depends on the settings.
GlRenderer::GlRenderer(Engine& engine)
    : engine_(engine), gpu_(std::make_unique<Gpu>(engine.assets())) {
  gpu_->shadow = GlProgram::Build("shadow", shaders::kShadowVertex, shaders::kShadowFragment);
  gpu_->sky = GlProgram::Build("sky", shaders::kSkyVertex, shaders::kSkyFragment);
  gpu_->sprite = GlProgram::Build("sprite", shaders::kSpriteVertex, shaders::kSpriteFragment);

  glBindVertexArray(gpu_->spriteVao.get());
  glBindBuffer(GL_ARRAY_BUFFER, gpu_->spriteBuffer.get());
  glEnableVertexAttribArray(0);
  // The attribute pointer remembers the buffer's name, not its storage. The buffer may therefore
  // be empty here, and DrawParticles can reallocate it later without setting up the vertex array
  // again.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                        reinterpret_cast<const void*>(offsetof(SpriteVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                        reinterpret_cast<const void*>(offsetof(SpriteVertex, corner)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                        reinterpret_cast<const void*>(offsetof(SpriteVertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                        reinterpret_cast<const void*>(offsetof(SpriteVertex, shape)));
  glBindVertexArray(0);
  // The shadow sampler always has a depth texture behind it; the real map is made by the
  // first frame that casts a shadow, at the size the quality asks for.
  gpu_->EnsureShadowMap(1);
  const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  softwareRasteriser_ = name && IsSoftwareRasteriser(name);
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

// Not a plain check: LitProgram may compile a shader the first time it is asked for after a change
// of quality.
bool GlRenderer::ok() const {
  return LitProgram() && gpu_->shadow && gpu_->sky && gpu_->sprite && gpu_->draw2d.ok();
}

// Picks the variant by settings_.shadowTaps: 4 or fewer gives the four-tap program, more gives the
// full one. Returns null when that variant did not build. Both variants are kept, so switching
// back and forth does not compile again.
const GlProgram* GlRenderer::LitProgram() const {
  const bool fourTaps = settings_.shadowTaps <= 4;
  auto& program = fourTaps ? gpu_->litFourTaps : gpu_->lit;
  bool& tried = fourTaps ? gpu_->litFourTapsTried : gpu_->litTried;
  if (!tried) {
    tried = true;
    program = GlProgram::Build(
        "lit", shaders::kLitVertex,
        fourTaps ? std::string("#define SHADOW_TAPS 4\n").append(shaders::kLitFragment)
                 : std::string(shaders::kLitFragment));
  }
  return program ? &*program : nullptr;
}

Draw2D& GlRenderer::draw2D() {
  return gpu_->draw2d;
}

void GlRenderer::Render() {
  stats_ = {};
  Frame frame;
  const auto& screen = engine_.screen();
  frame.screen = {screen.width, screen.height};
  // A window without area, as when minimised, has nothing to draw into, and TargetRect would
  // divide by zero.
  if (frame.screen.x <= 0 || frame.screen.y <= 0) return;
  frame.target = SceneTargetSize(frame.screen);
  // At most one warm-up step runs per frame, which spreads the compile time over several frames.
  // It comes before the real drawing, which then clears and covers what the step drew.
  if (ok() && WarmUpStep(frame)) ++warmUpStep_;
  Scene& scene = engine_.scene();

  // What is drawn this frame.
  frame.cameras = Camera::allCameras(scene);
  if (ok() && !frame.cameras.empty()) {
    for (MeshRenderer* r : scene.FindObjectsOfType<MeshRenderer>()) {
      if (!r->isActiveAndEnabled() || r->color.a <= 0) continue;
      DrawItem item;
      item.renderer = r;
      item.model = r->transform().localToWorldMatrix();
      const glm::mat3 linear(item.model);
      // Shrunk to nothing (a removed item's last frames): nothing to see, no normals to keep.
      if (!(std::abs(glm::determinant(linear)) > 1e-12f)) continue;
      // Normals need the inverse transpose to stay at right angles to a surface under uneven
      // scaling. For a scale of (2,1,1) it scales x by 0.5 where the model matrix scales it by 2.
      // The determinant test above guarantees that an inverse exists.
      item.normalMatrix = glm::transpose(glm::inverse(linear));
      const auto mesh = r->sharedMesh();
      item.mesh = gpu_->Upload(mesh);
      r->GetWorldBounds(item.bounds.min, item.bounds.max);
      // A layer becomes one bit to test against a camera's culling mask, so layer 3 gives 8. The
      // layer must lie between 0 and 31 for the shift to be defined.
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
    gpu_->PruneMeshes();

    const float ambient = std::max(0.0f, settings_.ambientIntensity);
    frame.ambientSky = ToLinear(settings_.ambientSky) * ambient;
    frame.ambientGround = ToLinear(settings_.ambientGround) * ambient;
    Light* light = nullptr;
    // Only the first enabled light counts; the shaders take a single direction and colour.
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
      // Must come after the items and cameras are gathered, since the shadow map is fitted to
      // both.
      if (light->shadows && frame.shadowStrength > 0 && light->intensity > 0) DrawShadowMap(frame);
    }
  }

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  const bool offscreen =
      !frame.cameras.empty() && gpu_->BindSceneTarget(frame.target, SceneSamples(frame));
  // Drawing straight into the window happens at full size, so the camera rects must be worked out
  // against the screen and not the scaled target.
  if (!offscreen) frame.target = frame.screen;
  glEnable(GL_SCISSOR_TEST);
  if (frame.cameras.empty() || offscreen) {
    // Nothing drawn yet this frame: what no camera covers shows the empty colour.
    glViewport(0, 0, frame.target.x, frame.target.y);
    glScissor(0, 0, frame.target.x, frame.target.y);
    const auto& c = settings_.emptyColor;
    glClearColor(c.r, c.g, c.b, 1);
    // glClear skips depth while the depth mask is off, so the mask is switched on first.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (size_t i = 0; i < frame.cameras.size(); ++i) {
    if (!HiddenByLaterCamera(frame, i)) DrawCamera(frame, i);
  }
  // The scissor test also cuts blits, and it still holds the last camera's rect. Left on, only
  // that part of the picture would reach the window.
  glDisable(GL_SCISSOR_TEST);
  if (offscreen) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gpu_->sceneFbo.get());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Equal sizes are copied pixel for pixel, which also resolves a multisampled target. A smaller
    // target is stretched with linear filtering.
    glBlitFramebuffer(0, 0, frame.target.x, frame.target.y, 0, 0, frame.screen.x, frame.screen.y,
                      GL_COLOR_BUFFER_BIT, frame.target == frame.screen ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  stats_.cameras = static_cast<int>(frame.cameras.size());

  // The overlay covers the whole drawable, whatever the cameras' viewports.
  RunOverlays(gpu_->draw2d);
  // Flush comes after the copy, which would otherwise paint over the overlay. The overlay is thus
  // drawn at full resolution even when the scene is scaled down.
  stats_.overlayDrawCalls = gpu_->draw2d.Flush(frame.screen);
  stats_.drawCalls += stats_.overlayDrawCalls;
  glBindVertexArray(0);
  glUseProgram(0);
}

// Does the early work that needs no scene: the overlay's programs and the copy into the window.
// The scissor keeps what is written to the window to one pixel.
void GlRenderer::Prepare() {
  const auto& screen = engine_.screen();
  const glm::ivec2 size{screen.width, screen.height};
  if (!ok() || size.x <= 0 || size.y <= 0) return;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glEnable(GL_SCISSOR_TEST);
  glViewport(0, 0, 1, 1);
  glScissor(0, 0, 1, 1);
  // The first frame already has the splash to draw with these.
  gpu_->draw2d.WarmUp();
  // The copy into the window (stretching or resolving): a few pixels at the frame's own ratio.
  const glm::ivec2 target = SceneTargetSize(size);
  Frame frame;
  frame.screen = size;
  frame.target = target;
  if (gpu_->BindSceneTarget(target, SceneSamples(frame))) {
    // For a 1280 x 720 window and a 640 x 360 target, from is 3 x 3 and to is 3 * 1280 / 640 = 6
    // on each side. When the sizes are equal, from and to match as well, which a multisample
    // resolve requires.
    const glm::ivec2 from = glm::clamp(target, glm::ivec2(1), glm::ivec2(3));
    const glm::ivec2 to =
        glm::max(glm::ivec2(1),
                 glm::ivec2(glm::round(glm::vec2(from) * glm::vec2(size) / glm::vec2(target))));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gpu_->sceneFbo.get());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, from.x, from.y, 0, 0, to.x, to.y, GL_COLOR_BUFFER_BIT,
                      target == size ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  glDisable(GL_SCISSOR_TEST);
}

// Runs the step that warmUpStep_ names and returns true if there was one; Render then advances the
// counter. The targets come first because the later steps draw into them. The caller must have
// checked ok(), since the programs are used without a test.
bool GlRenderer::WarmUpStep(const Frame& frame) {
  enum Step { kTargets, kShadowPass, kOpaque, kSeeThrough, kSky, kSprites, kDone };
  if (warmUpStep_ >= kDone) return false;
  const GpuMesh* cube = gpu_->Upload(SharedShapeMesh(MeshShape::Cube));
  if (warmUpStep_ == kTargets) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // The inner max keeps the upper bound from falling below 256, as std::clamp needs ordered
    // bounds. With a limit of 4096, a setting of 8192 gives 4096 and a setting of 100 gives 256.
    gpu_->EnsureShadowMap(std::clamp(settings_.shadowMapSize, 256, std::max(256, maxSize)));
    gpu_->BindSceneTarget(frame.target, SceneSamples(frame));
    // Uploads the shapes up to and including Star. One placed after it in the enum would be
    // uploaded when first drawn.
    for (int shape = 0; shape <= static_cast<int>(MeshShape::Star); ++shape)
      gpu_->Upload(SharedShapeMesh(static_cast<MeshShape>(shape)));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
  }
  // One pixel, drawn where the frame's own drawing goes: the compiled code depends on the
  // target's format and sample count too.
  glEnable(GL_SCISSOR_TEST);
  glViewport(0, 0, 1, 1);
  glScissor(0, 0, 1, 1);
  if (warmUpStep_ == kShadowPass) {
    // This step draws into the map and clears a pixel of it, so the record of its content no
    // longer holds. An empty record never matches, which makes the next DrawShadowMap redraw
    // everything.
    gpu_->shadowContent.clear();
    if (gpu_->shadowFbo) glBindFramebuffer(GL_FRAMEBUFFER, gpu_->shadowFbo.get());
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    gpu_->shadow->Use();
    gpu_->shadow->Set("uLightViewProjection", glm::mat4(1));
    gpu_->shadow->Set("uModel", glm::mat4(1));
    glBindVertexArray(cube->vao.get());
    glDrawElements(GL_TRIANGLES, cube->count, GL_UNSIGNED_INT, nullptr);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glClear(GL_DEPTH_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    return true;
  }
  if (!gpu_->BindSceneTarget(frame.target, SceneSamples(frame))) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  const auto& lit = *LitProgram();
  // The matrices are identity because only the draw itself matters, not where the cube lands.
  // Callers set the blend, cull and depth state first, since a driver may compile a separate
  // version for each combination.
  auto drawLit = [&] {
    lit.Use();
    lit.Set("uModel", glm::mat4(1));
    lit.Set("uViewProjection", glm::mat4(1));
    lit.Set("uNormalMatrix", glm::mat3(1));
    lit.Set("uShadowOn", 1);
    lit.Set("uTexture", 0);
    lit.Set("uShadowMap", 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, gpu_->shadowDepth.get());
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(cube->vao.get());
    glDrawElements(GL_TRIANGLES, cube->count, GL_UNSIGNED_INT, nullptr);
  };
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  switch (warmUpStep_) {
    case kOpaque:
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
      drawLit();
      glDisable(GL_CULL_FACE);
      drawLit();  // planes
      break;
    case kSeeThrough:
      glEnable(GL_BLEND);
      drawLit();  // particle cubes
      glDepthMask(GL_FALSE);
      glEnable(GL_CULL_FACE);
      drawLit();  // see-through renderers
      glDisable(GL_CULL_FACE);
      break;
    case kSky:
      glDepthFunc(GL_LEQUAL);
      glDepthMask(GL_FALSE);
      gpu_->sky->Use();
      glBindVertexArray(gpu_->emptyVao.get());
      glDrawArrays(GL_TRIANGLES, 0, 3);
      break;
    case kSprites: {
      glEnable(GL_BLEND);
      glDepthMask(GL_FALSE);
      const SpriteVertex quad[3] = {{{-1, -1, 0}, {-1, -1}, glm::vec4(1), 0},
                                    {{1, -1, 0}, {1, -1}, glm::vec4(1), 0},
                                    {{0, 1, 0}, {0, 1}, glm::vec4(1), 0}};
      glBindVertexArray(gpu_->spriteVao.get());
      glBindBuffer(GL_ARRAY_BUFFER, gpu_->spriteBuffer.get());
      // glBufferData below shrinks the storage to these three vertices. Recording that makes
      // DrawParticles allocate again as soon as it has more.
      gpu_->spriteCapacity = std::size(quad);
      glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
      gpu_->sprite->Use();
      gpu_->sprite->Set("uViewProjection", glm::mat4(1));
      glDrawArrays(GL_TRIANGLES, 0, 3);
      break;
    }
    default:
      break;
  }
  // The pixel goes back to the empty colour; the frame draws over it as usual.
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  const auto& c = settings_.emptyColor;
  glClearColor(c.r, c.g, c.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return true;
}

// Scales the screen by a render scale held between 0.25 and 1, so 1280 x 720 at 0.5 gives 640 x
// 360. A side never rounds down to 0, which would not make a valid target.
glm::ivec2 GlRenderer::SceneTargetSize(glm::ivec2 screen) const {
  const float scale = std::clamp(settings_.renderScale, 0.25f, 1.0f);
  if (!(scale < 1)) return screen;
  return glm::max(glm::ivec2(1), glm::ivec2(glm::round(glm::vec2(screen) * scale)));
}

int GlRenderer::SceneSamples(const Frame& frame) const {
  // A multisampled target resolves only at its own size.
  return frame.target == frame.screen ? settings_.msaaSamples : 0;
}

// Returns two corners, (x0, y0, x1, y1), and not a width and height. With a 1280 x 720 screen and
// a 640 x 360 target, a camera on the right half has the pixel rect (640, 0, 640, 720), which
// scales to (320, 0, 320, 360) and gives (320, 0, 640, 360).
glm::ivec4 GlRenderer::TargetRect(const Frame& frame, const Camera& camera) {
  // The camera's rect in whole pixels of the target, clipped to it.
  const glm::vec2 scale = glm::vec2(frame.target) / glm::vec2(frame.screen);
  const glm::vec4 r = camera.pixelRect() * glm::vec4(scale, scale);
  // The far edges are rounded, not the width and height, so cameras that share an edge share the
  // same pixel boundary, with no gap or overlap between them.
  return {std::clamp(static_cast<int>(std::round(r.x)), 0, frame.target.x),
          std::clamp(static_cast<int>(std::round(r.y)), 0, frame.target.y),
          std::clamp(static_cast<int>(std::round(r.x + r.z)), 0, frame.target.x),
          std::clamp(static_cast<int>(std::round(r.y + r.w)), 0, frame.target.y)};
}

bool GlRenderer::HiddenByLaterCamera(const Frame& frame, size_t cameraIndex) {
  // A later camera that clears colour and depth over all of this one's rect paints over
  // everything it would draw.
  const glm::ivec4 mine = TargetRect(frame, *frame.cameras[cameraIndex]);
  for (size_t i = cameraIndex + 1; i < frame.cameras.size(); ++i) {
    const Camera& later = *frame.cameras[i];
    if (later.clearFlags != CameraClearFlags::Skybox &&
        later.clearFlags != CameraClearFlags::SolidColor)
      continue;
    const glm::ivec4 r = TargetRect(frame, later);
    if (r.x <= mine.x && r.y <= mine.y && r.z >= mine.z && r.w >= mine.w) return true;
  }
  return false;
}

// Fits the light's projection to the casters, the receivers and the cameras' view, and redraws the
// depth map if anything in it changed. An early return before shadowOn is set leaves the frame
// without shadows.
void GlRenderer::DrawShadowMap(Frame& frame) {
  std::vector<BoundingBox> casters;
  BoundingBox receivers;
  bool anyReceiver = false;
  for (auto& item : frame.items) {
    // Mostly clear things (a faint glow, a ghost) do not darken what is behind them.
    item.castsShadow = item.renderer->castShadows && item.renderer->color.a >= 0.5f &&
                       item.renderer->mesh != "plane";
    if (item.castsShadow) casters.push_back(item.bounds);
    if (item.renderer->receiveShadows) {
      // The first receiver replaces the default box instead of joining it, so the default does not
      // stretch the fitted area.
      receivers = anyReceiver ? receivers.Union(item.bounds) : item.bounds;
      anyReceiver = true;
    }
  }
  if (casters.empty() || !anyReceiver) return;
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  const int size = std::clamp(settings_.shadowMapSize, 256, std::max(256, maxSize));
  if (!gpu_->EnsureShadowMap(size)) return;
  // What the cameras can see, up to the shadow distance.
  std::vector<glm::vec3> focus;
  for (const Camera* camera : frame.cameras) {
    const float nearPlane = std::max(0.01f, camera->nearClipPlane);
    // The far end is cut to the shadow distance, so a camera reaching to 1000 with a distance of
    // 60 counts up to 60. The 0.1 keeps the two ends apart when the distance is shorter than the
    // near plane.
    const float farPlane =
        std::max(nearPlane + 0.1f, std::min(camera->farClipPlane, settings_.shadowDistance));
    for (float z : {nearPlane, farPlane}) {
      // The two low bits of corner give the viewport corners (0,0), (1,0), (0,1) and (1,1). With
      // the near and far depth, each camera adds eight points.
      for (int corner = 0; corner < 4; ++corner) {
        focus.push_back(camera->ViewportToWorldPoint(
            {static_cast<float>(corner & 1), static_cast<float>(corner >> 1), z}));
      }
    }
  }
  const auto fit = FitDirectionalShadow(-frame.toLight, casters, receivers, focus, size);
  if (!fit) return;
  frame.shadow = *fit;
  // Set before the comparison below, because a map kept from an earlier frame still has to be used
  // by the lit pass.
  frame.shadowOn = true;
  stats_.shadowCasters = static_cast<int>(casters.size());

  std::vector<float> content(glm::value_ptr(frame.shadow.viewProjection),
                             glm::value_ptr(frame.shadow.viewProjection) + 16);
  content.reserve(16 + casters.size() * 17);
  for (const auto& item : frame.items) {
    if (!item.castsShadow) continue;
    // The serial goes in as two exact halves.
    content.push_back(static_cast<float>(item.mesh->serial & 0xffffff));
    // A float holds whole numbers exactly up to 24 bits, hence the split. Serial 16777217 goes in
    // as 1 and 1; as a single float it would round to 16777216 and look like another mesh.
    content.push_back(static_cast<float>(item.mesh->serial >> 24));
    content.insert(content.end(), glm::value_ptr(item.model), glm::value_ptr(item.model) + 16);
  }
  if (content == gpu_->shadowContent) return;
  gpu_->shadowContent = std::move(content);

  glBindFramebuffer(GL_FRAMEBUFFER, gpu_->shadowFbo.get());
  glViewport(0, 0, size, size);
  // A scissor rect left from another pass would limit glClear and the casters to part of the map.
  // Render switches the test on again before the cameras draw.
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Both faces go in: planes and open shapes cast too, and no winding guess is needed.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth slightly away from the light, more on slopes, so that lit surfaces do
  // not shadow themselves in stripes.
  glPolygonOffset(1.5f, 3.0f);
  const auto& program = *gpu_->shadow;
  program.Use();
  program.Set("uLightViewProjection", frame.shadow.viewProjection);
  for (const auto& item : frame.items) {
    if (!item.castsShadow) continue;
    program.Set("uModel", item.model);
    glBindVertexArray(item.mesh->vao.get());
    glDrawElements(GL_TRIANGLES, item.mesh->count, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Draws one camera's view: clear, opaque items, sky, particles, then see-through items. This order
// matters, because blended things need what lies behind them to be in the target already.
void GlRenderer::DrawCamera(Frame& frame, size_t cameraIndex) {
  Camera& camera = *frame.cameras[cameraIndex];
  const glm::ivec4 rect = TargetRect(frame, camera);
  const int x0 = rect.x, y0 = rect.y, x1 = rect.z, y1 = rect.w;
  if (x1 <= x0 || y1 <= y0) return;
  glViewport(x0, y0, x1 - x0, y1 - y0);
  glScissor(x0, y0, x1 - x0, y1 - y0);

  glDepthMask(GL_TRUE);
  const auto flags = camera.clearFlags;
  const bool clearsColor =
      flags == CameraClearFlags::Skybox || flags == CameraClearFlags::SolidColor;
  const SkyGradient* gradient = camera.GetComponent<SkyGradient>();
  if (gradient && !gradient->isActiveAndEnabled()) gradient = nullptr;
  // An enabled SkyGradient brings a sky even to a camera set to SolidColor. Cameras that do not
  // clear colour get none, as it would cover the picture beneath.
  const bool sky = clearsColor && (gradient || flags == CameraClearFlags::Skybox);
  const glm::vec4 top = gradient ? gradient->top : settings_.skyTop;
  const glm::vec4 horizon = gradient ? gradient->horizon : settings_.skyHorizon;
  if (clearsColor) {
    const glm::vec4 clear = sky ? horizon : camera.clearColor;
    glClearColor(clear.r, clear.g, clear.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (flags == CameraClearFlags::Depth) {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  // Without working programs the camera still shows its clear colour, but nothing is drawn on it.
  if (!ok()) return;
  // The sky goes behind everything opaque, drawn after it at the far plane: the depth test
  // then spares every pixel the scene already covers.
  auto drawSky = [&] {
    if (!sky) return;
    // The pale band sits on the horizon of the ground plane, wherever the camera looks.
    const glm::vec3 forward = camera.transform().forward();
    const glm::vec3 flat(forward.x, 0, forward.z);
    float horizonHeight = 0;
    // A camera looking straight up or down has no level direction to normalise, so the horizon
    // height stays 0.
    if (glm::length(flat) > 1e-3f) {
      // A distant point at the camera's own height. Its viewport y is where the horizon appears on
      // screen, so the band shifts as the camera tilts.
      const glm::vec3 far = camera.transform().position() +
                            glm::normalize(flat) * std::max(1.0f, camera.farClipPlane * 0.5f);
      horizonHeight = camera.WorldToViewportPoint(far).y;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    gpu_->sky->Use();
    gpu_->sky->Set("uTop", top);
    gpu_->sky->Set("uBottom", horizon);
    gpu_->sky->Set("uHorizon", std::isfinite(horizonHeight) ? horizonHeight : 0.0f);
    glBindVertexArray(gpu_->emptyVao.get());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    // Puts back the depth and cull state that the particle and see-through passes start from.
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
  };

  const glm::mat4 view = camera.worldToCameraMatrix();
  const glm::mat4 viewProjection = camera.projectionMatrix() * view;
  const auto planes = camera.frustumPlanes();
  const glm::vec3 eye = camera.transform().position();
  glFrontFace(FrontFaceFor(viewProjection));

  std::vector<const DrawItem*> opaque, transparent;
  for (const auto& item : frame.items) {
    // Layers are matched by bit: an item on layer 3 has bit 8 and is skipped when the mask lacks
    // it. Skips here are not counted as culled, unlike those of the frustum test.
    if (!(camera.cullingMask & item.layerBit)) continue;
    if (!Camera::BoundsInPlanes(planes, item.bounds.min, item.bounds.max)) {
      ++stats_.objectsCulled;
      continue;
    }
    (item.transparent ? transparent : opaque).push_back(&item);
  }
  // Near things first, so the depth test spares the hidden parts of what comes after; big
  // things (the ground) last, as they are mostly hidden behind the rest.
  auto nearness = [&](const DrawItem* item) {
    const glm::vec3 size = item->bounds.max - item->bounds.min;
    // The test is on the squared diagonal, so things over 20 units across go last. A 30 x 30
    // ground has 900 + 900 = 1800, above 400, and the added 1e12 puts it behind ordinary squared
    // distances.
    const float big = glm::dot(size, size) > 400 ? 1e12f : 0.0f;
    const glm::vec3 d = item->bounds.center() - eye;
    return glm::dot(d, d) + big;
  };
  std::sort(opaque.begin(), opaque.end(),
            [&](const DrawItem* a, const DrawItem* b) { return nearness(a) < nearness(b); });
  // Back to front, so each see-through surface blends over what is behind it.
  std::sort(transparent.begin(), transparent.end(), [&](const DrawItem* a, const DrawItem* b) {
    const glm::vec3 ca = a->bounds.center(), cb = b->bounds.center();
    return glm::dot(ca - eye, ca - eye) > glm::dot(cb - eye, cb - eye);
  });

  const auto& lit = *LitProgram();
  lit.Use();
  lit.Set("uViewProjection", viewProjection);
  lit.Set("uCameraPos", eye);
  lit.Set("uLightDir", frame.toLight);
  lit.Set("uLightColor", frame.lightColor);
  lit.Set("uAmbientSky", frame.ambientSky);
  lit.Set("uAmbientGround", frame.ambientGround);
  lit.Set("uShadowStrength", frame.shadowStrength);
  lit.Set("uLightMatrix", frame.shadow.textureMatrix);
  // The width of one shadow map texel in texture coordinates: 1/2048 for a map of 2048.
  lit.Set("uShadowTexel", gpu_->shadowSize > 0 ? 1.0f / gpu_->shadowSize : 0.0f);
  lit.Set("uShadowRadius", std::max(0.0f, settings_.shadowSoftness));
  lit.Set("uNormalOffset", frame.shadow.texelSize * 1.5f);
  lit.Set("uTexture", 0);
  lit.Set("uShadowMap", 1);
  // Far things fade into the colour behind them.
  const glm::vec4 fog =
      sky ? horizon
          : (flags == CameraClearFlags::SolidColor ? camera.clearColor : settings_.skyHorizon);
  lit.Set("uFogColor", ToLinear(fog));
  lit.Set("uFogStart", settings_.fogStart);
  lit.Set("uFogEnd", settings_.fogEnd);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, gpu_->shadowDepth.get());
  glActiveTexture(GL_TEXTURE0);

  auto drawItem = [&](const DrawItem& item) {
    const MeshRenderer& r = *item.renderer;
    // Uniforms keep their value from one draw to the next, so each of these is set for each item.
    // Skipping one would carry over the previous item's colour or flags.
    lit.Set("uModel", item.model);
    lit.Set("uNormalMatrix", item.normalMatrix);
    lit.Set("uColor", r.color);
    lit.Set("uEmission", std::max(0.0f, r.emission));
    lit.Set("uShadowOn", frame.shadowOn && r.receiveShadows ? 1 : 0);
    lit.Set("uUseTexture", item.texture ? 1 : 0);
    // Lands on texture unit 0, made active above. With unit 1 active it would replace the shadow
    // map.
    if (item.texture) glBindTexture(GL_TEXTURE_2D, item.texture);
    glBindVertexArray(item.mesh->vao.get());
    glDrawElements(GL_TRIANGLES, item.mesh->count, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
    ++stats_.objectsDrawn;
  };

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  for (const DrawItem* item : opaque) {
    // Planes are seen from both sides (a card, a sign).
    if (item->renderer->mesh == "plane") glDisable(GL_CULL_FACE);
    drawItem(*item);
    if (item->renderer->mesh == "plane") glEnable(GL_CULL_FACE);
  }
  drawSky();

  DrawParticles(frame, viewProjection, view);

  if (!transparent.empty()) {
    // The sky and sprite passes switch programs, so the lit one has to be chosen again. Its camera
    // and light uniforms are stored with the program and still hold.
    lit.Use();
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // See-through surfaces test depth but do not write it, so one does not hide another that is
    // drawn after it.
    glDepthMask(GL_FALSE);
    for (const DrawItem* item : transparent) drawItem(*item);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glDisable(GL_CULL_FACE);
}

// Draws cube particles with the lit program and the rest as quads that face the camera. DrawCamera
// must have set the lit program's camera, light and fog uniforms first, as only the per-object
// ones are set here.
void GlRenderer::DrawParticles(Frame& frame, const glm::mat4& viewProjection,
                               const glm::mat4& view) {
  if (frame.bursts.empty()) return;
  // The first two columns of the inverse view matrix are the camera's right and up axes in world
  // space. Quads built from them face the camera.
  const glm::mat4 toWorld = glm::inverse(view);
  const glm::vec3 right = glm::normalize(glm::vec3(toWorld[0]));
  const glm::vec3 up = glm::normalize(glm::vec3(toWorld[1]));
  auto& sprites = gpu_->sprites;
  sprites.clear();
  std::vector<std::pair<glm::mat4, glm::vec4>> cubes;
  for (ParticleBurst* burst : frame.bursts) {
    for (const Particle& p : burst->particles()) {
      const float size = burst->SizeOf(p);
      if (size <= 0) continue;
      ++stats_.particles;
      const glm::vec4 color = burst->ColorOf(p);
      if (burst->shape == ParticleShape::Cube) {
        glm::mat4 m = glm::translate(glm::mat4(1), p.position);
        // The matrices apply from right to left: a cube is scaled, turned about its own centre and
        // only then moved to its place.
        m = glm::rotate(m, glm::radians(p.spin), glm::normalize(glm::vec3(1, 1, 0.3f)));
        cubes.emplace_back(glm::scale(m, glm::vec3(size)), color);
        continue;
      }
      // Turns the half-size axes by the spin. With size 2 and spin 0, c is 1 and s is 0, so r is
      // right, u is up and the quad is 2 units wide. At 90 degrees r becomes up and u becomes
      // minus right.
      const float a = glm::radians(p.spin), c = std::cos(a) * size * 0.5f,
                  s = std::sin(a) * size * 0.5f;
      const glm::vec3 r = right * c + up * s, u = up * c - right * s;
      const float shape = burst->shape == ParticleShape::Star ? 1.0f : 0.0f;
      const SpriteVertex quad[4] = {{p.position - r - u, {-1, -1}, color, shape},
                                    {p.position + r - u, {1, -1}, color, shape},
                                    {p.position + r + u, {1, 1}, color, shape},
                                    {p.position - r + u, {-1, 1}, color, shape}};
      // Two triangles that share the diagonal from corner 0 to corner 2, written out as six
      // vertices because sprites are drawn without an index buffer.
      sprites.insert(sprites.end(), {quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]});
    }
  }

  if (!cubes.empty()) {
    const auto& lit = *LitProgram();
    lit.Use();
    const GpuMesh* cube = gpu_->Upload(SharedShapeMesh(MeshShape::Cube));
    glBindVertexArray(cube->vao.get());
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Overwrites values the previous item left in the lit program. See-through items drawn later
    // are not affected, since drawItem sets all of these again.
    lit.Set("uShadowOn", 0);
    lit.Set("uUseTexture", 0);
    lit.Set("uEmission", 0.3f);
    for (const auto& [model, color] : cubes) {
      lit.Set("uModel", model);
      lit.Set("uNormalMatrix", glm::transpose(glm::inverse(glm::mat3(model))));
      lit.Set("uColor", color);
      glDrawElements(GL_TRIANGLES, cube->count, GL_UNSIGNED_INT, nullptr);
      ++stats_.drawCalls;
    }
    glDisable(GL_BLEND);
  }

  if (!sprites.empty()) {
    glBindVertexArray(gpu_->spriteVao.get());
    glBindBuffer(GL_ARRAY_BUFFER, gpu_->spriteBuffer.get());
    // Storage grows to twice the need, so a slowly growing burst does not reallocate each frame:
    // 600 vertices after a capacity of 400 give 1200. Smaller frames reuse the storage and fill
    // only its front.
    if (sprites.size() > gpu_->spriteCapacity) {
      gpu_->spriteCapacity = sprites.size() * 2;
      glBufferData(GL_ARRAY_BUFFER, gpu_->spriteCapacity * sizeof(SpriteVertex), nullptr,
                   GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, sprites.size() * sizeof(SpriteVertex), sprites.data());
    gpu_->sprite->Use();
    gpu_->sprite->Set("uViewProjection", viewProjection);
    // The quads are drawn whichever way their winding turns out on screen. Culling is switched on
    // again below because the see-through pass that follows expects it.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(sprites.size()));
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
  }
}

}  // namespace platform
