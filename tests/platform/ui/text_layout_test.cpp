/*
 * Lays out real strings in the system's font and checks where lines break, how they sit in the box
 * and what happens when the text or its bytes exceed what a label takes. Expected results rest on
 * widths measured from the same font at the same pixel size, so the tests hold whatever the exact
 * glyph widths are. A typical test measures a sample on one line, builds a layout in a box
 * slightly wider or narrower than that, and then maps the resulting lines back to the source
 * bytes. The font loaded in SetUp is shared by the helpers, which dereference it without a check.
 */
#include "platform/ui/text_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/font_library.h"

namespace platform {
namespace {

// Real text through the system's CJK font (fonts-wqy-microhei on our machines).
class TextLayoutTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so Lay and Measure can dereference
  // `font` freely.
  void SetUp() override {
    font = fonts.DefaultFont();
    ASSERT_TRUE(font) << fonts.error();
    // A font without Chinese glyphs stops here and names its path, instead of failing later in the
    // Chinese tests with a puzzling line count.
    ASSERT_TRUE(font->HasGlyph(U'中')) << font->primaryPath();
  }

  // The default height of 10000 leaves room for many lines, so vertical truncation matters just
  // where a test passes its own height. The pixel size has to stay equal to the one in Measure, or
  // the box widths derived from it mean nothing.
  TextLayoutResult Lay(const std::string& text, float width, float height = 10000,
                       TextAnchor alignment = TextAnchor::UpperLeft) {
    TextLayoutSettings s;
    s.pixelSize = 44;
    s.box = {width, height};
    s.alignment = alignment;
    return TextLayout::Build(*font, text, s);
  }
  // Width of `text` on one line.
  float Measure(const std::string& text) {
    TextLayoutSettings s;
    s.pixelSize = 44;
    // Overflow turns wrapping off, so the extent covers the whole text whatever the default box
    // is.
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    return TextLayout::Build(*font, text, s).extent.x;
  }
  // The byte range is half open and indexes the UTF-8 source. Trailing spaces are dropped because
  // a line may own the spaces it broke at: "word word " compares as "word word".
  static std::string LineText(const std::string& text, const TextLine& line) {
    std::string s = text.substr(line.byteBegin, line.byteEnd - line.byteBegin);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  // The separator goes before each unit but the first, so Repeat("word", 3, " ") gives "word word
  // word" with no trailing space.
  static std::string Repeat(const std::string& unit, int n, const std::string& sep = "") {
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? sep : "") + unit;
    return s;
  }

