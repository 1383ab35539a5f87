#pragma once
#include <memory>

#include "platform/core/subsystem.h"
#include "platform/render/draw_2d.h"
#include "platform/ui/font_library.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/ui/ui_layout.h"

namespace platform {

class Engine;
class GlyphAtlas;
class SpriteCache;

struct UiRendererOptions {
  /// Where the text font comes from (the "font.path" setting goes in `fonts.path`).
  FontSearch fonts;
  /// Overlay order among the renderer's 2D layers; the UI sits above lower ones.
  int overlayOrder = 100;
  /// Side of the square glyph atlas texture, pixels, at first; a frame whose text does not fit
  /// doubles it, up to `atlasMaxSize`. Most screens fit the first size, which keeps a 2048
  /// atlas's 4 MB (and as much again in the texture) for the screens that need it.
  int atlasSize = 1024;
  int atlasMaxSize = 2048;
};

/// Draws every canvas after the 3D cameras: it adds a layer to the RenderSystem's 2D overlay
/// (found on the first frame it exists) that lays the canvases out, builds the frame's draw list
/// from their graphics, keeps the glyph atlas texture uploaded and draws the list through
/// Draw2D. Add it to the engine like the other subsystems; it outlives nothing, so its layer is
/// not removed on shutdown. Main thread only.
class UiRenderer : public Subsystem {
 public:
  explicit UiRenderer(Engine& engine, UiRendererOptions options = {});
  ~UiRenderer() override;

  /// Lays out every canvas and builds this frame's draw list (the overlay does this each frame;
  /// tests and tools may call it directly). Grows, or clears, and refills the glyph atlas when
  /// a frame's text does not fit.
  const UiDrawList& BuildDrawList();
  /// The list of the last build.
  const UiDrawList& drawList() const { return list_; }
  /// Sends the last list to `draw`, uploading the glyph atlas as needed.
  void Submit(Draw2D& draw);

  FontLibrary& fonts() { return fonts_; }
  GlyphAtlas& atlas() { return *atlas_; }

  void BeginFrame() override;

 private:
  void UploadAtlas(Draw2D& draw);

  Engine& engine_;
  UiRendererOptions options_;
  FontLibrary fonts_;
  std::unique_ptr<GlyphAtlas> atlas_;
  std::unique_ptr<SpriteCache> sprites_;
  UiLayout layout_;
  UiDrawList list_;
  std::vector<UiGraphicEntry> entries_;
  std::vector<uint8_t> upload_;
  TextureHandle atlasTexture_;
  Draw2D* atlasOwner_ = nullptr;
  int atlasTextureSize_ = 0;
  bool overlayAdded_ = false;
};

}  // namespace platform
