/*
 * Steps a headless engine by whole frames and checks how a particle burst emits, moves, fades and
 * removes itself. Make builds the component, the test sets its fields while it has not started
 * yet, and then either frames run its Start or the test calls Play directly. Where the component
 * can destroy itself, the test asks a Ref, because the plain reference from Make would dangle.
 * Times in the tests are frame counts divided by 60.
 */
#include "platform/render/particle_burst.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/render/render_components.h"
#include "platform/time/clock.h"
#include "render_test_support.h"

namespace platform {
namespace {

class ParticleBurstTest : public ::testing::Test {
 protected:
  // Puts the object one unit above the origin, the starting point the gravity test measures from.
  // A second call overwrites object, so only the latest one is remembered.
  ParticleBurst& Make(const char* name = "Sparks") {
    object = &engine.scene().CreateGameObject(name);
    object->transform().SetLocalPosition({0, 1, 0});
    return object->AddComponent<ParticleBurst>();
  }

  Engine engine;  // headless: 1/60 s a frame
  GameObject* object = nullptr;
};

TEST_F(ParticleBurstTest, EmitsOnItsFirstFrameAndDestroysItselfWhenFaded) {
  auto& burst = Make();
  burst.count = 10;
  burst.lifetime = 0.5f;
  Ref<ParticleBurst> ref(burst);
  engine.Frame();  // Start runs at the end of the frame it was created in
  ASSERT_TRUE(ref);
  EXPECT_EQ(ref->particles().size(), 10u);
  engine.RunFrames(20);  // 0.33 s: some of the jittered lifetimes are over, not all
  ASSERT_TRUE(ref);
  EXPECT_TRUE(ref->isPlaying());
  // 40 frames since emission make 0.67 s, past the 0.5 s lifetime with room for the jitter.
  engine.RunFrames(20);
  EXPECT_FALSE(ref) << "the component is gone";
  EXPECT_FALSE(object->destroyQueued()) << "the object stays";
}

TEST_F(ParticleBurstTest, CanTakeItsObjectWithIt) {
  auto& burst = Make();
  burst.lifetime = 0.1f;
  burst.destroyObjectWhenDone = true;
  Ref<GameObject> go(*object);
  // 15 frames are 0.25 s against a lifetime of 0.1 s. The Ref is needed because object itself
  // dangles once the game object is gone.
  engine.RunFrames(15);
  EXPECT_FALSE(go);
}

TEST_F(ParticleBurstTest, WaitsForPlayWhenNotPlayingOnStart) {
  auto& burst = Make();
  burst.playOnStart = false;
  burst.lifetime = 0.1f;
  Ref<ParticleBurst> ref(burst);
  engine.RunFrames(30);
  ASSERT_TRUE(ref) << "never played, never done";
  EXPECT_TRUE(ref->particles().empty());
  ref->Play();
  // Play emits at once, with no frame in between; 12 is the count a burst has when the test sets
  // none.
  EXPECT_EQ(ref->particles().size(), 12u);
  ref->Play();  // again before it faded: a second burst on top
  EXPECT_EQ(ref->particles().size(), 24u);
  engine.RunFrames(30);
  EXPECT_FALSE(ref);
}

TEST_F(ParticleBurstTest, LoopingEmitsAtItsRateUntilStopped) {
  auto& burst = Make("Flame");
  burst.loop = true;
  // No opening burst, so the rate alone makes particles. With a fixed 10 s lifetime none dies
  // during the test, and the size equals the number emitted.
  burst.count = 0;
  burst.rate = 30;
  burst.lifetime = 10;
  burst.lifetimeJitter = 0;
  Ref<ParticleBurst> ref(burst);
  engine.RunFrames(61);  // Start, then one second of emission
  ASSERT_TRUE(ref);
  // 60 frames of 1/60 s at 30 a second give 30; the margin of one covers rounding in the last
  // step.
  EXPECT_NEAR(static_cast<double>(ref->particles().size()), 30.0, 1.0);
  ref->Stop();
  const size_t stopped = ref->particles().size();
  engine.RunFrames(30);
  ASSERT_TRUE(ref) << "particles still alive";
  EXPECT_EQ(ref->particles().size(), stopped);
}

TEST_F(ParticleBurstTest, RunsOnGameTimeAndFallsWithGravity) {
  auto& burst = Make();
  // Without launch speed and drag only gravity acts, so the free-fall formula holds.
  burst.speed = 0;
  burst.gravity = 10;
  burst.drag = 0;
  burst.lifetime = 5;
  Ref<ParticleBurst> ref(burst);
  engine.clock().timeScale = 0;
  engine.RunFrames(30);  // starts and emits, but no game time passes
  ASSERT_TRUE(ref);
  for (const auto& p : ref->particles()) {
    EXPECT_EQ(p.age, 0) << "paused";
    EXPECT_EQ(p.position, glm::vec3(0, 1, 0));
  }
  engine.clock().timeScale = 1;
  engine.RunFrames(30);
  for (const auto& p : ref->particles()) {
    EXPECT_NEAR(p.age, 0.5f, 0.02f);
    // Half a second of 10 m/s² from rest: about 1.25 m down (stepped, so a little more).
    EXPECT_NEAR(p.position.y, 1 - 1.25f, 0.1f);
  }
}

TEST_F(ParticleBurstTest, SpreadAimsAroundTheObjectsUp) {
  auto& burst = Make();
  burst.spread = 0;
  burst.speedJitter = 0;
  burst.speed = 2;
  object->transform().SetLocalEulerAngles({0, 0, -90});  // up now points along +X
  burst.Play();
  for (const auto& p : burst.particles()) {
    EXPECT_NEAR(glm::distance(p.velocity, glm::vec3(2, 0, 0)), 0, 1e-4f);
  }
  // The second burst joins the first, whose particles point exactly along the axis and so pass the
  // cone check too.
  burst.spread = 30;
  burst.Play();
  for (const auto& p : burst.particles()) {
    const float cosAngle = glm::dot(glm::normalize(p.velocity), glm::vec3(1, 0, 0));
    EXPECT_GE(cosAngle, std::cos(glm::radians(30.0f)) - 1e-4f);
  }
}

TEST_F(ParticleBurstTest, TheSameSeedSparklesTheSameWay) {
  auto& a = Make("A");
  auto& b = Make("B");
  // The seeds have to be set before Play draws its random values. Both objects stand at the same
  // place, so positions can be compared directly.
  a.seed = b.seed = 42;
  a.radius = b.radius = 0.3f;
  a.Play();
  b.Play();
  ASSERT_EQ(a.particles().size(), b.particles().size());
  for (size_t i = 0; i < a.particles().size(); ++i) {
    EXPECT_EQ(a.particles()[i].velocity, b.particles()[i].velocity);
    EXPECT_EQ(a.particles()[i].position, b.particles()[i].position);
  }
}

TEST_F(ParticleBurstTest, ColourAndSizeBlendOverALifetime) {
  auto& burst = Make();
  burst.color = {1, 0, 0, 1};
  burst.endColor = {0, 0, 1, 0};
  burst.size = 0.4f;
  burst.endSize = 0.0f;
  Particle p;
  p.lifetime = 2;
  p.size = 0.4f;
  // Age 1 of 2 is half way: red and blue meet at 0.5, alpha falls from 1 to 0.5 and size from 0.4
  // to 0.2.
  p.age = 1;
  EXPECT_EQ(burst.ColorOf(p), glm::vec4(0.5f, 0, 0.5f, 0.5f));
  EXPECT_FLOAT_EQ(burst.SizeOf(p), 0.2f);
  p.age = 5;  // past its end: held at the end values
  EXPECT_EQ(burst.ColorOf(p), burst.endColor);
  EXPECT_FLOAT_EQ(burst.SizeOf(p), 0);
}

TEST_F(ParticleBurstTest, AbsurdCountsAreCappedWithALogLine) {
  testing::LogCapture log;
  auto& burst = Make();
  burst.count = 1000000;
  burst.Play();
  EXPECT_EQ(burst.particles().size(), 2000u);
  EXPECT_EQ(log.Count("particles, the rest are not emitted"), 1);
}

}  // namespace
}  // namespace platform
