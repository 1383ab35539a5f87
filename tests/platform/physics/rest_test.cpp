// Bodies at rest: falling, settling, stacking, sleeping, kinematic piles, the time scale.
#include <glm/gtx/norm.hpp>

#include "physics_fixture.h"

namespace platform::testing {
namespace {

// Places boxes through the fixture, lets simulated time run, then checks positions, speeds, tilt
// and sleep. The RestTest cases lay a ground first and read transforms and bodies after Simulate
// or Step; several record a position midway and later compare it exactly, so the moment of
// recording matters. MotionSettingsTest runs one free body per table row and compares velocity
// only, which is why it needs no ground.
class RestTest : public PhysicsFixture {};

TEST_F(RestTest, DroppedBoxComesToRestOnTheGround) {
  Ground();
  GameObject& box = Box("Crate", {0.3f, 2, -0.2f}, glm::vec3(0.8f), 2);
  // The spin turns the box while it falls, so the tilt check below shows that contact brings it
  // flat onto a face.
  Body(box).SetAngularVelocity({0.5f, 1, 0});
  Simulate(3);
  EXPECT_LT(glm::length(Body(box).velocity()), 0.1f);
  EXPECT_NEAR(box.transform().position().y, 0.4f, 0.02f) << "resting on the ground, half a side up";
  EXPECT_LT(TiltDegrees(box), 1.0f) << "lies flat on a face";
  Simulate(2);
  EXPECT_TRUE(Body(box).IsSleeping());
}

TEST_F(RestTest, FiveHighStackStandsForTenSeconds) {
  Ground();
  std::vector<GameObject*> stack;
  // Centres lie one side apart, from 0.4 for level 0 to 0.4 + 3.2 = 3.6 for level 4, so the faces
  // touch without a gap.
  for (int i = 0; i < 5; ++i)
    stack.push_back(&Box("Level" + std::to_string(i), {0, 0.4f + 0.8f * i, 0}, glm::vec3(0.8f)));
  // Boxes placed face to face sink a few millimetres into each other in the first steps and
  // settle; after that nothing may move.
  Simulate(3);
  // Recorded after the settling time and not at creation, because the comparison below is exact
  // and the first sinking would break it.
  std::vector<glm::vec3> settled;
  for (auto* go : stack) settled.push_back(go->transform().position());
  Simulate(7);
  for (int i = 0; i < 5; ++i) {
    const glm::vec3 p = stack[i]->transform().position();
    SCOPED_TRACE(stack[i]->name);
    EXPECT_EQ(p, settled[i]) << "no creeping or jitter once settled";
    EXPECT_NEAR(p.y, 0.4f + 0.8f * i, 0.005f);
    EXPECT_LT(glm::length(glm::vec2(p.x, p.z)), 0.01f);
    EXPECT_LT(TiltDegrees(*stack[i]), 0.5f);
    EXPECT_TRUE(Body(*stack[i]).IsSleeping());
  }
}

TEST_F(RestTest, SleepingPileStaysPutUntilTouched) {
  Ground();
  GameObject& bottom = Box("Bottom", {0, 0.5f, 0});
  // The top centre is 0.2 off the bottom one, inside the half side of 0.5, so the box rests
  // without tipping.
  GameObject& top = Box("Top", {0.2f, 1.5f, 0});
  Simulate(5);
  ASSERT_TRUE(Body(top).IsSleeping());
  const glm::vec3 rested = top.transform().position();
  Simulate(5);
  EXPECT_EQ(top.transform().position(), rested) << "not a single bit of drift while asleep";

  // Taking the bottom box away wakes what rested on it.
  scene.Destroy(bottom);
  // The top box has 1 unit to fall, which takes about 0.45 s, leaving roughly a second to settle.
  Simulate(1.5f);
  EXPECT_NEAR(top.transform().position().y, 0.5f, 0.05f);
}

TEST_F(RestTest, KinematicPileStaysFrozenUntilReleasedThenFalls) {
  Ground();
  std::vector<GameObject*> pile;
  for (int i = 0; i < 3; ++i) {
    // Unit boxes 1.1 apart leave gaps of 0.1. Each is made kinematic before the first step, so
    // gravity gets no chance to move it.
    pile.push_back(&Box("Item" + std::to_string(i), {0.1f * i, 1.5f + 1.1f * i, 0}));
    Body(*pile.back()).SetIsKinematic(true);
  }
  std::vector<glm::vec3> start;
  for (auto* go : pile) start.push_back(go->transform().position());
  Simulate(2);
  for (size_t i = 0; i < pile.size(); ++i) {
    EXPECT_EQ(pile[i]->transform().position(), start[i]);
    EXPECT_EQ(Body(*pile[i]).velocity(), glm::vec3(0));
  }

  for (auto* go : pile) Body(*go).SetIsKinematic(false);
  Simulate(3);
  for (size_t i = 0; i < pile.size(); ++i) {
    SCOPED_TRACE(pile[i]->name);
    // The lowest item drops from 1.5 to 0.5. Items landing on top of each other drop slightly
    // more, such as 2.6 to 1.5, so 0.9 holds for the whole pile.
    EXPECT_LT(pile[i]->transform().position().y, start[i].y - 0.9f) << "fell";
    EXPECT_LT(glm::length(Body(*pile[i]).velocity()), 0.1f) << "and settled";
  }
}

TEST_F(RestTest, KinematicBodyFollowsItsTransformAndCarriesNoSpeedFromAJump) {
  Ground();
  GameObject& resting = Box("Resting", {3, 0.5f, 0});
  GameObject& mover = Box("Mover", {-3, 0.5f, 0});
  Body(mover).SetIsKinematic(true);
  Simulate(3);
  ASSERT_TRUE(Body(resting).IsSleeping());
  // Teleported next to the resting box: it must not be flung.
  mover.transform().SetPosition({2.05f, 0.5f, 0});
  // Centres 0.95 apart make the unit boxes overlap by 0.05. Resolving that may shift the resting
  // box slightly, but a speed derived from the jump of 5.05 would throw it past the tolerance.
  Simulate(0.5f);
  EXPECT_NEAR(resting.transform().position().x, 3, 0.1f);
  EXPECT_EQ(mover.transform().position(), glm::vec3(2.05f, 0.5f, 0)) << "not moved by physics";
  // Swept with MovePosition it pushes.
  for (int i = 0; i < 25; ++i) {
    // Each target starts from the transform the previous step left, so 25 moves of 0.04 add up to
    // 1 and end at 3.05.
    Body(mover).MovePosition(mover.transform().position() + glm::vec3(0.04f, 0, 0));
    Step();
  }
  EXPECT_NEAR(mover.transform().position().x, 3.05f, 1e-4f) << "the transform follows";
  // The mover's front face ends at 3.55, which puts the pushed centre near 4.05; the bound is
  // deliberately loose.
  EXPECT_GT(resting.transform().position().x, 3.5f) << "pushed along";
}

TEST_F(RestTest, NoFixedStepAndNoMotionWhileTimeStandsStill) {
  Ground();
  GameObject& falling = Box("Falling", {0, 3, 0});
  ContactRecorder& recorder = Record(falling);
  // A few steps first, so the box is already moving when time stops.
  Step(5);
  const long steps = world.stepCount();
  const int fixedUpdates = recorder.fixedUpdates;
  const glm::vec3 where = falling.transform().position();
  engine.clock().timeScale = 0;
  // Frames go on running with a time scale of 0; the world's step count and the recorder's
  // callback count must both stand still.
  engine.RunFrames(120);
  EXPECT_EQ(world.stepCount(), steps);
  EXPECT_EQ(recorder.fixedUpdates, fixedUpdates);
  EXPECT_EQ(falling.transform().position(), where);
  engine.clock().timeScale = 1;
  engine.RunFrames(3);
  EXPECT_LT(falling.transform().position().y, where.y) << "moves on once time runs";
}

// Settings that shape free motion, one second after a push with gravity off unless stated.
struct MotionCase {
  // Also used as the test name suffix, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  RigidbodyConstraints constraints;
  bool useGravity;
  float drag;
  glm::vec3 push;
  glm::vec3 expectedVelocity;
};
void PrintTo(const MotionCase& c, std::ostream* os) {
  *os << c.name;
}

class MotionSettingsTest : public PhysicsFixture,
                           public ::testing::WithParamInterface<MotionCase> {};

TEST_P(MotionSettingsTest, VelocityAfterOneSecond) {
  const MotionCase& c = GetParam();
  // Without a ground nothing can touch the body during the second.
  GameObject& go = Box("Body", {0, 10, 0});
  Rigidbody& rb = Body(go);
  rb.SetUseGravity(c.useGravity);
  rb.SetConstraints(c.constraints);
  rb.SetDrag(c.drag);
  rb.SetAngularDrag(0);
  rb.AddForce(c.push, ForceMode::VelocityChange);
  Simulate(1);
  const glm::vec3 v = rb.velocity();
  EXPECT_NEAR(v.x, c.expectedVelocity.x, 0.02f);
  EXPECT_NEAR(v.y, c.expectedVelocity.y, 0.02f);
  EXPECT_NEAR(v.z, c.expectedVelocity.z, 0.02f);
}

// In FrozenHeight both the upward push of 2 and gravity must vanish while x keeps its 1. Drag
// expects 2 × 0.98^50, about 0.728.
INSTANTIATE_TEST_SUITE_P(
    Settings, MotionSettingsTest,
    ::testing::Values(
        MotionCase{"Falls", RigidbodyConstraints::None, true, 0, {0, 0, 0}, {0, -9.81f, 0}},
        MotionCase{"Floats", RigidbodyConstraints::None, false, 0, {1, 2, 3}, {1, 2, 3}},
        MotionCase{
            "FrozenHeight", RigidbodyConstraints::FreezePositionY, true, 0, {1, 2, 0}, {1, 0, 0}},
        MotionCase{
            "FrozenPosition", RigidbodyConstraints::FreezePosition, false, 0, {1, 2, 3}, {0, 0, 0}},
        // Speed falls by drag × speed per second: 0.98 kept per 0.02 s step, 50 steps.
        MotionCase{
            "Drag", RigidbodyConstraints::None, false, 1, {0, 0, 2}, {0, 0, 2 * 0.3641697f}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform::testing
