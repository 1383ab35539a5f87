// Pushes: the force modes and the explosion.
#include "physics_fixture.h"

namespace platform::testing {
namespace {

struct ForceCase {
  const char* name;
  ForceMode mode;
  glm::vec3 push;
  glm::vec3 rightAway;   // velocity before any step
  glm::vec3 afterAStep;  // velocity after one 0.02 s step
};
void PrintTo(const ForceCase& c, std::ostream* os) {
  *os << c.name;
}

class ForceModeTest : public PhysicsFixture, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, ChangesTheVelocityOfATwoKilogramBody) {
  const ForceCase& c = GetParam();
  GameObject& go = Box("Body", {0, 5, 0});
  Rigidbody& rb = Body(go);
  rb.SetMass(2);
  rb.SetUseGravity(false);
  rb.SetAngularDrag(0);
  Step();
  rb.AddForce(c.push, c.mode);
  const glm::vec3 now = rb.velocity();
  Step();
  const glm::vec3 later = rb.velocity();
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(now[i], c.rightAway[i], 1e-5f) << "axis " << i;
    EXPECT_NEAR(later[i], c.afterAStep[i], 1e-5f) << "axis " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModeTest,
    ::testing::Values(
        // 10 N on 2 kg for 0.02 s: 0.1 m/s.
        ForceCase{"Force", ForceMode::Force, {10, 0, 0}, {0, 0, 0}, {0.1f, 0, 0}},
        ForceCase{"Acceleration", ForceMode::Acceleration, {10, 0, 0}, {0, 0, 0}, {0.2f, 0, 0}},
        ForceCase{"Impulse", ForceMode::Impulse, {0, 10, 0}, {0, 5, 0}, {0, 5, 0}},
        ForceCase{"VelocityChange", ForceMode::VelocityChange, {0, 0, 10}, {0, 0, 10}, {0, 0, 10}}),
    [](const auto& info) { return std::string(info.param.name); });

// The blast of AddExplosionForce(10, centre, 4) on a ball of radius 0.5: full strength at the
// centre, falling off linearly with the distance to the ball's surface, nothing beyond 4 m.
struct BlastCase {
  const char* name;
  float surfaceDistance;
  float expectedSpeed;
};
void PrintTo(const BlastCase& c, std::ostream* os) {
  *os << c.name;
}

class ExplosionTest : public PhysicsFixture, public ::testing::WithParamInterface<BlastCase> {};

TEST_P(ExplosionTest, VelocityChangeFallsOffWithDistance) {
  const BlastCase& c = GetParam();
  GameObject& ball = Ball("Ball", {c.surfaceDistance + 0.5f, 0, 0}, 0.5f);
  Rigidbody& rb = Body(ball);
  rb.SetUseGravity(false);
  // A centre inside the ball pushes it the way from the centre to its centre of mass.
  const glm::vec3 centre = c.surfaceDistance == 0 ? glm::vec3(0.3f, 0, 0) : glm::vec3(0);
  rb.AddExplosionForce(10, centre, 4, 0, ForceMode::VelocityChange);
  const glm::vec3 v = rb.velocity();
  EXPECT_NEAR(glm::length(v), c.expectedSpeed, 1e-3f);
  if (c.expectedSpeed > 0) {
    EXPECT_NEAR(v.x / glm::length(v), 1, 1e-4f) << "straight away";
  }
}

INSTANTIATE_TEST_SUITE_P(Distances, ExplosionTest,
                         ::testing::Values(BlastCase{"AtTheCentre", 0, 10},
                                           BlastCase{"AtHalfTheRadius", 2, 5},
                                           BlastCase{"NearTheEdge", 3.6f, 1},
                                           BlastCase{"AtTheRadius", 4, 0},
                                           BlastCase{"BeyondTheRadius", 4.5f, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsFixture, ExplosionLiftMeasuresFromBelowAndModesScaleByMass) {
  GameObject& heavy = Box("Heavy", {2.5f, 0, 0}, glm::vec3(1), 4);
  Rigidbody& rb = Body(heavy);
  rb.SetUseGravity(false);
  rb.AddExplosionForce(8, {0, 0, 0}, 4, 2, ForceMode::Impulse);
  const glm::vec3 v = rb.velocity();
  // Nearest point 2 m away: half strength, 4 N·s on 4 kg; aimed from (0, -2, 0) at (2.5, 0, 0).
  EXPECT_NEAR(glm::length(v), 1, 1e-3f);
  EXPECT_NEAR(v.y / v.x, 2 / 2.5f, 1e-3f);

  GameObject& fixed = Box("Fixed", {1, 0, 0});
  Body(fixed).SetIsKinematic(true);
  Body(fixed).AddExplosionForce(8, {0, 0, 0}, 4, 0, ForceMode::VelocityChange);
  EXPECT_EQ(Body(fixed).velocity(), glm::vec3(0)) << "kinematic bodies are not pushed";
}

TEST_F(PhysicsFixture, APushWakesASleepingBody) {
  Ground();
  GameObject& box = Box("Box", {0, 0.5f, 0});
  Simulate(3);
  ASSERT_TRUE(Body(box).IsSleeping());
  Body(box).AddForce({0, 3, 0}, ForceMode::VelocityChange);
  EXPECT_FALSE(Body(box).IsSleeping());
  Step(5);
  EXPECT_GT(box.transform().position().y, 0.7f);
}

}  // namespace
}  // namespace platform::testing
