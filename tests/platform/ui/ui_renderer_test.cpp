/*
 * Turns scenes of text, images and masks into a draw list and checks its commands and vertices,
 * without a real graphics device. A test sets up components, asks for the commands of one kind,
 * which rebuilds the list, and then reads the vertices of that same build. Commands are expected
 * in screen pixels with styles already scaled, in back-to-front order, and with clip rects worked
 * out. The last test goes further and runs a full frame, so that the list passes through the
 * renderer's 2D layer and comes out as batches.
 */
#include "platform/ui/ui_renderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <glm/gtc/constants.hpp>

#include "platform/assets/assets.h"
#include "platform/render/bitmap.h"
#include "platform/render/null_renderer.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/glyph_atlas.h"
#include "platform/ui/mask.h"
#include "platform/ui/rect_mask_2d.h"
#include "platform/ui/text.h"
#include "platform/ui/utf8.h"
#include "ui_test_support.h"

namespace platform {
namespace {

using testing::RectDef;

class UiRendererTest : public testing::UiTest {
 protected:
  UiRenderer& ui = engine.AddSubsystem<UiRenderer>(engine);
  GameObject& canvas = MakeCanvas();

  // The default rect is 800 x 300 in the middle of the canvas, so text lies within x 140 to 940
  // and y 810 to 1110.
  Text& MakeText(const std::string& text, RectDef def = {.size = {800, 300}}) {
    Text& t = MakeRect(canvas, "Text", def).AddComponent<Text>();
    t.text = text;
    return t;
  }
  // Each call builds the list afresh and returns copies of the commands. Their firstVertex indexes
  // the list of this build, so read ui.drawList() before anything builds again.
  std::vector<UiDrawCommand> Commands(UiDrawKind kind) {
    std::vector<UiDrawCommand> out;
    for (const auto& c : ui.BuildDrawList().commands)
      if (c.kind == kind) out.push_back(c);
    return out;
  }
  // Area covered by a triangle list.
  static float Area(const UiDrawList& list, const UiDrawCommand& c) {
    float area = 0;
    for (size_t i = c.firstVertex; i + 2 < c.firstVertex + c.vertexCount; i += 3) {
      const glm::vec2 a = list.vertices[i].position, b = list.vertices[i + 1].position,
                      d = list.vertices[i + 2].position;
      // Half the absolute cross product, so the winding does not matter. Overlapping triangles
      // would count twice, which lets the fill tests notice them.
      area += 0.5f * std::abs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y));
    }
    return area;
  }
};

TEST_F(UiRendererTest, TextBecomesOneGlyphQuadPerVisibleCharacter) {
  MakeText("Hello 世界");
  const auto glyphs = Commands(UiDrawKind::Glyphs);
  ASSERT_EQ(glyphs.size(), 1u);
  // Five letters and two ideographs make 7 quads of two triangles, 42 vertices in one command.
  EXPECT_EQ(glyphs[0].vertexCount, 7u * 6);  // the space has no bitmap
  const UiDrawList& list = ui.drawList();
  for (size_t i = 0; i < glyphs[0].vertexCount; ++i) {
    const UiDrawVertex& v = list.vertices[glyphs[0].firstVertex + i];
    // Inside the 800 x 300 rect around the centre, texture coordinates inside the atlas.
    EXPECT_GE(v.position.x, 540 - 400);
    EXPECT_LE(v.position.x, 540 + 400);
    EXPECT_GE(v.position.y, 960 - 150);
    EXPECT_LE(v.position.y, 960 + 150);
    EXPECT_GE(v.uv.x, 0);
    EXPECT_LE(v.uv.y, 1);
  }
  // The two l's share one entry: H, e, l, o, 世 and 界 make six, and the space is the seventh.
  EXPECT_EQ(ui.atlas().glyphCount(), 7u);  // distinct glyphs; the space without pixels
}