  // Declared before `font`, so the library is destroyed after the fixture has let go of its font.
  FontLibrary fonts;
  std::shared_ptr<Font> font;
};

TEST_F(TextLayoutTest, EnglishWrapsAtSpacesIntoTheExpectedLineCount) {
  const std::string text = Repeat("word", 12, " ");
  // One pixel above the width of three words puts three on a line, 12 / 3 = 4 lines; one pixel
  // below leaves two, 12 / 2 = 6 lines.
  const float three = Measure("word word word");
  for (auto [width, lines, perLine] :
       {std::tuple{three + 1, 4, "word word word"}, std::tuple{three - 1, 6, "word word"}}) {
    const TextLayoutResult r = Lay(text, width);
    ASSERT_EQ(r.lines.size(), static_cast<size_t>(lines)) << "width " << width;
    for (const TextLine& line : r.lines) {
      EXPECT_EQ(LineText(text, line), perLine);
      EXPECT_LE(line.width, width);
      EXPECT_NE(r.glyphs[line.firstGlyph].codepoint, U' ');  // spaces stay at the break
    }
    EXPECT_TRUE(r.fits);
  }
  EXPECT_EQ(Lay(text, Measure(text) + 1).lines.size(), 1u);
}

TEST_F(TextLayoutTest, LongEnglishSentenceKeepsEveryWordWithinTheWidth) {
  const std::string text =
      "Tap the objects away one at a time until the cat comes down to the ground, upright and "
      "unhurt; a cat that lands tilted or falls into the water loses the level.";
  const float width = 600;
  const TextLayoutResult r = Lay(text, width);
  EXPECT_GE(r.lines.size(), 4u);
  std::string joined;
  for (const TextLine& line : r.lines) {
    EXPECT_LE(line.width, width);
    joined += (joined.empty() ? "" : " ") + LineText(text, line);
  }
  // Joining with single spaces restores the text only if each break fell at a space; a break
  // inside a word would add a space, and a lost word would be missing.
  EXPECT_EQ(joined, text);
  // More room never needs more lines.
  size_t previous = r.lines.size();
  for (float w = 650; w <= 2400; w += 150) {
    const size_t n = Lay(text, w).lines.size();
    EXPECT_LE(n, previous) << w;
    previous = n;
  }
}

TEST_F(TextLayoutTest, WordLongerThanTheBoxIsBrokenWhereItMust) {
  const std::string word = "Supercalifragilisticexpialidocious";
  // Two lines hold at most two thirds of the word plus 2 pixels, so at least three are needed.
  // More are allowed, since a glyph that does not fit whole leaves a gap at the line's end.
  const float width = Measure(word) / 3 + 1;
  const TextLayoutResult r = Lay(word, width);
  EXPECT_GE(r.lines.size(), 3u);
  std::string joined;
  for (const TextLine& line : r.lines) {
    EXPECT_LE(line.width, width);
    joined += LineText(word, line);
  }
  // Joined without a separator, so a character lost or repeated at a forced break shows up.
  EXPECT_EQ(joined, word);
}

TEST_F(TextLayoutTest, ChineseBreaksBetweenAnyCharacters) {
  const std::string text = Repeat("一二三四五", 4);
  // The text has 20 characters and no spaces: five to a line gives 4 lines, and one pixel less
  // than five gives four to a line and 5 lines.
  const float five = Measure("一二三四五");
  const TextLayoutResult r = Lay(text, five + 1);
  ASSERT_EQ(r.lines.size(), 4u);
  for (const TextLine& line : r.lines) EXPECT_EQ(LineText(text, line), "一二三四五");
  EXPECT_EQ(Lay(text, five - 1).lines.size(), 5u);  // four characters a line
}

TEST_F(TextLayoutTest, ChinesePunctuationNeverStartsALine) {
  const std::string text = "你好，世界。";
  // Two characters fit, so plain filling would give "你好" and start the next line with the comma.
  // The break moves back one character instead, and "好" goes down with its comma; "界" does the
  // same with the full stop.
  const TextLayoutResult r = Lay(text, Measure("你好") + 1);
  std::vector<std::string> lines;
  for (const TextLine& line : r.lines) lines.push_back(LineText(text, line));
  EXPECT_EQ(lines, (std::vector<std::string>{"你", "好，", "世", "界。"}));
}

TEST_F(TextLayoutTest, MixedScriptsBreakBetweenLatinAndChinese) {
  const std::string text = "Level关卡";
  // There is no space to break at, so the change of script has to offer the break itself.
  const TextLayoutResult r = Lay(text, Measure("Level") + 1);
  ASSERT_EQ(r.lines.size(), 2u);
  EXPECT_EQ(LineText(text, r.lines[0]), "Level");
  EXPECT_EQ(LineText(text, r.lines[1]), "关卡");
}

TEST_F(TextLayoutTest, NewlinesMakeLinesEvenWhenEmpty) {
  const TextLayoutResult r = Lay("a\n\nb\n", 1000);
  // Three newlines make four lines: "a", an empty one, "b" and the empty one after the last
  // newline.
  ASSERT_EQ(r.lines.size(), 4u);
  EXPECT_EQ(r.lines[1].glyphCount, 0u);
  EXPECT_NEAR(r.lines[0].baseline - r.lines[1].baseline, r.lineHeight, 1e-3f);
  // The caret after the final newline stands at the start of the empty last line.
  EXPECT_EQ(r.CaretAt(5), glm::vec2(0, r.lines[3].baseline));
}

TEST_F(TextLayoutTest, AlignsLinesInTheBox) {
  const glm::vec2 box{800, 400};
  const std::string text = "Hi";
  // Relies on the nine anchors having the values 0 to 8.
  for (int a = 0; a < 9; ++a) {
    const auto anchor = static_cast<TextAnchor>(a);
    const TextLayoutResult r = Lay(text, box.x, box.y, anchor);
    ASSERT_EQ(r.lines.size(), 1u);
    const TextLine& line = r.lines[0];
    EXPECT_NEAR(line.left, (box.x - line.width) * HorizontalFraction(anchor), 1e-3f) << a;
    const float top = line.baseline + r.ascender;
    const float bottom = line.baseline + r.descender;
    // y grows upwards from the bottom of the box. With a fraction of 0 the top of the text is at
    // 400; with 1 it is at the text's own height, so its bottom touches 0.
    const float wantTop = box.y - (box.y - (top - bottom)) * VerticalFractionFromTop(anchor);
    EXPECT_NEAR(top, wantTop, 1e-3f) << a;
  }
}

TEST_F(TextLayoutTest, TruncatesLinesThatDoNotFitUnlessToldToOverflow) {
  const std::string text = Repeat("一二三四五", 4);
  const float width = Measure("一二三四五") + 1;
  const TextLayoutResult probe = Lay(text, width);
  // The first line takes ascender minus descender and the second adds one line height; the extra
  // pixel absorbs rounding and is too little for a third line.
  const float twoLines = probe.ascender - probe.descender + probe.lineHeight + 1;
  const TextLayoutResult cut = Lay(text, width, twoLines);
  EXPECT_EQ(cut.lines.size(), 2u);
  // Counts the lines the text would need without the cut, so a caller can tell how much is
  // missing.
  EXPECT_EQ(cut.fullLineCount, 4u);
  EXPECT_FALSE(cut.fits);

  TextLayoutSettings s;
  s.pixelSize = 44;
  s.box = {width, twoLines};
  s.verticalOverflow = VerticalWrapMode::Overflow;
  const TextLayoutResult all = TextLayout::Build(*font, text, s);
  EXPECT_EQ(all.lines.size(), 4u);
  // With vertical overflow the text counts as fitting although four lines are taller than the box.
  EXPECT_TRUE(all.fits);
}

TEST_F(TextLayoutTest, MalformedBytesShowAsReplacementCharacters) {
  // The literal is split because a hex escape takes every hex digit after it, and 'b' is one.
  const TextLayoutResult r = Lay(std::string("a\xFF"
                                             "b"),
                                 1000);
  // The bad byte becomes one glyph of its own: it is neither dropped nor does it swallow the 'b'
  // after it.
  ASSERT_EQ(r.glyphs.size(), 3u);
  EXPECT_EQ(r.glyphs[1].codepoint, U'\uFFFD');
}

// A damaged stored name of 100,000 characters lays out no more than a label can hold.
TEST_F(TextLayoutTest, LaysOutAtMostTheLabelBound) {
  const std::string huge = Repeat("猫a", 50000);
  const TextLayoutResult r = Lay(huge, 1000);
  EXPECT_EQ(r.glyphs.size(), kMaxLabelChars);
  EXPECT_FALSE(r.fits);
  // Glyphs alternate between a three-byte and a one-byte character. With an even bound the last
  // one kept is 'a', so the line ends one byte after that glyph's offset.
  EXPECT_EQ(r.lines.back().byteEnd, r.glyphs.back().byteOffset + 1) << "ends after the last 'a'";
  // Each pair is two characters, so half the bound in pairs reaches it exactly, provided the bound
  // is even.
  const std::string atBound = Repeat("猫a", static_cast<int>(kMaxLabelChars / 2));
  EXPECT_EQ(Lay(atBound, 100000, 10000).glyphs.size(), kMaxLabelChars);
  EXPECT_TRUE(Lay(atBound, 100000, 10000).fits) << "a text at the bound is laid out whole";
}

}  // namespace
}  // namespace platform
