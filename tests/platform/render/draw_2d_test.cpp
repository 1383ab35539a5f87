/*
 * Checks the corners, batches and bookkeeping of 2D drawing without a window: a null backend
 * records the vertices and batches its draw calls produce, and the tests read them back. The
 * fixture supplies a temporary asset root and a fresh recorder, so indices start at zero in each
 * test. Positions are pixels with y up, while texture rows run from the top, so v falls as y
 * rises. A test that draws several times either clears the recording in between or counts on from
 * the earlier vertices. The last test leaves drawing aside and covers PNG files.
 */
#include "platform/render/draw_2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/assets/assets.h"
#include "platform/render/bitmap.h"
#include "platform/render/null_draw_2d.h"
#include "render_test_support.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// The process id in the folder name keeps test processes that run side by side apart. assets is
// declared before draw because draw is built from it, and members are built in declaration order.
class Draw2DTest : public ::testing::Test {
 protected:
  Draw2DTest() : dir(fs::temp_directory_path() / ("draw2d_test_" + std::to_string(::getpid()))) {
    fs::create_directories(dir / "Sprites");
    assets.SetRoot(dir.string());
  }
  ~Draw2DTest() override { fs::remove_all(dir); }

  // at() throws when a draw recorded too few vertices, so the test fails instead of reading past
  // the end.
  const Draw2D::RecordedVertex& V(size_t i) const { return draw.recordedVertices().at(i); }

  fs::path dir;
  Assets assets;
  NullDraw2D draw{assets};
};

