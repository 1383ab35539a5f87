#pragma once
#include <memory>
#include <string>

#include "platform/ui/graphic.h"
#include "platform/ui/text_anchor.h"
#include "platform/ui/text_layout.h"

namespace platform {

class Font;

/// A UTF-8 label drawn with the UI font (FreeType, glyphs rendered into the atlas on first use)
/// inside its rect. Sizes are canvas units; glyphs are rendered at the screen's pixel size, so
/// text stays sharp on every screen. Main thread only.
class Text final : public Graphic {
 public:
  std::string text;
  /// Canvas units (the reference design uses 72 for titles, 44 for body, 34 for small text).
  int fontSize = 44;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  /// Multiplies the font's line height.
  float lineSpacing = 1;
  /// Synthesised bold.
  bool bold = false;
  /// Picks the largest size from minSize to maxSize at which the text fits its rect (fontSize is
  /// then ignored), so a label fits in every language.
  bool bestFit = false;
  int minSize = 10;
  int maxSize = 72;
  /// An outline around the glyphs, canvas units; 0 draws none.
  float outlineWidth = 0;
  glm::vec4 outlineColor{0, 0, 0, 1};

  /// What an input field shows on top of the text: a caret and an underlined composition.
  struct EditDecoration {
    bool caret = false;
    size_t caretByte = 0;
    glm::vec4 caretColor{0.2f, 0.2f, 0.2f, 1};
    float caretWidth = 4;       ///< canvas units
    size_t underlineBegin = 0;  ///< bytes; an empty range draws no underline
    size_t underlineEnd = 0;
  };
  /// Set by InputField each frame it edits this text.
  void SetEditDecoration(const EditDecoration& decoration) { decoration_ = decoration; }
  const EditDecoration& editDecoration() const { return decoration_; }

  /// Lays the text out for its rect with `font` at `pixelsPerUnit` (the canvas scale factor),
  /// reusing the last layout when nothing changed. The result lives until the next call.
  const TextLayoutResult& Layout(Font& font, float pixelsPerUnit);
  /// The layout of the last Layout or draw; empty before.
  const TextLayoutResult& layout() const { return layout_; }
  /// The font size actually used by the last layout, canvas units (differs with bestFit).
  float usedFontSize() const { return usedFontSize_; }

  void Populate(const UiGraphicContext& context, UiDrawList& out) override;
  void Fields(FieldVisitor& v) override;

 private:
  TextLayoutSettings SettingsFor(int pixelSize, glm::vec2 box) const;
  const TextLayoutResult& LayoutIn(Font& font, float pixelsPerUnit, glm::vec2 size);
  void AddGlyphs(const UiGraphicContext& context, UiDrawList& out);

  EditDecoration decoration_;
  TextLayoutResult layout_;
  float usedFontSize_ = 0;
  // What the cached layout was made from (the text is compared on its own, to spare a copy).
  struct Key {
    uint32_t font = 0;
    float pixelsPerUnit = 0;
    glm::vec2 box{0};
    int fontSize = 0, minSize = 0, maxSize = 0;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontal = HorizontalWrapMode::Wrap;
    VerticalWrapMode vertical = VerticalWrapMode::Truncate;
    float lineSpacing = 0;
    bool bold = false, bestFit = false;
    bool operator==(const Key&) const = default;
  } key_;
  std::string keyText_;
  bool hasLayout_ = false;
};

}  // namespace platform
