#pragma once
#include <cstddef>
#include <glm/glm.hpp>
#include <string_view>
#include <vector>

#include "platform/ui/font.h"
#include "platform/ui/text_anchor.h"

namespace platform {

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

/// How to lay text out. Sizes are pixels.
struct TextLayoutSettings {
  int pixelSize = 44;
  glm::vec2 box{0};  ///< the rect the text is placed in
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  float lineSpacing = 1;
  bool bold = false;
};

/// A placed character; `pen` is its origin on the baseline, pixels from the box's bottom-left.
struct LaidOutGlyph {
  GlyphRef glyph;
  char32_t codepoint = 0;
  glm::vec2 pen{0};
  float advance = 0;
  size_t byteOffset = 0;
};

/// One line: its glyphs (trailing spaces included) and its bytes in the source text.
struct TextLine {
  size_t firstGlyph = 0;
  size_t glyphCount = 0;
  float left = 0;      ///< x of the line's start
  float width = 0;     ///< without trailing spaces
  float baseline = 0;  ///< y
  size_t byteBegin = 0;
  size_t byteEnd = 0;
};

struct TextLayoutResult {
  std::vector<LaidOutGlyph> glyphs;
  std::vector<TextLine> lines;
  int pixelSize = 0;
  float ascender = 0;
  float descender = 0;
  float lineHeight = 0;
  /// Nothing cut off at the bottom and no line wider than the box.
  bool fits = true;
  /// Lines before vertical truncation.
  size_t fullLineCount = 0;
  glm::vec2 extent{0};  ///< widest line, height of the kept lines

  /// Where a caret before byte `byteOffset` stands: x and the baseline y.
  glm::vec2 CaretAt(size_t byteOffset) const;
};

/// The most characters one text lays out; the rest is left out (the layout then does not fit).
/// Four times the longest text the game shows.
inline constexpr size_t kMaxLabelChars = 1024;

/// Breaks and places UTF-8 text: explicit newlines, wrapping at spaces and between Chinese or
/// Japanese characters (never before closing or after opening punctuation), a long word broken
/// where it must, lines aligned in the box. Pure, except for the font's glyph caches.
class TextLayout {
 public:
  static TextLayoutResult Build(Font& font, std::string_view text,
                                const TextLayoutSettings& settings);
};

}  // namespace platform