// The tolerance of a thousandth absorbs rounding in rotated corners.
void ExpectNear(glm::vec2 actual, glm::vec2 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

TEST_F(Draw2DTest, AQuadCoversItsRectAsTwoTriangles) {
  // The rect is a corner and a size, so the opposite corner is (10 + 100, 20 + 50) = (110, 70).
  // The later tests index the corners by the order checked here.
  draw.DrawImage({{{10, 20}, {100, 50}}}, {});
  ASSERT_EQ(draw.recordedVertices().size(), 6u);
  ExpectNear(V(0).position, {10, 20}, "bottom-left");
  ExpectNear(V(1).position, {110, 20}, "bottom-right");
  ExpectNear(V(2).position, {110, 70}, "top-right");
  ExpectNear(V(5).position, {10, 70}, "top-left");
  // Texture rows run from the top: the top-left corner samples (u0, v0).
  ExpectNear(V(5).uv, {0, 0}, "top-left uv");
  ExpectNear(V(1).uv, {1, 1}, "bottom-right uv");
}

TEST_F(Draw2DTest, UvRectMapsOntoTheCorners) {
  // The uv rect reads (u0, v0, u1, v1), with v0 along the top edge.
  draw.DrawImage({{{0, 0}, {10, 10}}}, {}, glm::vec4(1), {0.25f, 0.5f, 0.75f, 1.0f});
  ExpectNear(V(5).uv, {0.25f, 0.5f}, "top-left");
  ExpectNear(V(1).uv, {0.75f, 1.0f}, "bottom-right");
}

TEST_F(Draw2DTest, RotationTurnsCounterClockwiseAboutThePivot) {
  // A quarter turn about the centre of a 40 x 20 rect at the origin.
  draw.DrawImage({{{0, 0}, {40, 20}}, 90}, {});
  // Counter-clockwise, an offset (x, y) from the pivot becomes (-y, x). The centre is (20, 10), so
  // the bottom-left offset (-20, -10) becomes (10, -20), which lands on (30, -10).
  ExpectNear(V(0).position, {30, -10}, "bottom-left turns to bottom-right");
  ExpectNear(V(2).position, {10, 30}, "top-right turns to top-left");
  // Without this the next quad would be appended and V(0) would still belong to the first one.
  draw.ClearRecording();
  // About the bottom-left corner, the rect swings up to the left of it.
  draw.DrawImage({{{0, 0}, {40, 20}}, 90, {0, 0}}, {});
  ExpectNear(V(0).position, {0, 0}, "pivot stays");
  ExpectNear(V(1).position, {0, 40}, "bottom-right goes up");
  ExpectNear(V(5).position, {-20, 0}, "top-left goes left");
}

TEST_F(Draw2DTest, ShapesGrowByTheirSoftEdgeAndCarryTheirParameters) {
  ShapeStyle style;
  style.shape = Shape2D::Rectangle;
  style.cornerRadius = 12;
  style.softness = 10;
  style.outline = 3;
  style.color = {1, 0, 0, 0.5f};
  draw.DrawShape({{{100, 100}, {50, 30}}}, style);
  // The margin is 10 / 2 + 1 = 6 pixels on each side, so the corner moves from 100 to 94.
  ExpectNear(V(0).position, {94, 94}, "half the softness and a pixel outside");
  ExpectNear(V(0).half, {25, 15}, "half size of the shape itself");
  // The offset includes the margin: -(25 + 6) and -(15 + 6).
  ExpectNear(V(0).local, {-31, -21}, "corner offset from the centre");
  // Packed as kind, corner radius, outline, softness.
  EXPECT_EQ(V(0).shape, glm::vec4(1, 12, 3, 10));
  EXPECT_EQ(V(0).color, style.color);

  draw.ClearRecording();
  style.shape = Shape2D::Star;
  style.starPoints = 40;
  style.starInnerRatio = 0;
  draw.DrawShape({{{0, 0}, {10, 10}}}, style);
  EXPECT_EQ(V(0).shape.x, 3);
  // 40 points are cut to 12, and the inner ratio 0 is raised to 0.05.
  EXPECT_EQ(V(0).star, glm::vec2(12, 0.05f)) << "tips and notches are kept in range";
}

TEST_F(Draw2DTest, ConsecutiveItemsShareABatchUntilTextureOrClipChanges) {
  const TextureHandle atlas = draw.CreateTexture(256, 256, TextureFormat::R8, nullptr);
  const PixelRect r{{0, 0}, {10, 10}};
  draw.DrawShape({r}, {});
  draw.DrawShape({r}, {});
  draw.DrawImage({r}, atlas);
  draw.DrawImage({r}, atlas);
  draw.PushClipRect({{5, 5}, {20, 20}});
  draw.DrawImage({r}, atlas);
  draw.PopClipRect();
  draw.DrawImage({r}, atlas);
  // Two shapes fill vertices 0 to 11 and two images 12 to 23. The clip splits off the third image,
  // and popping it splits off the fourth although the texture is the same.
  const auto& b = draw.batches();
  ASSERT_EQ(b.size(), 4u);
  EXPECT_EQ(b[0].count, 12u);
  EXPECT_FALSE(b[0].texture);
  EXPECT_EQ(b[1].texture, atlas);
  EXPECT_EQ(b[1].first, 12u);
  EXPECT_EQ(b[1].count, 12u);
  EXPECT_TRUE(b[2].clipped);
  EXPECT_EQ(b[2].clip, glm::ivec4(5, 5, 20, 20));
  EXPECT_FALSE(b[3].clipped);
}

// Each run holds one kind of shape, so a backend can draw it with that kind's shader alone.
TEST_F(Draw2DTest, ShapesOfAnotherKindStartANewBatch) {
  const PixelRect r{{0, 0}, {10, 10}};
  draw.DrawShape({r}, {});
  draw.DrawShape({r}, {.shape = Shape2D::Ellipse});
  draw.DrawShape({r}, {.shape = Shape2D::Ellipse});
  draw.DrawShape({r}, {.shape = Shape2D::Star});
  draw.DrawImage({r}, {});
  // Nothing here has a texture or a clip, so the kind alone splits the run; the two ellipses still
  // merge into 12 vertices.
  const auto& b = draw.batches();
  ASSERT_EQ(b.size(), 4u);
  EXPECT_EQ(b[0].kind, 1);
  EXPECT_EQ(b[1].kind, 2);
  EXPECT_EQ(b[1].count, 12u);
  EXPECT_EQ(b[2].kind, 3);
  EXPECT_EQ(b[3].kind, 0);
}

TEST_F(Draw2DTest, NestedClipsIntersectAndEmptyClipsDrawNothing) {
  const PixelRect r{{0, 0}, {10, 10}};
  draw.PushClipRect({{0, 0}, {100, 100}});
  draw.PushClipRect({{50.5f, -10}, {100, 40}});
  draw.DrawShape({r}, {});
  // In x, 50.5 to 150.5 meets 0 to 100, and the left edge goes down to the whole pixel 50, leaving
  // a width of 50. In y, -10 to 30 is cut to 0 to 30.
  EXPECT_EQ(draw.batches().back().clip, glm::ivec4(50, 0, 50, 30));
  draw.PushClipRect({{200, 200}, {10, 10}});  // outside the others: nothing can show
  draw.DrawShape({r}, {});
  EXPECT_EQ(draw.batches().size(), 1u);
  EXPECT_EQ(draw.recordedVertices().size(), 6u);
  // Three pushes need three pops; the empty clip takes its place on the stack like the others.
  draw.PopClipRect();
  draw.PopClipRect();
  draw.PopClipRect();
}

TEST_F(Draw2DTest, MisuseIsLoggedAndLosesNothingElse) {
  testing::LogCapture log;
  const PixelRect r{{0, 0}, {10, 10}};
  draw.PopClipRect();
  EXPECT_EQ(log.Count("PopClipRect without"), 1);

  const Vertex2D tri[7] = {};
  draw.DrawTriangles(tri);
  EXPECT_EQ(draw.recordedVertices().size(), 6u) << "the seventh vertex is dropped";
  EXPECT_EQ(log.Count("not a whole number of triangles"), 1);

  // A size that is not a number and an infinite rotation are each refused with one message.
  draw.DrawShape({{{0, 0}, {NAN, 10}}}, {});
  draw.DrawShape({r, INFINITY}, {});
  EXPECT_EQ(log.Count("non-finite"), 2);
  draw.DrawShape({{{0, 0}, {0, 10}}}, {});  // collapsed: nothing, and nothing to say
  draw.DrawShape({{{0, 0}, {-5, 10}}}, {});
  EXPECT_EQ(draw.recordedVertices().size(), 6u);

  // Left open on purpose, so that ClearRecording has something to complain about and close.
  draw.PushClipRect(r);
  draw.ClearRecording();
  EXPECT_EQ(log.Count("still open"), 1);
  EXPECT_TRUE(draw.recordedVertices().empty());
  draw.DrawShape({r}, {});
  EXPECT_FALSE(draw.batches().front().clipped) << "the forgotten clip was closed";
}

TEST_F(Draw2DTest, NullTexturesKeepTheirSizes) {
  testing::LogCapture log;
  const TextureHandle a = draw.CreateTexture(64, 32, TextureFormat::RGBA8, nullptr);
  const TextureHandle b = draw.CreateTexture(8, 8, TextureFormat::R8, nullptr);
  EXPECT_TRUE(a);
  EXPECT_NE(a, b);
  EXPECT_EQ(draw.TextureSize(a), glm::ivec2(64, 32));
  EXPECT_FALSE(draw.CreateTexture(0, 10, TextureFormat::R8, nullptr));
  EXPECT_FALSE(draw.CreateTexture(10, -1, TextureFormat::R8, nullptr));
  EXPECT_EQ(log.Count("bad size"), 2);
  // Columns 60 to 67 run past the width of 64.
  draw.UpdateTexture(a, 60, 0, 8, 8, nullptr);
  EXPECT_EQ(log.Count("outside the texture"), 1);
  draw.DestroyTexture(a);
  EXPECT_EQ(draw.TextureSize(a), glm::ivec2(0));
  draw.DestroyTexture(a);  // twice is harmless
}

TEST_F(Draw2DTest, ContentTexturesAreMeasuredOnceAndMissingOnesLoggedOnce) {
  Bitmap png;
  // Unequal sides would reveal a swapped width and height.
  png.width = 3;
  png.height = 5;
  png.rgba.assign(3 * 5 * 4, 200);
  ASSERT_TRUE(WriteBitmapPng((dir / "Sprites" / "Lock.png").string(), png));

  testing::LogCapture log;
  const TextureHandle lock = draw.LoadTexture("Sprites/Lock.png");
  EXPECT_TRUE(lock);
  EXPECT_EQ(draw.TextureSize(lock), glm::ivec2(3, 5));
  EXPECT_EQ(draw.LoadTexture("Sprites/Lock.png"), lock);
  EXPECT_FALSE(draw.LoadTexture("Sprites/Missing.png"));
  EXPECT_FALSE(draw.LoadTexture("Sprites/Missing.png"));
  EXPECT_EQ(log.Count("Missing.png"), 1);
  EXPECT_FALSE(draw.LoadTexture("../outside.png"));
}

TEST(BitmapTest, PngFilesRoundTripAndBadFilesAreReported) {
  const fs::path file =
      fs::temp_directory_path() / ("bitmap_test_" + std::to_string(::getpid()) + ".png");
  Bitmap b;
  b.width = 2;
  b.height = 2;
  b.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 40};
  ASSERT_TRUE(WriteBitmapPng(file.string(), b));
  auto back = LoadBitmapFile(file.string());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->rgba, b.rgba);
  // Pixel (1, 1) starts at byte (1 * 2 + 1) * 4 = 12. Its alpha of 40 also shows that colours come
  // back unchanged under partial transparency.
  EXPECT_EQ((back->At(1, 1)), (std::array<uint8_t, 4>{10, 20, 30, 40}));
  EXPECT_EQ((back->At(-3, 9)), (std::array<uint8_t, 4>{0, 0, 255, 255})) << "clamped to (0, 1)";

  testing::LogCapture log;
  Bitmap bad = b;
  // 15 bytes remain where 2 x 2 pixels need 16.
  bad.rgba.pop_back();
  EXPECT_FALSE(WriteBitmapPng(file.string(), bad));
  EXPECT_FALSE(LoadBitmapFile((file.string() + ".missing")));
  EXPECT_FALSE(ReadImageSize((file.string() + ".missing")));
  // One message for each of the three failures, and no more.
  EXPECT_EQ(log.lines.size(), 3u);
  fs::remove(file);
}

}  // namespace
}  // namespace platform
