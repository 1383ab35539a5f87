#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace platform {

/// A font file, and the face inside it for collections (.ttc).
struct FontFile {
  std::string path;
  int index = 0;
};

/// A glyph of one of the font's faces.
struct GlyphRef {
  int face = 0;
  uint32_t index = 0;  ///< 0 is the face's missing-glyph box
  bool operator==(const GlyphRef&) const = default;
};

/// Sizes of a glyph at a pixel size, pixels, y up.
struct GlyphMetrics {
  float advance = 0;
  glm::ivec2 size{0};     ///< of its bitmap
  glm::ivec2 bearing{0};  ///< left edge and top edge of the bitmap from the pen on the baseline
};

/// Line sizes of the primary face at a pixel size, pixels.
struct FontLineMetrics {
  float ascender = 0;   ///< above the baseline
  float descender = 0;  ///< below the baseline (negative)
  float lineHeight = 0;
};

/// A rendered glyph: 8-bit coverage, rows from the top.
struct GlyphBitmap {
  int width = 0;
  int height = 0;
  int left = 0;
  int top = 0;
  std::vector<uint8_t> coverage;
};

/// A FreeType font made of several faces: the first is the primary, the others fill in the
/// characters it lacks. Sizes are whole pixels. Glyph metrics are cached. Main thread only.
class Font {
 public:
  using Library = std::shared_ptr<FT_LibraryRec_>;

  /// Opens every file that FreeType can read (errors are logged); ok() tells whether any did.
  Font(Library library, const std::vector<FontFile>& files);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  bool ok() const { return !faces_.empty(); }
  /// Unique per process, for atlas keys.
  uint32_t id() const { return id_; }
  size_t faceCount() const { return faces_.size(); }
  const std::string& primaryPath() const;

  /// The first face that has `codepoint`; the primary's missing-glyph box when none does.
  GlyphRef Resolve(char32_t codepoint);
  bool HasGlyph(char32_t codepoint) { return Resolve(codepoint).index != 0; }
  const GlyphMetrics& Metrics(GlyphRef glyph, int pixelSize, bool bold);
  FontLineMetrics LineMetrics(int pixelSize);
  /// Extra advance between two glyphs of the same face, pixels.
  float Kerning(GlyphRef left, GlyphRef right, int pixelSize);
  /// Rasterises a glyph; false (logged once per glyph) when FreeType cannot.
  bool Render(GlyphRef glyph, int pixelSize, bool bold, GlyphBitmap& out);

 private:
  struct Face {
    FT_FaceRec_* face = nullptr;
    std::string path;
    int pixelSize = 0;
    bool kerning = false;
  };
  bool Prepare(int face, int pixelSize);
  bool Load(GlyphRef glyph, int pixelSize, bool bold);

  Library library_;
  std::vector<Face> faces_;
  uint32_t id_;
  std::unordered_map<char32_t, GlyphRef> resolved_;
  std::unordered_map<uint64_t, GlyphMetrics> metrics_;
  std::unordered_map<int, FontLineMetrics> lines_;
};

}  // namespace platform
