/*
 * Turns the vertices and batches recorded by Draw2D into OpenGL draw calls and stores the textures
 * they refer to. Construction builds one program per shape kind, a white 1 x 1 texture and a
 * vertex array that reads RecordedVertex straight from a single streaming buffer. Textures sit in
 * a map keyed by handle id, and a batch's id is resolved to a GL name when Flush draws it. Flush
 * uploads the whole recording once, draws the batches in recorded order and then clears the
 * recording. WarmUp sets up similar state for a tiny draw and shares Flush's buffer, so both must
 * keep the capacity counter right.
 */
#include "platform/render/gl_draw_2d.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/assets.h"
#include "platform/core/log.h"
#include "platform/render/bitmap.h"
#include "platform/render/gl_object.h"
#include "platform/render/gl_program.h"
#include "platform/render/gl_shaders.h"

namespace platform {

// The members own their GL names, so erasing a map entry or destroying this struct deletes the
// objects; the context must still be current then.
struct GlDraw2D::Gpu {
  struct Texture {
    GlTexture texture;
    glm::ivec2 size{0};
    TextureFormat format = TextureFormat::RGBA8;
  };
  // One program per shape kind (see kOverlayFragment).
  std::optional<GlProgram> programs[4];
  // These initializers generate GL names while gpu_ is being constructed, before the body of the
  // GlDraw2D constructor runs.
  GlVertexArray vao = GlVertexArray::Create();
  GlBuffer vbo = GlBuffer::Create();
  GlTexture white = GlTexture::Create();
  std::map<uint32_t, Texture> textures;
  // Starts at 1 because id 0 is the empty handle. Ids count up and are not handed back by
  // DestroyTexture, so a stale handle finds nothing instead of somebody else's texture.
  uint32_t nextId = 1;
  // Has to match the last glBufferData call, since Flush compares against it to decide whether
  // glBufferSubData fits.
  size_t capacity = 0;  // vertices the buffer holds
};

namespace {

// WebGL 2 has no texture swizzle: there coverage textures are stored white, with the coverage
// as alpha, at four times the memory.
#ifdef __EMSCRIPTEN__
constexpr bool kCoverageSwizzle = false;
#else
constexpr bool kCoverageSwizzle = true;
#endif

// Fills the image with 255 and then overwrites every fourth byte, so coverage 128 becomes the
// pixel (255, 255, 255, 128). Null input gives an empty vector.
std::vector<uint8_t> WhiteWithCoverage(const void* coverage, int width, int height) {
  std::vector<uint8_t> rgba;
  if (!coverage) return rgba;
  const auto* in = static_cast<const uint8_t*>(coverage);
  // The cast comes before the multiplication so that it is done in size_t: 32768 x 32768 x 4 does
  // not fit in an int.
  rgba.resize(static_cast<size_t>(width) * height * 4, 255);
  for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i) rgba[i * 4 + 3] = in[i];
  return rgba;
}

// Acts on the texture currently bound to `target`. GL's default minifying filter expects mipmaps;
// with level 0 alone uploaded, the texture would be incomplete and would not sample properly.
void SetFilters(GLenum target) {
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

GlDraw2D::GlDraw2D(Assets& assets) : assets_(assets), gpu_(std::make_unique<Gpu>()) {
  // A failed build leaves its slot empty, which ok() reports.
  for (int kind = 0; kind < 4; ++kind)
    gpu_->programs[kind] = GlProgram::Build(shaders::kOverlay[kind]);
  glBindTexture(GL_TEXTURE_2D, gpu_->white.get());
  const uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  SetFilters(GL_TEXTURE_2D);

  glBindVertexArray(gpu_->vao.get());
  glBindBuffer(GL_ARRAY_BUFFER, gpu_->vbo.get());
  using V = RecordedVertex;
  // The position in this table is the attribute location the shader reads, so reordering entries
  // means changing the shader inputs too. Sizes count floats; offsets are in bytes.
  const struct {
    GLint size;
    size_t offset;
  } attributes[] = {{2, offsetof(V, position)}, {2, offsetof(V, uv)},   {4, offsetof(V, color)},
                    {2, offsetof(V, local)},    {2, offsetof(V, half)}, {4, offsetof(V, shape)},
                    {2, offsetof(V, star)}};
  // glVertexAttribPointer stores the currently bound array buffer in the vertex array, so the
  // buffer is bound first. The plain GL_ARRAY_BUFFER binding is not part of the vertex array,
  // which is why uploads bind it again.
  for (GLuint i = 0; i < 7; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, attributes[i].size, GL_FLOAT, GL_FALSE, sizeof(V),
                          reinterpret_cast<const void*>(attributes[i].offset));
  }
  glBindVertexArray(0);
}

// Defined here because unique_ptr needs the complete Gpu type to delete it.
GlDraw2D::~GlDraw2D() = default;

// A single missing program turns off all overlay drawing, as Flush and WarmUp dereference every
// program without further checks.
bool GlDraw2D::ok() const {
  for (const auto& program : gpu_->programs) {
    if (!program) return false;
  }
  return true;
}

TextureHandle GlDraw2D::CreateTexture(int width, int height, TextureFormat format,
                                      const void* pixels) {
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  if (width <= 0 || height <= 0 || width > maxSize || height > maxSize) {
    Log::Error("Draw2D::CreateTexture: bad size ", width, " x ", height, " (at most ", maxSize,
               ")");
    return {};
  }
  Gpu::Texture t{GlTexture::Create(), {width, height}, format};
  glBindTexture(GL_TEXTURE_2D, t.texture.get());
  // Rows arrive tightly packed. With GL's default alignment of 4, an R8 row 5 pixels wide would be
  // read as 8 bytes and the image would come out skewed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (format == TextureFormat::R8 && !kCoverageSwizzle) {
    const auto white = WhiteWithCoverage(pixels, width, height);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels ? white.data() : nullptr);
  } else if (format == TextureFormat::R8) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    // Coverage textures read as white with the coverage as alpha, so tints colour them.
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  }
  SetFilters(GL_TEXTURE_2D);
  // Back to GL's default, so other uploads do not inherit the tight packing.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  const TextureHandle handle{gpu_->nextId++};
  gpu_->textures.emplace(handle.id, std::move(t));
  return handle;
}

