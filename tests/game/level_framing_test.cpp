// The level camera's framing: every corner of a pile inside the allowed share of the screen at
// each camera angle, and the tightest angle touching it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "game/level_framing.h"

namespace velloran::testing {
namespace {

// A value of 1 means that a corner just touches the limit, and anything above 1 lies outside it.
struct Fit {
  float width = 0, above = 0, below = 0;  // the largest share used, of each limit
};

/// Projects the pile's corners through the camera the framing places, turned by `yaw`.
Fit Measure(const platform::BoundingBox& pile, const FramingView& view, const LevelFraming& f,
            float yaw) {
  // The yaw turns the camera's place as well as its view, so the camera circles the pivot and
  // keeps its distance. The pitch is applied before the yaw, about the camera's own sideways axis.
  const glm::quat turn = glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0));
  const glm::quat look = turn * glm::angleAxis(glm::radians(view.pitch), glm::vec3(1, 0, 0));
  const glm::vec3 eye = f.pivot + turn * f.cameraLocal;
  const float tanV = std::tan(glm::radians(view.fieldOfView) * 0.5f);
  const float tanH = tanV * view.aspect;
  Fit fit;
  // The three low bits of c choose min or max for x, y and z: c = 5, binary 101, is max x, min y,
  // max z.
  for (int c = 0; c < 8; ++c) {
    const glm::vec3 corner((c & 1) ? pile.max.x : pile.min.x, (c & 2) ? pile.max.y : pile.min.y,
                           (c & 4) ? pile.max.z : pile.min.z);
    const glm::vec3 local = glm::inverse(look) * (corner - eye);  // +z ahead, +y up
    EXPECT_GT(local.z, 0) << "in front of the camera";
    // At depth z the visible half-width is z * tanH, so the quotient is the part of the
    // half-screen used, divided by the part allowed. A corner halfway out under a limit of 0.8
    // gives 0.5 / 0.8 = 0.625.
    fit.width = std::max(fit.width, std::abs(local.x) / (local.z * tanH * view.fillWidth));
    if (local.y > 0) fit.above = std::max(fit.above, local.y / (local.z * tanV * view.fillAbove));
    if (local.y < 0) fit.below = std::max(fit.below, -local.y / (local.z * tanV * view.fillBelow));
  }
  return fit;
}

TEST(LevelFraming, EveryPileFitsAtEveryAngleAndFillsTheTightestOne) {
  struct Case {
    const char* what;
    platform::BoundingBox pile;
  };
  const Case cases[] = {
      {"a low bridge of three items", {{-1.3f, 0, -0.7f}, {1.3f, 1.8f, 0.7f}}},
      {"a wide pile off the middle", {{1, 0, -2}, {7, 1.5f, 1}}},
      {"a tall tower", {{-0.5f, 0, -0.5f}, {0.5f, 6, 0.5f}}},
      {"a deep row", {{-0.4f, 0, -3}, {0.4f, 1, 3}}},
  };
  const FramingView view;
  const std::array<float, 3> angles{0, 45, -45};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One framing has to serve all three angles, so it is computed once and then measured at each
    // of them.
    const LevelFraming f = FramePile(c.pile, view, angles);
    EXPECT_FLOAT_EQ(f.pivot.x, c.pile.center().x) << "turns about the pile's own middle";
    EXPECT_FLOAT_EQ(f.pivot.z, c.pile.center().z);
    float tightest = 0;
    for (float yaw : angles) {
      const Fit fit = Measure(c.pile, view, f, yaw);
      EXPECT_LE(fit.width, 1.0001f) << yaw;
      EXPECT_LE(fit.above, 1.0001f) << yaw;
      EXPECT_LE(fit.below, 1.0001f) << yaw;
      // The largest share over all angles and limits must come out at 1: above it a corner sticks
      // out, below it the camera could move closer.
      tightest = std::max({tightest, fit.width, fit.above, fit.below});
    }
    EXPECT_NEAR(tightest, 1.0f, 1e-3f) << "no closer would fit";
  }
}

TEST(LevelFraming, ATinyPileKeepsTheCameraAtItsNearestDistance) {
  const FramingView view;
  const std::array<float, 1> straight{0};
  // A cube of 0.2 units would fit from much closer, so the lower bound on the distance decides
  // here and not the fit.
  const LevelFraming f = FramePile({{-0.1f, 0, -0.1f}, {0.1f, 0.2f, 0.1f}}, view, straight);
  EXPECT_FLOAT_EQ(f.distance, view.minDistance);
}

}  // namespace
}  // namespace velloran::testing
