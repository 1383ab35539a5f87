/*
 * Turns the scene's canvases into a draw list and replays that list on a Draw2D. BeginFrame
 * registers one overlay callback, which runs BuildDrawList and then Submit. The build lays out
 * each root canvas and lets its visible graphics append commands and vertices; the submit uploads
 * the glyph atlas and draws them. The list, the entry buffer and the atlas are members reused from
 * frame to frame, and Submit draws whatever the last build left, so the build has to come first.
 */
#include "platform/ui/ui_renderer.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/render_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/glyph_atlas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/sprite_cache.h"
#include "platform/ui/ui_layout.h"

namespace platform {

// `options` is moved from first; the later initialisers read `options_`, which works because it is
// declared ahead of `fonts_` and `atlas_`.
UiRenderer::UiRenderer(Engine& engine, UiRendererOptions options)
    : engine_(engine),
      options_(std::move(options)),
      fonts_(options_.fonts),
      atlas_(std::make_unique<GlyphAtlas>(options_.atlasSize)),
      sprites_(std::make_unique<SpriteCache>(engine.assets())) {}

// The overlay layer is left with the renderer: subsystems go down together with the engine.
UiRenderer::~UiRenderer() = default;

void UiRenderer::BeginFrame() {
  // Until a RenderSystem exists the lookup is repeated each frame; after that the flag prevents a
  // second layer. The callback captures `this`, so the renderer must be alive whenever it runs.
  if (overlayAdded_) return;
  if (auto* renderer = engine_.GetSubsystem<RenderSystem>()) {
    renderer->AddOverlay(options_.overlayOrder, [this](Draw2D& draw) {
      BuildDrawList();
      Submit(draw);
    });
    overlayAdded_ = true;
  }
}

const UiDrawList& UiRenderer::BuildDrawList() {
  // Twice at most: a frame whose text overflows the atlas is built again into a fresh one.
  for (int attempt = 0; attempt < 2; ++attempt) {
    list_.Clear();
    for (Canvas* canvas : UiLayout::RootCanvases(engine_.scene())) {
      entries_.clear();
      layout_.Collect(*canvas, entries_);
      UiGraphicContext ctx;
      ctx.pixelsPerUnit = canvas->scaleFactor();
      ctx.resources = {&fonts_, atlas_.get(), sprites_.get()};
      for (const UiGraphicEntry& e : entries_) {
        if (!e.visible) continue;
        ctx.screenFromLocal = e.screenFromLocal;
        ctx.rect = e.rect;
        ctx.alpha = e.alpha;
        ctx.clipped = e.clipped;
        ctx.clip = e.clip;
        // Fully faded graphics are skipped before Populate, so they add no commands.
        if (ctx.alpha <= 0) continue;
        e.graphic->Populate(ctx, list_);
      }
    }
    if (!list_.atlasFull) break;
    // Growing is tried first and clearing is the fallback. With the default sizes, one doubling
    // from 1024 reaches the 2048 limit.
    if (atlas_->Grow(options_.atlasMaxSize)) {
      Log::Info("glyph atlas grown to ", atlas_->size(), " pixels");
    } else {
      atlas_->Clear();
    }
  }
  return list_;
}

void UiRenderer::UploadAtlas(Draw2D& draw) {
  const int size = atlas_->size();
  // A texture handle belongs to the Draw2D that created it, and its size is fixed, so a change of
  // either needs a new texture.
  if (!atlasTexture_ || atlasOwner_ != &draw || atlasTextureSize_ != size) {
    if (atlasTexture_ && atlasOwner_ == &draw) draw.DestroyTexture(atlasTexture_);
    atlasTexture_ = draw.CreateTexture(size, size, TextureFormat::R8, atlas_->pixels().data());
    atlasOwner_ = &draw;
    atlasTextureSize_ = size;
    glm::ivec4 ignored;
    // Creation has already uploaded every pixel; taking the dirty region here stops the next call
    // from sending it again.
    atlas_->TakeDirty(ignored);
    return;
  }
  glm::ivec4 r;
  if (!atlas_->TakeDirty(r) || r.z <= 0 || r.w <= 0) return;
  // `r` holds x, y, width and height. Its rows are packed without gaps: in a 1024 atlas, (10, 20,
  // 30, 5) starts at byte 20490 and fills 150 bytes.
  upload_.resize(static_cast<size_t>(r.z) * r.w);
  const auto& pixels = atlas_->pixels();
  for (int y = 0; y < r.w; ++y) {
    std::copy_n(pixels.begin() + static_cast<ptrdiff_t>(r.y + y) * size + r.x, r.z,
                upload_.begin() + static_cast<ptrdiff_t>(y) * r.z);
  }
  draw.UpdateTexture(atlasTexture_, r.x, r.y, r.z, r.w, upload_.data());
}

void UiRenderer::Submit(Draw2D& draw) {
  UploadAtlas(draw);
  bool clipOpen = false;
  UiRect openClip;
  for (const UiDrawCommand& c : list_.commands) {
    // Neighbouring commands with the same clip share one pushed rect, and the old one is popped
    // before the next is pushed, so at most one is open.
    if (c.clipped != clipOpen || (c.clipped && !(c.clip == openClip))) {
      if (clipOpen) draw.PopClipRect();
      clipOpen = c.clipped;
      openClip = c.clip;
      if (clipOpen) draw.PushClipRect({c.clip.min, c.clip.size});
    }
    Placement2D place;
    // From centre to lower-left corner: centre (100, 50) with size (40, 20) starts at (80, 40).
    place.rect = {c.center - c.size * 0.5f, c.size};
    place.rotation = glm::degrees(c.rotation);
    switch (c.kind) {
      case UiDrawKind::Rect:
      case UiDrawKind::RoundedRect:
      case UiDrawKind::Ellipse:
      case UiDrawKind::Star: {
        ShapeStyle style;
        style.color = c.color;
        style.shape = c.kind == UiDrawKind::Ellipse ? Shape2D::Ellipse
                      : c.kind == UiDrawKind::Star  ? Shape2D::Star
                                                    : Shape2D::Rectangle;
        style.cornerRadius = c.kind == UiDrawKind::RoundedRect ? c.radius : 0;
        style.outline = c.outline;
        style.softness = c.softness;
        style.starPoints = c.points;
        style.starInnerRatio = c.innerRatio;
        draw.DrawShape(place, style);
        break;
      }
      case UiDrawKind::Sprite:
        draw.DrawImage(place, draw.LoadTexture(c.sprite), c.color,
                       {c.uvMin.x, c.uvMin.y, c.uvMax.x, c.uvMax.y});
        break;
      case UiDrawKind::Glyphs:
      case UiDrawKind::Triangles: {
        // The atlas handle is read after UploadAtlas, which may have replaced it. Triangles
        // without a sprite pass an empty handle.
        const TextureHandle texture = c.kind == UiDrawKind::Glyphs ? atlasTexture_
                                      : c.sprite.empty()           ? TextureHandle{}
                                                                   : draw.LoadTexture(c.sprite);
        draw.DrawTriangles(
            std::span<const Vertex2D>(list_.vertices.data() + c.firstVertex, c.vertexCount),
            texture);
        break;
      }
    }
  }
  if (clipOpen) draw.PopClipRect();
}

}  // namespace platform
