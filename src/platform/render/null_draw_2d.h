#pragma once
#include <map>
#include <string>

#include "platform/render/draw_2d.h"

namespace platform {

class Assets;

/// The headless overlay: records draw calls like the real one and keeps texture sizes (content
/// images are measured, not decoded), but draws nothing. Main thread.
class NullDraw2D final : public Draw2D {
 public:
  explicit NullDraw2D(Assets& assets) : assets_(assets) {}

  TextureHandle CreateTexture(int width, int height, TextureFormat format,
                              const void* pixels) override;
  void UpdateTexture(TextureHandle texture, int x, int y, int width, int height,
                     const void* pixels) override;
  void DestroyTexture(TextureHandle texture) override;
  TextureHandle LoadTexture(const std::string& contentPath) override;
  glm::ivec2 TextureSize(TextureHandle texture) const override;

 private:
  Assets& assets_;
  uint32_t nextId_ = 1;
  std::map<uint32_t, glm::ivec2> sizes_;
  std::map<std::string, TextureHandle, std::less<>> loaded_;
};

}  // namespace platform