TEST_F(UiRendererTest, EditDecorationsDrawACaretAndUnderlineTheComposition) {
  // What an input field shows while an IME composes "猫咪" after the typed "ab".
  Text& text = MakeText("ab猫咪");
  Text::EditDecoration d;
  d.caret = true;
  d.caretByte = text.text.size();
  d.caretWidth = 4;
  // Offsets are bytes in UTF-8: "ab" takes 2 and each ideograph 3, so the underline runs from 2 to
  // 8.
  d.underlineBegin = 2;
  d.underlineEnd = text.text.size();
  text.SetEditDecoration(d);
  const auto rects = Commands(UiDrawKind::Rect);
  ASSERT_EQ(rects.size(), 2u);
  // The layout is read after the build above, so it matches the rects being checked.
  const TextLayoutResult& layout = text.layout();
  const float left = 540 - 400;  // the rect's left edge; one pixel per unit here
  const glm::vec2 start = layout.CaretAt(2), end = layout.CaretAt(d.caretByte);
  // The underline runs under the composed characters only, below the baseline.
  EXPECT_NEAR(rects[0].center.x - rects[0].size.x / 2, left + start.x, 1e-3f);
  EXPECT_NEAR(rects[0].size.x, end.x - start.x, 1e-3f);
  // The rect's bottom edge is at 960 - 150 and the layout's y counts up from it, so a smaller y
  // means below the baseline.
  EXPECT_LT(rects[0].center.y, 960 - 150 + end.y);
  // The caret stands at the end, one line box tall.
  EXPECT_NEAR(rects[1].center.x, left + end.x, 1e-3f);
  EXPECT_NEAR(rects[1].size.y, layout.ascender - layout.descender, 1e-3f);
  EXPECT_EQ(rects[1].size.x, 4);

  // An empty decoration must clear both rects, or an old caret would stay after editing ends.
  text.SetEditDecoration({});
  EXPECT_TRUE(Commands(UiDrawKind::Rect).empty());
}

TEST_F(UiRendererTest, GroupOpacityAndTransparentTextAreHonoured) {
  Text& text = MakeText("Ab");
  text.color = {1, 0, 0, 0.8f};
  text.gameObject().AddComponent<CanvasGroup>().alpha = 0.5f;
  auto glyphs = Commands(UiDrawKind::Glyphs);
  ASSERT_EQ(glyphs.size(), 1u);
  // The text's alpha and the group's multiply: 0.8 * 0.5 = 0.4.
  EXPECT_FLOAT_EQ(ui.drawList().vertices[glyphs[0].firstVertex].color.a, 0.4f);
  text.color.a = 0;
  // Fully transparent text yields no command at all, not quads with zero alpha.
  EXPECT_TRUE(Commands(UiDrawKind::Glyphs).empty());
}

TEST_F(UiRendererTest, BestFitShrinksLongTextUntilItFits) {
  Text& text = MakeText("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十",
                        {.size = {400, 120}});
  text.bestFit = true;
  text.minSize = 10;
  text.maxSize = 72;
  ui.BuildDrawList();
  // Thirty ideographs at 40 units come to about ten a row, so three rows would fill the 120 height
  // before any line spacing; the size has to go below that.
  EXPECT_LT(text.usedFontSize(), 40);
  EXPECT_GT(text.usedFontSize(), 10);
  EXPECT_TRUE(text.layout().fits);
  text.text = "短";
  ui.BuildDrawList();
  // The fit starts again from the largest size for new text, so a short string is not stuck with
  // the earlier small one.
  EXPECT_EQ(text.usedFontSize(), 72);
}

