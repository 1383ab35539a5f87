/*
 * Builds the GL objects that last beyond one frame and hands them back until they no longer fit:
 * the sprite vertex layout, the uploaded meshes, the shadow map and the scene's render target.
 * Everything here needs a current GL context. Upload and PruneMeshes share one table keyed by mesh
 * address, in which an expired source marks an entry as dead. The two targets are rebuilt when
 * their size changes, and the scene target also when its sample count does.
 */
#include "platform/render/gl_state.h"

#include <algorithm>
#include <cstddef>

#include "platform/core/log.h"

namespace platform {

namespace {
// A multisampled target resolves only into a window of its own format; a browser's canvas
// without alpha is RGB8.
#ifdef __EMSCRIPTEN__
constexpr GLenum kSceneColorFormat = GL_RGB8;
// OpenGL ES accepts only certain pairs of internal format and pixel layout, so this constant has
// to change together with the one above.
constexpr GLenum kSceneColorLayout = GL_RGB;
#else
constexpr GLenum kSceneColorFormat = GL_RGBA8;
constexpr GLenum kSceneColorLayout = GL_RGBA;
#endif
}  // namespace

// A vertex array records, for each attribute, the buffer bound when its pointer is set, so the
// sprite buffer must be bound before the first glVertexAttribPointer. The locations are those of
// kSpriteVertex.
GlState::GlState() {
  glBindVertexArray(spriteVao.get());
  glBindBuffer(GL_ARRAY_BUFFER, spriteBuffer.get());
  glEnableVertexAttribArray(0);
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
}

// Returns the mesh's buffers, creating them on first sight. `mesh` must not be null. A live entry
// is returned without comparing contents, so vertices changed after the first upload do not reach
// the GPU. The pointer refers into `meshes` and ends when PruneMeshes erases that entry.
const GpuMesh* GlState::Upload(const std::shared_ptr<const Mesh>& mesh) {
  auto it = meshes.find(mesh.get());
  // A dead entry at the same address belonged to a mesh that is gone.
  if (it != meshes.end() && !it->second.source.expired()) return &it->second;
  GpuMesh g;
  g.source = mesh;
  // Each upload gets a new number, which sets apart two meshes that held the same address one
  // after the other.
  g.serial = ++uploads;
  g.vao = GlVertexArray::Create();
  g.vertices = GlBuffer::Create();
  g.indices = GlBuffer::Create();
  g.count = static_cast<GLsizei>(mesh->indices.size());
  glBindVertexArray(g.vao.get());
  glBindBuffer(GL_ARRAY_BUFFER, g.vertices.get());
  glBufferData(GL_ARRAY_BUFFER, mesh->vertices.size() * sizeof(MeshVertex), mesh->vertices.data(),
               GL_STATIC_DRAW);
  // The index buffer binding is part of the vertex array, so it has to be made while `g.vao` is
  // bound and left in place until that is unbound.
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
  // A plain insert would keep a dead entry found at this address; this overwrites it.
  auto [slot, inserted] = meshes.insert_or_assign(mesh.get(), std::move(g));
  return &slot->second;
}

// Counts its calls: after a sweep the next 119 return early and the 120th sweeps, about every two
// seconds at one call a frame and 60 frames a second. Until then dead entries do no harm, since
// Upload checks for them.
void GlState::PruneMeshes() {
  // Meshes nobody holds any more (custom meshes of destroyed objects) free their buffers.
  if (++framesSincePrune < 120) return;
  framesSincePrune = 0;
  std::erase_if(meshes, [](const auto& entry) { return entry.second.source.expired(); });
}

// Returns whether a shadow map of `size` by `size` texels is ready. Building one leaves
// framebuffer 0 bound, so bind shadowFbo before drawing into it. A failed build leaves shadowFbo
// empty, and the next call tries again.
bool GlState::EnsureShadowMap(int size) {
  if (shadowSize == size && shadowFbo) return true;
  // The new texture has no depth drawn yet, so nothing noted about the old map may outlive it.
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
  // sampler2DShadow needs comparison mode; without it the lookup is undefined. A lookup gives 1,
  // lit, where the pixel's depth is at most the stored one.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  shadowFbo = GlFramebuffer::Create();
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo.get());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowDepth.get(), 0);
  // With no colour attachment, desktop GL 3.3 calls the framebuffer incomplete unless the draw and
  // read buffers are both none.
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    Log::Error("the shadow map framebuffer is incomplete; shadows are off");
    shadowFbo.Reset();
    return false;
  }
  shadowSize = size;
  return true;
}

// On true the scene target is bound and ready to draw into; on false the caller has to draw into
// the window.
bool GlState::BindSceneTarget(glm::ivec2 size, int samples) {
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // Clamping comes before the comparison with sceneSamples: a request for 8 on a driver that
  // allows 4 is stored as 4 and matches next time, instead of rebuilding the target on every call.
  samples = std::min(samples, static_cast<int>(maxSamples));
  // One sample and none mean the same target, so both are stored as 0.
  if (samples <= 1) samples = 0;
  if (sceneFailed) return false;
  if (!sceneFbo || sceneSize != size || sceneSamples != samples) {
    // Both are released first because the attachment below is chosen by whether sceneColor exists.
    // Going from 4 samples to 0, a leftover renderbuffer would be attached in place of the
    // texture.
    sceneColor.Reset();
    sceneTexture.Reset();
    if (samples > 0) {
      sceneColor = GlRenderbuffer::Create();
      glBindRenderbuffer(GL_RENDERBUFFER, sceneColor.get());
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, kSceneColorFormat, size.x, size.y);
    } else {
      sceneTexture = GlTexture::Create();
      glBindTexture(GL_TEXTURE_2D, sceneTexture.get());
      glTexImage2D(GL_TEXTURE_2D, 0, kSceneColorFormat, size.x, size.y, 0, kSceneColorLayout,
                   GL_UNSIGNED_BYTE, nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glBindTexture(GL_TEXTURE_2D, 0);
    }
    sceneDepth = GlRenderbuffer::Create();
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth.get());
    // Depth must have as many samples as colour or the framebuffer is incomplete; 0 samples gives
    // plain storage.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    sceneFbo = GlFramebuffer::Create();
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo.get());
    if (sceneColor) {
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                sceneColor.get());
    } else {
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                             sceneTexture.get(), 0);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              sceneDepth.get());
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::Warning("no ", samples, "x multisampled ", size.x, " x ", size.y,
                   " target; drawing into the window, which has no depth buffer");
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      sceneFbo.Reset();
      // Stops later calls from retrying, and from logging the warning again, whatever size they
      // ask for.
      sceneFailed = true;
      return false;
    }
    sceneSize = size;
    sceneSamples = samples;
  }
  // Bound even when nothing was rebuilt, since other passes bind framebuffers of their own in
  // between.
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo.get());
  return true;
}

}  // namespace platform
