/*
 * Checks the matrices that FitDirectionalShadow computes for a directional light. The tests
 * project points of casters, ground and focus with Clip and look whether they land inside the -1
 * to 1 cube, then use the texel size to judge how tightly the map was fitted. The parameterised
 * test repeats this for three light directions; the others cover the focus region and input that
 * yields no fit.
 */
#include "platform/render/shadow_fit.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

// Divides by w, so the result is in the -1 to 1 range whether or not the matrix leaves w at 1.
glm::vec3 Clip(const glm::mat4& m, const glm::vec3& p) {
  const glm::vec4 c = m * glm::vec4(p, 1);
  return glm::vec3(c) / c.w;
}

std::vector<glm::vec3> Corners(const BoundingBox& b) {
  std::vector<glm::vec3> out;
  for (int i = 0; i < 8; ++i) {
    // Each bit of i picks min or max on one axis: i = 5 sets bits 0 and 2 and gives max x, min y,
    // max z.
    out.push_back(
        {i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z});
  }
  return out;
}

struct FitCase {
  // Becomes the end of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  glm::vec3 direction;
};

class ShadowFitTest : public ::testing::TestWithParam<FitCase> {};

// Every caster lands inside the map; the ground under the pile lands inside the depth range.
TEST_P(ShadowFitTest, CastersFitTheMapAndTheGroundIsInRange) {
  // The second box rests on the first and sticks out past its side, with its top at y = 3.
  const std::vector<BoundingBox> pile = {{{-1, 0, -1}, {1, 2, 1}}, {{0.5f, 2, 0}, {1.5f, 3, 1}}};
  const BoundingBox ground{{-20, -0.1f, -20}, {20, 0, 20}};
  const auto fit =
      FitDirectionalShadow(GetParam().direction, pile, ground.Union(pile[0]), {}, 2048);
  ASSERT_TRUE(fit);
  for (const auto& box : pile) {
    for (const auto& p : Corners(box)) {
      const glm::vec3 c = Clip(fit->viewProjection, p);
      for (int k = 0; k < 3; ++k) {
        EXPECT_GE(c[k], -1.0f) << GetParam().name;
        EXPECT_LE(c[k], 1.0f) << GetParam().name;
      }
      // The texture matrix is the same mapping moved into 0..1.
      const glm::vec3 t = Clip(fit->textureMatrix, p);
      // -1 maps to 0 and 1 maps to 1, in depth as well as across.
      EXPECT_NEAR(t.x, c.x * 0.5f + 0.5f, 1e-5f);
      EXPECT_NEAR(t.z, c.z * 0.5f + 0.5f, 1e-5f);
    }
  }
  // Where the pile's shadow falls on the ground, the depth is still inside the map's range.
  const glm::vec3 dir = glm::normalize(GetParam().direction);
  // A point on the top face of the upper box.
  const glm::vec3 top(1, 3, 1);
  // Steps along the light until y reaches 0; dir.y is negative in all three cases, so t is
  // positive. For the low light the point moves from (1, 3, 1) to (11, 0, 3), still on the ground
  // slab.
  const float t = -top.y / dir.y;
  const glm::vec3 onGround = top + dir * t;
  const glm::vec3 c = Clip(fit->viewProjection, onGround);
  // Only depth needs a check: moving along a directional light changes neither x nor y in the map.
  EXPECT_GE(c.z, -1.0f);
  EXPECT_LE(c.z, 1.0f);
  EXPECT_GT(fit->texelSize, 0);
  // Covering the 40 unit ground with 2048 texels would take about 0.02 a texel from straight
  // above.
  EXPECT_LT(fit->texelSize, 0.01f) << "the map hugs the pile, not the whole ground";
}

INSTANTIATE_TEST_SUITE_P(Directions, ShadowFitTest,
                         ::testing::Values(FitCase{"slanted", {-0.4f, -1, 0.3f}},
                                           FitCase{"straightDown", {0, -1, 0}},
                                           FitCase{"low", {1, -0.3f, 0.2f}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A huge caster (a ground slab) is cut down to the region the cameras look at.
TEST(ShadowFit, FocusLimitsTheMapAcrossTheLight) {
  const std::vector<BoundingBox> casters = {{{-50, -1, -50}, {50, 0, 50}},
                                            {{-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}}};
  const std::vector<glm::vec3> focus = {{-2, 0, -2}, {2, 0, -2}, {-2, 0, 2}, {2, 2, 2}};
  const BoundingBox receivers = casters[0];
  const auto wide = FitDirectionalShadow({0, -1, 0}, casters, receivers, {}, 1024);
  const auto tight = FitDirectionalShadow({0, -1, 0}, casters, receivers, focus, 1024);
  ASSERT_TRUE(wide && tight);
  // The slab is 100 units wide: 100 / 1024 is about 0.098.
  EXPECT_GT(wide->texelSize, 0.09f);
  // The focus is 4 units wide: 4 / 1024 is about 0.004, with some margin allowed.
  EXPECT_LT(tight->texelSize, 0.006f);
  for (const auto& p : focus) {
    const glm::vec3 c = Clip(tight->viewProjection, p);
    EXPECT_LE(std::abs(c.x), 1.0f);
    EXPECT_LE(std::abs(c.y), 1.0f);
  }
  // Casters entirely outside the focus leave nothing to draw.
  const std::vector<glm::vec3> elsewhere = {{100, 0, 100}, {101, 1, 101}};
  EXPECT_FALSE(
      FitDirectionalShadow({0, -1, 0}, std::vector{casters[1]}, receivers, elsewhere, 1024));
}

TEST(ShadowFit, NothingToFitGivesNothing) {
  const BoundingBox box{{0, 0, 0}, {1, 1, 1}};
  // Each call spoils one argument: no casters, a direction without length that cannot be
  // normalised, and a map of size zero.
  EXPECT_FALSE(FitDirectionalShadow({0, -1, 0}, {}, box, {}, 1024));
  EXPECT_FALSE(FitDirectionalShadow({0, 0, 0}, std::vector{box}, box, {}, 1024));
  EXPECT_FALSE(FitDirectionalShadow({0, -1, 0}, std::vector{box}, box, {}, 0));
}

}  // namespace
}  // namespace platform
