#pragma once
// What the GL backend keeps on the GPU between frames: uploaded meshes, the shadow map, the
// scene target and the particle buffer. Internal to the GL backend.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/gl_object.h"
#include "platform/render/mesh.h"

namespace platform {

struct GpuMesh {
  std::weak_ptr<const Mesh> source;
  uint64_t serial = 0;  // unique per upload, unlike GL names, which are reused
  GlVertexArray vao;
  GlBuffer vertices;
  GlBuffer indices;
  GLsizei count = 0;
};

struct SpriteVertex {
  glm::vec3 position;
  glm::vec2 corner;
  glm::vec4 color;
  float shape;
};

struct GlState {
  GlState();

  std::unordered_map<const Mesh*, GpuMesh> meshes;
  GlVertexArray emptyVao = GlVertexArray::Create();
  GlVertexArray spriteVao = GlVertexArray::Create();
  GlBuffer spriteBuffer = GlBuffer::Create();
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
  // A multisampled target's colour is a renderbuffer, resolved by a blit; a single-sampled
  // one's is a texture, which a smaller target is stretched from by a drawn rectangle (cheaper
  // than a stretching blit on a software rasteriser).
  GlRenderbuffer sceneColor;
  GlTexture sceneTexture;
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

}  // namespace platform