TEST_F(UiRendererTest, FullAtlasGrowsOnceThenIsClearedAndTheFrameRedrawn) {
  // A 256-pixel atlas holds a dozen 60-pixel ideographs at most, a 512 one four times as many;
  // each frame shows six new ones, 120 in all.
  UiRendererOptions options;
  options.atlasSize = 256;
  options.atlasMaxSize = 512;
  auto& small = engine.AddSubsystem<UiRenderer>(engine, options);
  Text& text = MakeText("");
  text.fontSize = 60;
  for (char32_t frame = 0; frame < 20; ++frame) {
    text.text.clear();
    // Consecutive code points without overlap: frame 0 uses offsets 0 to 5 and frame 19 uses 114
    // to 119, so no frame can reuse the glyphs of another.
    for (char32_t i = 0; i < 6; ++i) AppendUtf8(text.text, U'\u4E00' + frame * 6 + i);
    const UiDrawList& list = small.BuildDrawList();
    size_t vertices = 0;
    for (auto& c : list.commands)
      if (c.kind == UiDrawKind::Glyphs) vertices += c.vertexCount;
    // Six quads must come out even in a frame where the atlas grew or was cleared midway; quads
    // lost or left over from the first attempt would change the count.
    EXPECT_EQ(vertices, 6u * 6) << "frame " << static_cast<int>(frame);
  }
  EXPECT_EQ(small.atlas().size(), 512);
  EXPECT_GE(small.atlas().generation(), 2u) << "grown once, then cleared at least once";
}

TEST_F(UiRendererTest, ShapesCarryTheirStyleInPixels) {
  SetScreen(540, 960);  // half scale
  Image& panel = *MakeImage(canvas, "Panel", {.size = {600, 400}}).GetComponent<Image>();
  panel.shape = ImageShape::RoundedRect;
  panel.cornerRadius = 40;
  panel.color = {1, 0.82f, 0.4f, 1};
  panel.shadowColor = {0, 0, 0, 0.25f};
  Image& star = *MakeImage(canvas, "Star", {.size = {100, 100}}).GetComponent<Image>();
  star.shape = ImageShape::Star;
  star.outlineWidth = 6;
  const auto& cmds = ui.BuildDrawList().commands;
  // The panel gives a shadow and a face; the star has no shadow colour set and gives one command.
  ASSERT_EQ(cmds.size(), 3u);
  EXPECT_EQ(cmds[0].kind, UiDrawKind::RoundedRect);  // the shadow first, offset and soft
  EXPECT_FLOAT_EQ(cmds[0].color.a, 0.25f);
  EXPECT_GT(cmds[0].softness, 1);
  // The shadow falls downwards, which is a smaller y.
  EXPECT_LT(cmds[0].center.y, cmds[1].center.y);
  EXPECT_EQ(cmds[1].kind, UiDrawKind::RoundedRect);
  // At half scale the radius goes from 40 to 20, the size from 600 x 400 to 300 x 200, and the
  // star's outline from 6 to 3.
  EXPECT_FLOAT_EQ(cmds[1].radius, 20);
  EXPECT_EQ(cmds[1].size, glm::vec2(300, 200));
  EXPECT_EQ(cmds[1].center, glm::vec2(270, 480));
  EXPECT_EQ(cmds[2].kind, UiDrawKind::Star);
  EXPECT_FLOAT_EQ(cmds[2].outline, 3);
}

