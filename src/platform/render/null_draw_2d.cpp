/*
 * Hands out texture handles and answers size queries without holding pixels. Created and loaded
 * textures share one id counter and one size map, so updates, queries and destruction treat them
 * alike, while a second map ties content paths to handles.
 */
#include "platform/render/null_draw_2d.h"

#include "platform/assets/assets.h"
#include "platform/core/log.h"
#include "platform/render/bitmap.h"

namespace platform {

TextureHandle NullDraw2D::CreateTexture(int width, int height, TextureFormat, const void*) {
  if (width <= 0 || height <= 0) {
    Log::Error("Draw2D::CreateTexture: bad size ", width, " x ", height);
    return {};
  }
  // Ids start at 1 and destroying a texture does not give its id back.
  const TextureHandle handle{nextId_++};
  sizes_[handle.id] = {width, height};
  return handle;
}

void NullDraw2D::UpdateTexture(TextureHandle texture, int x, int y, int width, int height,
                               const void*) {
  // Nothing is stored; the call only checks its arguments, so mistakes show up in headless runs
  // too.
  auto it = sizes_.find(texture.id);
  if (it == sizes_.end()) {
    Log::Error("Draw2D::UpdateTexture: unknown texture ", texture.id);
    return;
  }
  // Touching the far edge is allowed: on a texture 64 wide, x = 32 with width 32 passes.
  if (x < 0 || y < 0 || width < 0 || height < 0 || x + width > it->second.x ||
      y + height > it->second.y) {
    Log::Error("Draw2D::UpdateTexture: region ", x, ",", y, " ", width, " x ", height,
               " is outside the texture");
  }
}

void NullDraw2D::DestroyTexture(TextureHandle texture) {
  sizes_.erase(texture.id);
}

TextureHandle NullDraw2D::LoadTexture(const std::string& contentPath) {
  if (auto it = loaded_.find(contentPath); it != loaded_.end()) return it->second;
  TextureHandle handle;
  const std::string file = assets_.FilePath(contentPath);
  if (file.empty()) {
    Log::Error("texture '", contentPath, "' is not in the content folder");
  } else if (auto size = ReadImageSize(file)) {
    handle = {nextId_++};
    sizes_[handle.id] = {size->first, size->second};
  }
  loaded_[contentPath] = handle;  // also remembers failures so they are logged once
  return handle;
}

glm::ivec2 NullDraw2D::TextureSize(TextureHandle texture) const {
  auto it = sizes_.find(texture.id);
  // An unknown handle reports size (0, 0).
  return it == sizes_.end() ? glm::ivec2(0) : it->second;
}

}  // namespace platform
