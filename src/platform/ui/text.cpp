/*
 * Lays out a label and turns the result into draw commands. Populate needs a font library, an
 * atlas and a default font; it refreshes layout_ through LayoutIn, and AddGlyphs then reads that
 * layout, so the order matters. Layout positions are in pixels with y up from the rect's
 * lower-left corner, and AddGlyphs maps them to the screen. Layout shares the same single cached
 * result, so a draw with a different rect or scale replaces what an earlier Layout call returned.
 */
#include "platform/ui/text.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/font.h"
#include "platform/ui/font_library.h"
#include "platform/ui/glyph_atlas.h"
#include "platform/ui/rect_transform.h"

namespace platform {

TextLayoutSettings Text::SettingsFor(int pixelSize, glm::vec2 box) const {
  TextLayoutSettings s;
  s.pixelSize = pixelSize;
  s.box = box;
  s.alignment = alignment;
  s.horizontalOverflow = horizontalOverflow;
  s.verticalOverflow = verticalOverflow;
  s.lineSpacing = lineSpacing;
  s.bold = bold;
  return s;
}

const TextLayoutResult& Text::Layout(Font& font, float pixelsPerUnit) {
  const RectTransform* rt = rectTransform();
  return LayoutIn(font, pixelsPerUnit, rt ? rt->rect().size : glm::vec2(0));
}

const TextLayoutResult& Text::LayoutIn(Font& font, float pixelsPerUnit, glm::vec2 size) {
  // Whatever SettingsFor or the size search reads must also be in this key, or a change to it
  // would keep showing the old layout. Colours and outline are absent because they don't move
  // glyphs.
  const Key key{font.id(),        pixelsPerUnit, size,      fontSize,
                minSize,          maxSize,       alignment, horizontalOverflow,
                verticalOverflow, lineSpacing,   bold,      bestFit};
  if (hasLayout_ && key == key_ && keyText_ == text) return layout_;
  key_ = key;
  keyText_ = text;
  hasLayout_ = true;

  const glm::vec2 box = size * pixelsPerUnit;
  // Font units to whole pixels, at least 1: size 44 at scale 1.5 gives 66.
  auto pixels = [&](int units) {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(units) * pixelsPerUnit)));
  };
  int chosen = fontSize;
  if (bestFit) {
    // The largest size that fits; the smallest when none does.
    int lo = std::max(1, std::min(minSize, maxSize)), hi = std::max(minSize, maxSize);
    chosen = lo;
    // Binary search, relying on smaller sizes fitting whenever a larger one does. For 10 to 72 it
    // tries 41 first, then 57 if that fits or 25 if not. Each probe is a full layout, so the cache
    // check above matters most with bestFit.
    while (lo <= hi) {
      const int mid = (lo + hi) / 2;
      if (TextLayout::Build(font, text, SettingsFor(pixels(mid), box)).fits) {
        chosen = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
  }
  usedFontSize_ = static_cast<float>(chosen);
  layout_ = TextLayout::Build(font, text, SettingsFor(pixels(chosen), box));
  return layout_;
}

void Text::Populate(const UiGraphicContext& context, UiDrawList& out) {
  if (!context.resources.fonts || !context.resources.atlas) return;
  const std::shared_ptr<Font> font = context.resources.fonts->DefaultFont();
  if (!font) return;
  LayoutIn(*font, context.pixelsPerUnit, context.rect.size);
  AddGlyphs(context, out);
}

void Text::AddGlyphs(const UiGraphicContext& context, UiDrawList& out) {
  const glm::vec4 fill = DrawColor(context);
  const bool showCaret = decoration_.caret;
  // Invisible text still goes on when a caret is wanted; emit then skips the transparent fill.
  if (fill.a <= 0 && !showCaret) return;
  Font& font = *context.resources.fonts->DefaultFont();
  GlyphAtlas& atlas = *context.resources.atlas;
  const float ppu = context.pixelsPerUnit > 0 ? context.pixelsPerUnit : 1;
  const glm::mat4& m = context.screenFromLocal;
  const glm::vec2 origin = context.rect.min;
  const float atlasSize = static_cast<float>(atlas.size());
  // Unturned, unscaled text is snapped to whole pixels so it stays crisp.
  const glm::vec2 ax(m[0]), ay(m[1]);
  // True when the matrix has no rotation or shear and its scale equals pixelsPerUnit. Rounding
  // under any other transform would shift glyphs unevenly.
  const bool snap = std::abs(ax.y) < 1e-5f && std::abs(ay.x) < 1e-5f &&
                    std::abs(ax.x - ppu) < 1e-4f && std::abs(ay.y - ppu) < 1e-4f;

  // Box pixels to screen pixels, as one 2D affine map.
  const glm::vec2 xAxis = ax / ppu, yAxis = ay / ppu;
  const glm::vec2 base = glm::vec2(m * glm::vec4(origin, 0, 1));
  auto toScreen = [&](glm::vec2 p) { return base + xAxis * p.x + yAxis * p.y; };
  UiDrawCommand cmd;
  cmd.kind = UiDrawKind::Glyphs;
  cmd.color = fill;
  cmd.clipped = context.clipped;
  cmd.clip = context.clip;
  // Outline and fill go into one command, covering the vertices added from here on.
  cmd.firstVertex = out.vertices.size();
  out.vertices.reserve(out.vertices.size() + layout_.glyphs.size() * 6);

  auto emit = [&](glm::vec2 offset, glm::vec4 color) {
    if (color.a <= 0) return;
    for (const LaidOutGlyph& g : layout_.glyphs) {
      const GlyphAtlas::Entry* e = atlas.Get(font, g.glyph, layout_.pixelSize, bold);
      if (!e) {
        // No room left: the renderer clears the atlas and builds the frame again.
        if (atlas.full()) out.atlasFull = true;
        continue;
      }
      // Glyphs without pixels, such as a space, need no quad; their advance is already in the pen
      // positions.
      if (e->size.x == 0) continue;
      // bearing.y reaches from the baseline up to the bitmap's top, so taking off the height gives
      // the bottom-left corner.
      glm::vec2 p0 = toScreen(g.pen + offset + glm::vec2(e->bearing.x, e->bearing.y - e->size.y));
      if (snap) p0 = glm::round(p0);  // one box pixel is one screen pixel here
      const glm::vec2 up = yAxis * static_cast<float>(e->size.y);
      const glm::vec2 across = xAxis * static_cast<float>(e->size.x);
      const glm::vec2 uv0 = glm::vec2(e->position) / atlasSize;
      const glm::vec2 uv1 = glm::vec2(e->position + e->size) / atlasSize;
      // Two triangles: bottom-left, top-left, top-right and bottom-left, top-right, bottom-right.
      const UiDrawVertex bl{p0, {uv0.x, uv1.y}, color}, tl{p0 + up, uv0, color},
          tr{p0 + up + across, {uv1.x, uv0.y}, color}, br{p0 + across, uv1, color};
      out.vertices.insert(out.vertices.end(), {bl, tl, tr, bl, tr, br});
    }
  };
  if (outlineWidth > 0) {
    const float w = outlineWidth * ppu;
    glm::vec4 oc = outlineColor;
    // Scaled by the text's own alpha as well, so the outline fades together with the label.
    oc.a *= context.alpha * color.a * tint().a;
    // Eight shifted copies, emitted before the fill so that the fill covers them. Normalizing
    // keeps diagonals at the same distance: a width of 2 shifts them by about 1.41 on each axis.
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        if (dx || dy) emit(glm::normalize(glm::vec2(dx, dy)) * w, oc);
  }
  emit({0, 0}, fill);
  cmd.vertexCount = out.vertices.size() - cmd.firstVertex;
  if (cmd.vertexCount > 0) out.commands.push_back(cmd);

  // Decorations are plain rects in the text's space.
  auto addRect = [&](glm::vec2 lo, glm::vec2 size, glm::vec4 color) {
    UiDrawCommand r;
    r.kind = UiDrawKind::Rect;
    r.color = color;
    PlaceCommand(r, {origin + lo / ppu, size / ppu}, context);
    out.commands.push_back(r);
  };
  const float lineBox = layout_.ascender - layout_.descender;
  if (decoration_.underlineEnd > decoration_.underlineBegin && fill.a > 0) {
    const glm::vec2 a = layout_.CaretAt(decoration_.underlineBegin);
    const glm::vec2 b = layout_.CaretAt(decoration_.underlineEnd);
    const float thickness = std::max(1.0f, static_cast<float>(layout_.pixelSize) / 16);
    // The width b.x - a.x only makes sense on one line, so a range whose ends have different
    // baselines gets no underline.
    if (std::abs(a.y - b.y) < 0.5f) {
      addRect({a.x, a.y + layout_.descender * 0.5f}, {b.x - a.x, thickness}, fill);
    }
  }
  if (showCaret) {
    glm::vec4 c = decoration_.caretColor;
    c.a *= context.alpha;
    const glm::vec2 at = layout_.lines.empty()
                             ? glm::vec2(0, context.rect.size.y * ppu - layout_.ascender)
                             : layout_.CaretAt(decoration_.caretByte);
    // At least one pixel wide, so a small canvas scale can't make the caret vanish. It is centred
    // on the caret position and spans descender to ascender.
    const float w = std::max(decoration_.caretWidth * ppu, 1.0f);
    addRect({at.x - w * 0.5f, at.y + layout_.descender}, {w, lineBox}, c);
  }
}

void Text::Fields(FieldVisitor& v) {
  Graphic::Fields(v);
  v.Field("text", text);
  v.Field("fontSize", fontSize);
  v.Field("alignment", alignment);
  v.Field("horizontalOverflow", horizontalOverflow);
  v.Field("verticalOverflow", verticalOverflow);
  v.Field("lineSpacing", lineSpacing);
  v.Field("bold", bold);
  v.Field("bestFit", bestFit);
  v.Field("minSize", minSize);
  v.Field("maxSize", maxSize);
  v.Field("outlineWidth", outlineWidth);
  v.Field("outlineColor", outlineColor);
}

}  // namespace platform
