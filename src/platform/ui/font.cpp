/*
 * Opens font files as FreeType faces and looks up, measures and rasterises glyphs from them.
 * Callers turn a character into a GlyphRef with Resolve() and pass that to Metrics(), Kerning() or
 * Render(). Each face has one current pixel size and one glyph slot, which Prepare() and Load()
 * overwrite, so slot data must be read before the next load on that face. Lookups and metrics are
 * cached for the font's life; rendered bitmaps are not.
 */
#include "platform/ui/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H

#include <atomic>

#include "platform/core/log.h"

namespace platform {

namespace {
// Atomic, so fonts made on different threads still get different ids.
std::atomic<uint32_t> nextFontId{1};

// Packs the face into bits 56-63, bold into bit 55, the pixel size into bits 32-54 and the glyph
// index into the low 32. Face 1, regular, 32 px, glyph 5 gives 0x0100002000000005.
uint64_t MetricsKey(GlyphRef g, int pixelSize, bool bold) {
  return (static_cast<uint64_t>(g.face & 0xFF) << 56) | (static_cast<uint64_t>(bold) << 55) |
         (static_cast<uint64_t>(pixelSize & 0x7FFFFF) << 32) | g.index;
}

// FreeType's light hinting keeps shapes true to the design (only vertical snapping), which
// suits both Latin and CJK text at UI sizes; outlines only, so bold can be synthesised.
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT;
}  // namespace

Font::Font(Library library, const std::vector<FontFile>& files)
    : library_(std::move(library)), id_(nextFontId++) {
  for (const FontFile& file : files) {
    FT_Face face = nullptr;
    const FT_Error err = FT_New_Face(library_.get(), file.path.c_str(), file.index, &face);
    if (err || !face) {
      Log::Error("font file '", file.path, "' (face ", file.index,
                 ") could not be opened by FreeType, error ", err);
      continue;
    }
    // Glyphs are measured and emboldened as outlines, so a face with bitmaps only is of no use
    // here.
    if (!FT_IS_SCALABLE(face)) {
      Log::Warning("font file '", file.path, "' has no outlines and is not used");
      FT_Done_Face(face);
      continue;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    // Skipped files leave no gap: GlyphRef::face counts the opened faces, not the entries of
    // `files`. The pixel size 0 makes the first Prepare() set a real one.
    faces_.push_back({face, file.path, 0, FT_HAS_KERNING(face) != 0});
  }
}

Font::~Font() {
  // Faces must go before their library. library_ is released only after this body has run.
  for (Face& f : faces_) FT_Done_Face(f.face);
}

const std::string& Font::primaryPath() const {
  static const std::string none;
  return faces_.empty() ? none : faces_.front().path;
}

GlyphRef Font::Resolve(char32_t codepoint) {
  if (auto it = resolved_.find(codepoint); it != resolved_.end()) return it->second;
  GlyphRef found;
  for (size_t i = 0; i < faces_.size(); ++i) {
    const FT_UInt index = FT_Get_Char_Index(faces_[i].face, codepoint);
    if (index) {
      found = {static_cast<int>(i), index};
      break;
    }
  }
  // Misses are stored too, as face 0 and index 0, so the faces are not searched again for them.
  resolved_[codepoint] = found;
  return found;
}

bool Font::Prepare(int face, int pixelSize) {
  if (face < 0 || face >= static_cast<int>(faces_.size()) || pixelSize <= 0) return false;
  Face& f = faces_[face];
  if (f.pixelSize != pixelSize) {
    // A width of 0 tells FreeType to use the height for both. On failure the stored size stays as
    // it was, so the next call tries again.
    if (FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(pixelSize))) return false;
    f.pixelSize = pixelSize;
  }
  return true;
}

bool Font::Load(GlyphRef glyph, int pixelSize, bool bold) {
  if (!Prepare(glyph.face, pixelSize)) return false;
  FT_Face face = faces_[glyph.face].face;
  if (FT_Load_Glyph(face, glyph.index, kLoadFlags)) return false;
  // Metrics() and Render() both load through here, so bold glyphs are measured with the same
  // thickened outline that is drawn.
  if (bold) FT_GlyphSlot_Embolden(face->glyph);
  return true;
}

const GlyphMetrics& Font::Metrics(GlyphRef glyph, int pixelSize, bool bold) {
  const uint64_t key = MetricsKey(glyph, pixelSize, bold);
  if (auto it = metrics_.find(key); it != metrics_.end()) return it->second;
  GlyphMetrics m;
  if (Load(glyph, pixelSize, bold)) {
    const FT_GlyphSlot slot = faces_[glyph.face].face->glyph;
    // FreeType gives 26.6 fixed point, 64 units to a pixel: 640 is an advance of 10.
    m.advance = static_cast<float>(slot->advance.x) / 64.0f;
    // The bitmap box from the outline's control box, as FT_Render_Glyph will produce it.
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    // Rounds the box outwards to whole pixels. An xMin of -10 and an xMax of 650 become -64 and
    // 704, which makes the bitmap 12 wide with a left bearing of -1.
    const FT_Pos x0 = box.xMin & ~63, y0 = box.yMin & ~63;
    const FT_Pos x1 = (box.xMax + 63) & ~63, y1 = (box.yMax + 63) & ~63;
    m.size = {static_cast<int>((x1 - x0) >> 6), static_cast<int>((y1 - y0) >> 6)};
    m.bearing = {static_cast<int>(x0 >> 6), static_cast<int>(y1 >> 6)};
  }
  // A glyph that failed to load is cached with zero metrics. References into an unordered_map
  // survive its growth, so the returned one stays valid as more glyphs are added.
  return metrics_.emplace(key, m).first->second;
}

FontLineMetrics Font::LineMetrics(int pixelSize) {
  if (auto it = lines_.find(pixelSize); it != lines_.end()) return it->second;
  FontLineMetrics m;
  if (Prepare(0, pixelSize)) {
    const FT_Size_Metrics& s = faces_[0].face->size->metrics;
    m.ascender = static_cast<float>(s.ascender) / 64.0f;
    m.descender = static_cast<float>(s.descender) / 64.0f;
    m.lineHeight = static_cast<float>(s.height) / 64.0f;
    // Covers a face that states no line height: an ascender of 12 and a descender of -4 give 16.
    if (m.lineHeight <= 0) m.lineHeight = m.ascender - m.descender;
  }
  lines_[pixelSize] = m;
  return m;
}

float Font::Kerning(GlyphRef left, GlyphRef right, int pixelSize) {
  // Glyph indices mean something only within their own face, so a pair from two faces has no
  // kerning.
  if (left.face != right.face || !Prepare(left.face, pixelSize) || !faces_[left.face].kerning)
    return 0;
  FT_Vector k{0, 0};
  if (FT_Get_Kerning(faces_[left.face].face, left.index, right.index, FT_KERNING_DEFAULT, &k))
    return 0;
  return static_cast<float>(k.x) / 64.0f;
}

bool Font::Render(GlyphRef glyph, int pixelSize, bool bold, GlyphBitmap& out) {
  out = {};
  if (!Load(glyph, pixelSize, bold)) return false;
  const FT_GlyphSlot slot = faces_[glyph.face].face->glyph;
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL)) {
    Log::Warning("FreeType could not render glyph ", glyph.index, " of '", faces_[glyph.face].path,
                 "' at ", pixelSize, " px");
    return false;
  }
  const FT_Bitmap& bm = slot->bitmap;
  out.width = static_cast<int>(bm.width);
  out.height = static_cast<int>(bm.rows);
  out.left = slot->bitmap_left;
  out.top = slot->bitmap_top;
  out.coverage.resize(static_cast<size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y) {
    // Rows in FreeType's buffer are `pitch` bytes apart, which can be more than the width. Copying
    // row by row drops the padding, so coverage holds exactly width * height bytes.
    const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
    std::copy(row, row + out.width, out.coverage.begin() + static_cast<ptrdiff_t>(y) * out.width);
  }
  return true;
}

}  // namespace platform