TEST_F(UiRendererTest, HorizontalFillClipsAShapeAndCutsASprite) {
  const std::filesystem::path dir = std::filesystem::path(VELLORAN_TEST_BINARY_DIR) / "content";
  std::filesystem::create_directories(dir / "UI");
  Bitmap png;
  png.width = 20;
  png.height = 10;
  // Four bytes per pixel, all 255, make an opaque white picture twice as wide as it is high.
  png.rgba.assign(20 * 10 * 4, 255);
  ASSERT_TRUE(WriteBitmapPng((dir / "UI" / "bar.png").string(), png));
  // Sprite names are looked up below this root, so it must be set before "UI/bar.png" is drawn.
  engine.assets().SetRoot(dir.string());

  Image& bar = *MakeImage(canvas, "Bar", {.size = {400, 100}}).GetComponent<Image>();
  bar.fillAmount = 0.25f;
  const auto shape = Commands(UiDrawKind::Rect);
  ASSERT_EQ(shape.size(), 1u);
  EXPECT_TRUE(shape[0].clipped);
  // The bar spans x 340 to 740, and a quarter of 400 from the left is 100. The rect is written as
  // its minimum corner and its size.
  EXPECT_EQ(shape[0].clip, (UiRect{{340, 910}, {100, 100}}));

  bar.sprite = "UI/bar.png";
  bar.fillOrigin = 1;  // from the right
  const auto sprite = Commands(UiDrawKind::Sprite);
  ASSERT_EQ(sprite.size(), 1u);
  // A sprite needs no clip: its quad and its texture range are both cut to the filled part. From
  // the right that is x 640 to 740, centre 690, with u from 0.75 to 1.
  EXPECT_FALSE(sprite[0].clipped);
  EXPECT_EQ(sprite[0].size, glm::vec2(100, 100));
  EXPECT_EQ(sprite[0].center, glm::vec2(690, 960));
  EXPECT_FLOAT_EQ(sprite[0].uvMin.x, 0.75f);
  EXPECT_FLOAT_EQ(sprite[0].uvMax.x, 1);

  bar.preserveAspect = true;  // 2:1 inside 400 x 100 is 200 x 100 about the pivot
  bar.fillAmount = 1;
  EXPECT_EQ(Commands(UiDrawKind::Sprite)[0].size, glm::vec2(200, 100));

  bar.sprite = "UI/missing.png";  // drawn as its plain shape, so it is still seen
  EXPECT_EQ(Commands(UiDrawKind::Rect).size(), 1u);
}

// The expected area is kept apart from the fill, so one case states the whole shape and the test
// takes the share.
struct RadialCase {
  const char* name;
  ImageShape shape;
  float fill;
  float fullArea;  // of the 200 x 200 shape, pixels²
};

class RadialFillTest : public UiRendererTest, public ::testing::WithParamInterface<RadialCase> {};

TEST_P(RadialFillTest, CoversTheFilledShareOfTheShape) {
  const RadialCase& c = GetParam();
  Image& image = *MakeImage(canvas, "Pie", {.size = {200, 200}}).GetComponent<Image>();
  image.shape = c.shape;
  // Set for every case, but only the rounded rect's expected area depends on it.
  image.cornerRadius = 40;
  image.fillMethod = FillMethod::Radial360;
  image.fillAmount = c.fill;
  image.fillOrigin = 2;  // from the top
  // A partial radial fill comes as plain triangles whatever the shape, so one area sum covers all
  // the cases.
  const auto tris = Commands(UiDrawKind::Triangles);
  ASSERT_EQ(tris.size(), 1u);
  const float area = Area(ui.drawList(), tris[0]);
  // The shapes are symmetric about these sweeps, so the share of area is the fill; polygons come
  // out exact and round edges are sampled finely.
  EXPECT_NEAR(area, c.fullArea * c.fill, c.fullArea * 0.002f) << c.name;
}

constexpr float kPi = glm::pi<float>();
// A five-pointed star of outer radius 100 and inner ratio 0.45: ten triangles of the centre.
const float kStarArea = 5 * 100 * 45 * std::sin(kPi / 5);

