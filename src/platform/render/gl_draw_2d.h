#pragma once
#include <map>
#include <memory>
#include <string>

#include "platform/render/draw_2d.h"

namespace platform {

class Assets;

/// The overlay drawn with OpenGL. Created by GlRenderer with the GL context current; every
/// function is for the main thread.
class GlDraw2D final : public Draw2D {
 public:
  explicit GlDraw2D(Assets& assets);
  ~GlDraw2D() override;
  GlDraw2D(const GlDraw2D&) = delete;
  GlDraw2D& operator=(const GlDraw2D&) = delete;

  /// False when the overlay shader failed to build (logged); drawing then does nothing.
  bool ok() const;

  TextureHandle CreateTexture(int width, int height, TextureFormat format,
                              const void* pixels) override;
  void UpdateTexture(TextureHandle texture, int x, int y, int width, int height,
                     const void* pixels) override;
  void DestroyTexture(TextureHandle texture) override;
  TextureHandle LoadTexture(const std::string& contentPath) override;
  glm::ivec2 TextureSize(TextureHandle texture) const override;

  /// The GL texture name behind a handle (0 for unknown), for the 3D pass.
  unsigned glTexture(TextureHandle texture) const;
  /// Draws what was recorded over the whole drawable of `screen` pixels and forgets it.
  /// Returns the number of draw calls.
  int Flush(glm::ivec2 screen);
  /// Draws one triangle with each of its programs in the state Flush draws with, where the
  /// caller's scissor lets it, so that a driver compiles them before they are needed.
  void WarmUp();

 private:
  struct Gpu;
  Assets& assets_;
  std::unique_ptr<Gpu> gpu_;
  std::map<std::string, TextureHandle, std::less<>> loaded_;
};

}  // namespace platform
