// The same level with the same taps plays bit for bit the same, whatever ran before it, and a
// rebuilt world keeps what it holds.
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>

#include "physics_fixture.h"
#include "pile_scenario.h"

// POSIX leaves this declaration to the program. It must stay outside the namespaces, where it
// would name a different variable.
extern char** environ;

namespace platform::testing {
namespace {

// The tap count expected below depends on this length, so the two have to change together.
constexpr int kFrames = 330;  // five and a half seconds at 60 frames a second, five taps

// The first frame whose record differs, or -1. Each frame's record starts with the frame
// number and its length in words.
int FirstDifferentFrame(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  size_t i = 0;
  // Both header words, the frame number and the length, must be present in both traces before they
  // are read.
  while (i + 1 < a.size() && i + 1 < b.size()) {
    const size_t length = a[i + 1];
    // The order matters: the length is compared and checked against the end of both traces before
    // std::equal reads the words. A record cut off at the end therefore counts as different and is
    // not read past the end.
    if (a[i] != b[i] || b[i + 1] != length || i + 2 + length > a.size() ||
        i + 2 + length > b.size() ||
        !std::equal(a.begin() + i + 2, a.begin() + i + 2 + length, b.begin() + i + 2))
      return static_cast<int>(a[i]);
    // Skips the two header words and the body: a record of length 4 at index 0 puts the next one
    // at index 6.
    i += 2 + length;
  }
  // The records walked so far all match, so a longer trace differs at the first frame that the
  // other one lacks.
  return a.size() == b.size() ? -1 : static_cast<int>(i < a.size() ? a[i] : b[i]);
}

// Records the pile in a child process, which shares no memory with this one. Returns an empty
// trace if the child cannot start or fails, so callers must check for that before comparing.
std::vector<uint32_t> RunInFreshProcess() {
  // The process id in the name keeps test processes running at the same time from overwriting each
  // other's trace.
  const std::string path =
      std::string(VELLORAN_TEST_BINARY_DIR) + "/pile_trace_" + std::to_string(getpid()) + ".bin";
  const std::string frames = std::to_string(kFrames);
  // posix_spawn takes an array of non-const pointers that ends in null. The pointers refer to the
  // local strings, which therefore have to outlive the call.
  char* argv[] = {const_cast<char*>(PILE_TRACE_WRITER), const_cast<char*>(frames.c_str()),
                  const_cast<char*>(path.c_str()), nullptr};
  pid_t child = 0;
  // Returns the error number directly, so any value other than zero is a failure.
  if (posix_spawn(&child, PILE_TRACE_WRITER, nullptr, nullptr, argv, environ) != 0) return {};
  int status = 0;
  // Waiting comes before reading: the file is complete only once the child has ended.
  waitpid(child, &status, 0);
  // A child killed by a signal has no exit code, hence the test for a normal exit first.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  auto trace = ReadTrace(path);
  std::remove(path.c_str());
  return trace;
}

TEST(DeterminismTest, SamePileAndTapsGiveTheSamePosesAsAFreshProcessAfterAnotherLevel) {
  const std::vector<uint32_t> fresh = RunInFreshProcess();
  ASSERT_FALSE(fresh.empty()) << "the trace writer ran";

  Engine engine;
  PileGame game(engine);
  // Leaves behind whatever an earlier level can leave in the engine, which the fresh process never
  // had.
  game.PlayAndClearOtherLevel();
  const PileGame::Run again = game.PlayPile(kFrames);
  // Guards against a hollow match: two runs in which nothing happened would also have equal
  // traces.
  EXPECT_EQ(again.taps, 5);
  EXPECT_GT(again.events, 20) << "the pile collided, was blown about and crossed the trigger";
  EXPECT_EQ(again.trace.size(), fresh.size());
  EXPECT_EQ(FirstDifferentFrame(fresh, again.trace), -1) << "first frame that differs";
}

TEST(DeterminismTest, TwoFreshEnginesInOneProcessAgree) {
  PileGame::Run first, second;
  {
    // The scope destroys the first engine before the second is built, so the two never exist side
    // by side.
    Engine engine;
    first = PileGame(engine).PlayPile(kFrames);
  }
  {
    Engine engine;
    second = PileGame(engine).PlayPile(kFrames);
  }
  EXPECT_EQ(FirstDifferentFrame(first.trace, second.trace), -1);
}

class RebuildTest : public PhysicsFixture {};

TEST_F(RebuildTest, ARebuiltWorldKeepsPosesVelocitiesAndSleep) {
  Ground();
  GameObject& resting = Box("Resting", {0, 0.5f, 0});
  GameObject& thrown = Box("Thrown", {5, 5, 0});
  Simulate(3);
  ASSERT_TRUE(Body(resting).IsSleeping());
  // Without gravity the body flies straight, so one second at (1, 2, 3) moves it by exactly that
  // much.
  Body(thrown).SetUseGravity(false);
  Body(thrown).SetVelocity({1, 2, 3});
  Body(thrown).SetAngularVelocity({0, 1, 0});
  const glm::vec3 rest = resting.transform().position();
  const glm::vec3 from = thrown.transform().position();
  world.Rebuild();
  EXPECT_TRUE(Body(resting).IsSleeping()) << "a resting pile is not woken by a new level";
  EXPECT_EQ(Body(thrown).velocity(), glm::vec3(1, 2, 3));
  EXPECT_EQ(Body(thrown).angularVelocity(), glm::vec3(0, 1, 0));
  Simulate(1);
  // Exact equality is intended: a body that stays asleep must not shift at all.
  EXPECT_EQ(resting.transform().position(), rest);
  const glm::vec3 flown = thrown.transform().position() - from;
  EXPECT_NEAR(flown.x, 1, 1e-3f);
  EXPECT_NEAR(flown.y, 2, 1e-3f);
  EXPECT_NEAR(flown.z, 3, 1e-3f);
  // Ray queries have to find the object in the rebuilt world too, not only the simulation.
  ASSERT_TRUE(world.Raycast({{0, 5, 0}, {0, -1, 0}}));
  EXPECT_EQ(world.Raycast({{0, 5, 0}, {0, -1, 0}})->gameObject, &resting);
}

TEST_F(RebuildTest, WhatIsQueuedForDestructionStaysOutOfTheNewWorld) {
  Ground();
  GameObject& old = scene.CreateGameObject("OldLevel");
  GameObject& leaving = Box("Leaving", {0, 0.5f, 0});
  leaving.SetParent(&old);
  GameObject& staying = Box("Staying", {3, 0.5f, 0});
  Simulate(2);
  // Destroy only queues the object. The rays below are cast before any step, while the old level
  // is still waiting to be removed, and must already pass through its child box.
  scene.Destroy(old);
  engine.NotifyContentReplaced();
  const auto hit = world.Raycast({{0, 5, 0}, {0, -1, 0}});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject->name, "Ground") << "the old level is gone from the physics";
  EXPECT_EQ(world.Raycast({{3, 5, 0}, {0, -1, 0}})->gameObject, &staying);
  Step();
  // The queue is worked off during the step, so only now is the object gone from the scene.
  EXPECT_EQ(scene.Find("OldLevel"), nullptr);
  Simulate(1);
  EXPECT_NEAR(staying.transform().position().y, 0.5f, 0.01f);
}

}  // namespace
}  // namespace platform::testing