// A rounded rect loses (4 - pi) * r² at its corners: 40000 - 0.858 * 1600 is about 38627, a
// quarter of which is 9657. The star is 22500 * sin(36°), about 13225, and a fifth of it is 2645.
// The fills match the symmetry of their shapes; a different one, say 0.1 of the rect, would not
// cover a tenth of the area.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RadialFillTest,
    ::testing::Values(RadialCase{"RectQuarter", ImageShape::Rect, 0.25f, 40000},
                      RadialCase{"RectSevenEighths", ImageShape::Rect, 0.875f, 40000},
                      RadialCase{"CircleHalf", ImageShape::Circle, 0.5f, kPi * 100 * 100},
                      RadialCase{"RoundedRectQuarter", ImageShape::RoundedRect, 0.25f,
                                 40000 - (4 - kPi) * 40 * 40},
                      RadialCase{"StarFifth", ImageShape::Star, 0.2f, kStarArea}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiRendererTest, DrawsInHierarchyOrderAndCanvasesBySortingOrder) {
  // The overlay is created after the fixture's canvas but filled before it, so the order seen
  // below has to come from the sorting order, not from when the images were made.
  GameObject& overlay = MakeCanvas("Overlay", 10);
  MakeImage(overlay, "Top", {.size = {10, 10}}).GetComponent<Image>()->color = {0, 0, 1, 1};
  GameObject& back = MakeImage(canvas, "Back", {.size = {20, 20}});
  back.GetComponent<Image>()->color = {1, 0, 0, 1};
  // A child draws after its parent, so the green image lies over the red one.
  MakeImage(back, "Front", {.size = {30, 30}}).GetComponent<Image>()->color = {0, 1, 0, 1};
  const auto& cmds = ui.BuildDrawList().commands;
  ASSERT_EQ(cmds.size(), 3u);
  EXPECT_EQ(cmds[0].color, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(cmds[1].color, glm::vec4(0, 1, 0, 1));
  EXPECT_EQ(cmds[2].color, glm::vec4(0, 0, 1, 1));
}

TEST_F(UiRendererTest, MasksClipWhatIsBelowThem) {
  GameObject& view = MakeImage(canvas, "View", {.size = {200, 100}});
  auto& mask = view.AddComponent<Mask>();
  GameObject& inner = MakeRect(view, "Inner", {.size = {150, 300}});
  inner.AddComponent<RectMask2D>();
  MakeImage(inner, "Item", {.size = {500, 500}});
  const auto rects = Commands(UiDrawKind::Rect);
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_FALSE(rects[0].clipped);  // the mask's own face
  EXPECT_TRUE(rects[1].clipped);
  // View covers x 440 to 640 and y 910 to 1010; Inner covers x 465 to 615 and y 810 to 1110. What
  // they share is 150 x 100 from (465, 910).
  EXPECT_EQ(rects[1].clip, (UiRect{{465, 910}, {150, 100}}));  // both masks at once

  mask.showMaskGraphic = false;
  // Hiding the mask's face removes only its own rect; the item inside is still drawn and clipped.
  EXPECT_EQ(Commands(UiDrawKind::Rect).size(), 1u);
  // x = 630 lies inside View but right of Inner's edge at 615, so the clipped item cannot take the
  // hit and View itself must answer.
  EXPECT_EQ(events.RaycastAll({540 + 90, 960}).front().gameObject, &view);  // still hit
}

TEST_F(UiRendererTest, OverlayDrawsThroughTheRenderersTwoDimensionalLayer) {
  NullRenderer& renderer = engine.AddSubsystem<NullRenderer>(engine);
  std::vector<Draw2D::Batch> seen;
  TextureHandle atlas;
  // The callback copies the batches so they can be examined after the frame. It has to run after
  // the interface is drawn, or the copy would lack its batches.
  renderer.AddOverlay(1000, [&](Draw2D& d) { seen = d.batches(); });
  GameObject& view = MakeImage(canvas, "View", {.size = {200, 100}});
  view.AddComponent<RectMask2D>();
  MakeImage(view, "Item", {.size = {500, 500}});
  MakeText("Velloran 猫");
  engine.Frame();
  // The view, its item and the text need at least one batch each, as they differ in clip or
  // texture.
  ASSERT_GE(seen.size(), 3u);
  bool clipped = false, textured = false;
  for (const auto& b : seen) {
    // The clip arrives as whole pixels in the order x, y, width, height: the 200 x 100 view around
    // (540, 960). The flags do not depend on the order of the batches.
    clipped = clipped || (b.clipped && b.clip == glm::ivec4(440, 910, 200, 100));
    if (b.texture) {
      textured = true;
      atlas = b.texture;
    }
  }
  EXPECT_TRUE(clipped);
  EXPECT_TRUE(textured);
  // No sprite is used, so the textured batch is the text's, and its texture must have the size of
  // the glyph atlas.
  EXPECT_EQ(renderer.draw2D().TextureSize(atlas), glm::ivec2(ui.atlas().size()));
  EXPECT_GT(renderer.stats().overlayDrawCalls, 0);
}

}  // namespace
}  // namespace platform
