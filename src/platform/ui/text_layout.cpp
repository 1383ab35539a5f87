#include "platform/ui/text_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/utf8.h"

namespace platform {

namespace {

constexpr float kFitSlack = 0.5f;  // pixels of rounding allowed before a line counts as too wide

// Characters that may hang past the right edge and don't count towards a line's width at its end.
bool IsSpace(char32_t c) {
  return c == U' ' || c == U'\t' || c == 0x3000;
}

// Scripts written without spaces: a line may break between any two of their characters.
bool IsWide(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Punctuation that must not start a line.
bool NoBreakBefore(char32_t c) {
  switch (c) {
    case U',':
    case U'.':
    case U'!':
    case U'?':
    case U':':
    case U';':
    case U')':
    case U']':
    case U'}':
    case U'%':
    case 0x3001:
    case 0x3002:
    case 0xFF0C:
    case 0xFF0E:
    case 0xFF1A:
    case 0xFF1B:
    case 0xFF01:
    case 0xFF1F:
    case 0xFF09:
    case 0x300D:
    case 0x300F:
    case 0x3011:
    case 0x3009:
    case 0x300B:
    case 0x201D:
    case 0x2019:
    case 0x2026:
    case 0x30FC:
    case 0xFF5E:
    case 0x00B7:
    case 0xFF05:
      return true;
    default:
      return false;
  }
}

// Punctuation that must not end a line.
bool NoBreakAfter(char32_t c) {
  switch (c) {
    case U'(':
    case U'[':
    case U'{':
    case 0xFF08:
    case 0x300C:
    case 0x300E:
    case 0x3010:
    case 0x3008:
    case 0x300A:
    case 0x201C:
    case 0x2018:
      return true;
    default:
      return false;
  }
}

// The punctuation bans come first and override both other rules. In a run of spaces only the
// position after the last one qualifies, so the spaces stay on the upper line.
bool CanBreakBetween(char32_t before, char32_t after) {
  if (NoBreakBefore(after) || NoBreakAfter(before)) return false;
  if (IsSpace(before)) return !IsSpace(after);
  return IsWide(before) || IsWide(after);
}

struct Char {
  char32_t cp;
  size_t byte;
  GlyphRef glyph;
  float advance;
};

}  // namespace

// An offset equal to a line's byteEnd belongs to that line, so a caret at a newline or wrap point
// shows at the end of the upper line. Offsets past the kept text land at the end of the last line.
glm::vec2 TextLayoutResult::CaretAt(size_t byteOffset) const {
  if (lines.empty()) return {0, 0};
  const TextLine* line = &lines.back();
  for (const TextLine& l : lines) {
    if (byteOffset <= l.byteEnd) {
      line = &l;
      break;
    }
  }
  float x = line->left;
  for (size_t i = 0; i < line->glyphCount; ++i) {
    const LaidOutGlyph& g = glyphs[line->firstGlyph + i];
    if (g.byteOffset >= byteOffset) return {g.pen.x, line->baseline};
    x = g.pen.x + g.advance;
  }
  return {x, line->baseline};
}

TextLayoutResult TextLayout::Build(Font& font, std::string_view text, const TextLayoutSettings& s) {
  TextLayoutResult out;
  const int px = std::max(s.pixelSize, 1);
  out.pixelSize = px;
  const FontLineMetrics lm = font.LineMetrics(px);
  out.ascender = lm.ascender;
  out.descender = lm.descender;
  out.lineHeight = lm.lineHeight * std::max(s.lineSpacing, 0.0f);
  const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
  const float maxWidth = s.box.x + kFitSlack;

  // Characters with their glyphs; kerning folds into the advance of the left one. Past
  // kMaxLabelChars nothing is laid out: a damaged or hostile text must not stall a frame. The
  // first kMaxLabelChars characters lie within four bytes each.
  std::vector<Char> chars;
  size_t laidBytes = text.size();  // the bytes the laid-out characters cover
  const std::string_view head = text.substr(0, std::min(text.size(), kMaxLabelChars * 4));
  for (const Utf8Char& u : DecodeUtf8(head)) {
    if (chars.size() == kMaxLabelChars) {
      laidBytes = u.offset;
      out.fits = false;
      break;
    }
    if (u.codepoint == U'\r') continue;
    const char32_t cp = u.codepoint == U'\t' ? U' ' : u.codepoint;
    Char c{cp, u.offset, {}, 0};
    if (cp != U'\n') {
      c.glyph = font.Resolve(cp);
      c.advance = font.Metrics(c.glyph, px, s.bold).advance;
      if (!chars.empty() && chars.back().cp != U'\n')
        chars.back().advance += font.Kerning(chars.back().glyph, c.glyph, px);
    }
    chars.push_back(c);
  }

  // Line breaking: [begin, end) ranges of `chars`, newlines left out.
  struct Range {
    size_t begin, end, byteBegin, byteEnd;
  };
  std::vector<Range> ranges;
  size_t i = 0;
  while (true) {
    const size_t begin = i;
    float x = 0;
    size_t lastBreak = begin;  // a break allowed before this index (begin: none yet)
    size_t end = chars.size();
    bool newline = false;
    for (; i < chars.size(); ++i) {
      const Char& c = chars[i];
      if (c.cp == U'\n') {
        end = i;
        newline = true;
        break;
      }
      if (i > begin && CanBreakBetween(chars[i - 1].cp, c.cp)) lastBreak = i;
      if (wrap && i > begin && !IsSpace(c.cp) && x + c.advance > maxWidth) {
        end = lastBreak > begin ? lastBreak : i;
        break;
      }
      x += c.advance;
    }
    if (i >= chars.size() && !newline) end = chars.size();
    const size_t byteBegin = begin < chars.size() ? chars[begin].byte : laidBytes;
    const size_t byteEnd = end < chars.size() ? chars[end].byte : laidBytes;
    ranges.push_back({begin, end, byteBegin, byteEnd});
    if (newline) {
      i = end + 1;
      continue;
    }
    if (end >= chars.size()) break;
    // A wrapped line swallows the spaces at the break.
    i = end;
    while (i < chars.size() && IsSpace(chars[i].cp)) ++i;
    if (i >= chars.size()) break;
  }
  out.fullLineCount = ranges.size();

  // Vertical: keep what fits (always the first line, so an undersized box still shows text).
  const float lineBox = out.ascender - out.descender;
  size_t keep = ranges.size();
  if (s.verticalOverflow == VerticalWrapMode::Truncate && out.lineHeight > 0) {
    const float room = s.box.y + kFitSlack - lineBox;
    const size_t fit = room < 0 ? 1 : 1 + static_cast<size_t>(std::floor(room / out.lineHeight));
    if (fit < keep) {
      keep = std::max<size_t>(fit, 1);
      out.fits = false;
    }
    if (room < 0) out.fits = false;
  }
  const float blockHeight = lineBox + out.lineHeight * static_cast<float>(keep - 1);
  const float top = s.box.y - (s.box.y - blockHeight) * VerticalFractionFromTop(s.alignment);
  const float hAlign = HorizontalFraction(s.alignment);

  for (size_t k = 0; k < keep; ++k) {
    const Range& r = ranges[k];
    TextLine line;
    line.firstGlyph = out.glyphs.size();
    line.byteBegin = r.byteBegin;
    line.byteEnd = r.byteEnd;
    line.baseline = top - out.ascender - out.lineHeight * static_cast<float>(k);
    float width = 0, x = 0;
    for (size_t j = r.begin; j < r.end; ++j) {
      x += chars[j].advance;
      if (!IsSpace(chars[j].cp)) width = x;
    }
    line.width = width;
    line.left = (s.box.x - width) * hAlign;
    if (width > maxWidth) out.fits = false;
    float pen = line.left;
    for (size_t j = r.begin; j < r.end; ++j) {
      out.glyphs.push_back(
          {chars[j].glyph, chars[j].cp, {pen, line.baseline}, chars[j].advance, chars[j].byte});
      pen += chars[j].advance;
    }
    line.glyphCount = out.glyphs.size() - line.firstGlyph;
    out.extent.x = std::max(out.extent.x, width);
    out.lines.push_back(line);
  }
  out.extent.y = keep > 0 ? blockHeight : 0;
  return out;
}

}  // namespace platform