void GlDraw2D::UpdateTexture(TextureHandle texture, int x, int y, int width, int height,
                             const void* pixels) {
  auto it = gpu_->textures.find(texture.id);
  if (it == gpu_->textures.end()) {
    Log::Error("Draw2D::UpdateTexture: unknown texture ", texture.id);
    return;
  }
  const auto& t = it->second;
  // A region may end exactly on the edge: in a texture 64 wide, x = 60 with width 4 passes and x =
  // 61 is refused.
  if (!pixels || x < 0 || y < 0 || width < 0 || height < 0 || x + width > t.size.x ||
      y + height > t.size.y) {
    Log::Error("Draw2D::UpdateTexture: region ", x, ",", y, " ", width, " x ", height,
               " is outside the ", t.size.x, " x ", t.size.y, " texture");
    return;
  }
  glBindTexture(GL_TEXTURE_2D, t.texture.get());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const bool r8 = t.format == TextureFormat::R8;
  if (r8 && !kCoverageSwizzle) {
    const auto white = WhiteWithCoverage(pixels, width, height);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
  } else {
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, r8 ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE,
                    pixels);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

// Erasing the entry runs the GlTexture destructor, which deletes the GL name. Batches already
// recorded keep the id and fall back to white in Flush.
void GlDraw2D::DestroyTexture(TextureHandle texture) {
  gpu_->textures.erase(texture.id);
}

TextureHandle GlDraw2D::LoadTexture(const std::string& contentPath) {
  // A hit may be the empty handle of an earlier failure, so a missing file is not tried again.
  if (auto it = loaded_.find(contentPath); it != loaded_.end()) return it->second;
  TextureHandle handle;
  const std::string file = assets_.FilePath(contentPath);
  if (file.empty()) {
    Log::Error("texture '", contentPath, "' is not in the content folder");
  } else if (auto bitmap = LoadBitmapFile(file)) {
    handle =
        CreateTexture(bitmap->width, bitmap->height, TextureFormat::RGBA8, bitmap->rgba.data());
  }
  loaded_[contentPath] = handle;  // failures too, so they are logged once
  return handle;
}

glm::ivec2 GlDraw2D::TextureSize(TextureHandle texture) const {
  auto it = gpu_->textures.find(texture.id);
  return it == gpu_->textures.end() ? glm::ivec2(0) : it->second.size;
}

// The map keeps ownership of the returned name, so it is valid until the texture is destroyed.
unsigned GlDraw2D::glTexture(TextureHandle texture) const {
  auto it = gpu_->textures.find(texture.id);
  return it == gpu_->textures.end() ? 0u : it->second.texture.get();
}

void GlDraw2D::WarmUp() {
  if (!ok()) return;
  // The same vertex is used three times, so the recorded positions span no area.
  const RecordedVertex v{{0, 0}, {0, 0}, glm::vec4(1), {0, 0}, {1, 1}, {0, 0, 0, 1}, {5, 0.5f}};
  const RecordedVertex triangle[3] = {v, v, v};
  glBindVertexArray(gpu_->vao.get());
  glBindBuffer(GL_ARRAY_BUFFER, gpu_->vbo.get());
  glBufferData(GL_ARRAY_BUFFER, sizeof triangle, triangle, GL_STREAM_DRAW);
  // glBufferData has just replaced the storage with room for three vertices. Without lowering the
  // count, the next Flush could write past the end of the buffer.
  gpu_->capacity = std::size(triangle);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, gpu_->white.get());
  for (const auto& program : gpu_->programs) {
    program->Use();
    program->Set("uScreen", glm::vec2(1));
    program->Set("uTexture", 0);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

int GlDraw2D::Flush(glm::ivec2 screen) {
  const auto& vertices = recordedVertices();
  int drawCalls = 0;
  if (ok() && !vertices.empty() && screen.x > 0 && screen.y > 0) {
    glBindVertexArray(gpu_->vao.get());
    glBindBuffer(GL_ARRAY_BUFFER, gpu_->vbo.get());
    const size_t bytes = vertices.size() * sizeof(RecordedVertex);
    // Growing to double what is needed avoids a new allocation for each slightly longer recording:
    // 600 vertices against a capacity of 400 reserve 1200.
    if (vertices.size() > gpu_->capacity) {
      gpu_->capacity = vertices.size() * 2;
      glBufferData(GL_ARRAY_BUFFER, gpu_->capacity * sizeof(RecordedVertex), nullptr,
                   GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices.data());

    glViewport(0, 0, screen.x, screen.y);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage accumulates: 0.5 drawn over 0.5 gives 0.5 + 0.5 *
    // 0.5 = 0.75, where the colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Uniform values belong to a program, so the screen size has to be set in each of the four.
    for (const auto& program : gpu_->programs) {
      program->Use();
      program->Set("uScreen", glm::vec2(screen));
      program->Set("uTexture", 0);
    }
    glActiveTexture(GL_TEXTURE0);
    // Matches no kind, which forces a Use for the first batch; the loop above left the last
    // program current.
    int kind = -1;
    for (const auto& batch : batches()) {
      // The kind indexes the programs array, so it is held to 0..3.
      const int batchKind = std::clamp(batch.kind, 0, 3);
      if (batchKind != kind) {
        kind = batchKind;
        gpu_->programs[kind]->Use();
      }
      GLuint name = gpu_->white.get();
      if (batch.texture) {
        const GLuint t = glTexture(batch.texture);
        if (t) name = t;  // a destroyed texture draws as its tint
      }
      glBindTexture(GL_TEXTURE_2D, name);
      if (batch.clipped) {
        glEnable(GL_SCISSOR_TEST);
        // Clip rects and glScissor both count from the bottom-left, so no flip is needed.
        glScissor(batch.clip.x, batch.clip.y, batch.clip.z, batch.clip.w);
      } else {
        glDisable(GL_SCISSOR_TEST);
      }
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.first),
                   static_cast<GLsizei>(batch.count));
      ++drawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
  }
  // Runs even when nothing could be drawn; otherwise the recording would grow frame after frame.
  ClearRecording();
  return drawCalls;
}

}  // namespace platform
