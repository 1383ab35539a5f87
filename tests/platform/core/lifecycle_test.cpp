/*
 * Pins down the order and timing of the engine's callbacks, along with the hierarchy, transform
 * and signal rules that game code leans on. Most tests attach a Recorder to an object, drive whole
 * frames with Frame or RunFrames, and compare the journal or the recorder's counters with the
 * expected sequence. Awake and OnEnable can appear before any frame has run, while Start and the
 * updates need one, so where a check stands between the calls matters. The fixed step tests
 * compare step counts frame by frame, because a total would hide a shifted phase.
 */
#include <gtest/gtest.h>

#include "lifecycle_recorder.h"
#include "platform/core/engine.h"
#include "platform/core/signal.h"

namespace platform {
namespace {

using testing::AddRecorder;
using testing::Journal;
using testing::Recorder;
using Lines = std::vector<std::string>;

class LifecycleTest : public ::testing::Test {
 protected:
  Journal journal;  // outlives the engine, whose teardown still reports OnDestroy
  Engine engine;
  // Taken from the engine, so it must stay declared after it: members are initialised in order of
  // declaration.
  Scene& scene = engine.scene();
};

TEST_F(LifecycleTest, ActiveObjectRunsAwakeEnableThenStartBeforeFirstUpdate) {
  GameObject& go = scene.CreateGameObject("A");
  AddRecorder(go, journal);
  // Both calls happen inside AddComponent, before any frame. Start waits for the frame.
  EXPECT_EQ(journal.For("A"), (Lines{"Awake", "OnEnable"}));
  engine.Frame();
  EXPECT_EQ(journal.For("A"), (Lines{"Awake", "OnEnable", "Start", "Update", "LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsAtEndOfFrameAndUpdatesNextFrame) {
  GameObject& spawner = scene.CreateGameObject("Spawner");
  Recorder& r = AddRecorder(spawner, journal);
  bool spawned = false;
  r.onUpdate = [&](Recorder&) {
    // The hook runs in each Update. Without this guard the second frame would create another
    // "Child", and its lines would mix with the first one's under the same name.
    if (spawned) return;
    spawned = true;
    AddRecorder(scene.CreateGameObject("Child"), journal);
  };
  engine.Frame();
  EXPECT_EQ(journal.For("Child"), (Lines{"Awake", "OnEnable", "Start"}));
  engine.Frame();
  EXPECT_EQ(journal.For("Child"), (Lines{"Awake", "OnEnable", "Start", "Update", "LateUpdate"}));
}

TEST_F(LifecycleTest, AwakeWaitsForFirstActivationOfInactiveObject) {
  GameObject& parent = scene.CreateGameObject("Parent");
  parent.SetActive(false);
  GameObject& child = scene.CreateGameObject("Child", &parent);
  Recorder& r = AddRecorder(child, journal);
  engine.Frame();
  // The child's own flag is on; its inactive parent alone holds Awake back. Activating the parent
  // then runs Awake and OnEnable at once, without a frame.
  EXPECT_TRUE(journal.lines.empty());
  EXPECT_FALSE(child.activeInHierarchy());
  parent.SetActive(true);
  EXPECT_EQ(journal.For("Child"), (Lines{"Awake", "OnEnable"}));
  engine.Frame();
  EXPECT_EQ(r.updates, 1);
}

TEST_F(LifecycleTest, DeactivatingParentDisablesSubtreeAndStopsUpdates) {
  GameObject& parent = scene.CreateGameObject("P");
  GameObject& child = scene.CreateGameObject("C", &parent);
  Recorder& r = AddRecorder(child, journal);
  engine.Frame();
  parent.SetActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  engine.Frame();
  EXPECT_EQ(r.updates, 1);
  parent.SetActive(true);
  engine.Frame();
  EXPECT_EQ(r.updates, 2);
  // Coming back runs OnEnable again but neither Awake nor Start, which happen once in a
  // component's life.
  EXPECT_EQ(journal.For("C"), (Lines{"Awake", "OnEnable", "Start", "Update", "LateUpdate",
                                     "OnDisable", "OnEnable", "Update", "LateUpdate"}));
}

TEST_F(LifecycleTest, DisabledBehaviourAwakesButStartsOnlyWhenEnabled) {
  GameObject& go = scene.CreateGameObject("A");
  auto recorder = std::make_shared<Recorder>();
  recorder->journal = &journal;
  // Must come before AddComponent, which runs Awake and OnEnable on an active object. AddRecorder
  // would enable it too early, so the steps are spelled out here.
  recorder->SetEnabled(false);
  // Taken before the move below, which leaves the local pointer empty.
  Recorder& r = *recorder;
  go.AddComponent(std::move(recorder));
  engine.Frame();
  EXPECT_EQ(journal.For("A"), (Lines{"Awake"}));
  r.SetEnabled(true);
  engine.Frame();
  EXPECT_EQ(journal.For("A"), (Lines{"Awake", "OnEnable", "Start", "Update", "LateUpdate"}));
}

TEST_F(LifecycleTest, FixedUpdateFollowsGameTimeAndStopsAtTimeScaleZero) {
  GameObject& go = scene.CreateGameObject("A");
  Recorder& r = AddRecorder(go, journal);
  engine.RunFrames(60);  // one second at 60 fps
  // One second holds 50 steps of 20 ms. At time scale zero game time stands still and no step
  // falls due, yet Update goes on once per frame, which makes 120 in the end.
  EXPECT_EQ(r.fixedUpdates, 50);
  engine.clock().timeScale = 0;
  engine.RunFrames(60);
  EXPECT_EQ(r.fixedUpdates, 50);
  EXPECT_EQ(r.updates, 120);
}

/// Resets the fixed steps' phase from the input step of the frame it is armed for, as a level
/// started by a tap does.
class PhaseResetAtInput : public Subsystem {
 public:
  explicit PhaseResetAtInput(Engine& engine) : engine_(engine) {}
  // The frame number to reset in; -1 matches no frame.
  int armedFrame = -1;
  // The clock already counts the current frame here, and its fixed steps are still to come, so a
  // reset affects this very frame.
  void ProcessInput() override {
    if (engine_.clock().frameCount == armedFrame) engine_.clock().ResetFixedStepPhase();
  }

 private:
  Engine& engine_;
};

/// Fixed steps in each of `frames` frames.
std::vector<int> StepsPerFrame(Engine& engine, Recorder& r, int frames) {
  std::vector<int> out;
  for (int i = 0; i < frames; ++i) {
    const int before = r.fixedUpdates;
    engine.Frame();
    out.push_back(r.fixedUpdates - before);
  }
  return out;
}

// 60 Hz frames and 50 Hz steps drift against each other: content started from any frame must
// step on the same frames as in a fresh run, whether it is started between frames or from the
// input step of a frame (a tap); started after a frame's steps, the next frame is the fresh one.
TEST(FixedStepPhaseTest, AResetStepsLikeAFreshRunWhereverTheRunWas) {
  std::vector<int> fresh;
  {
    Journal journal;
    Engine engine;
    fresh = StepsPerFrame(engine, AddRecorder(engine.scene().CreateGameObject("A"), journal), 12);
  }
  // After n frames, n * 5 / 6 steps are due, rounded down: 0 after one frame, 1 after two, 5 after
  // six and still 5 after seven. The first frame of each group of six therefore has none.
  ASSERT_EQ(fresh, (std::vector<int>{0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1}));
  enum class Where { BetweenFrames, InputStep, Update };
  for (const Where where : {Where::BetweenFrames, Where::InputStep, Where::Update}) {
    // Six frames last 100 ms, exactly five steps, and then the pattern repeats. Running 1 to 6
    // frames first thus resets from every phase of the cycle.
    for (int ran = 1; ran <= 6; ++ran) {
      SCOPED_TRACE("reset after " + std::to_string(ran) + " frames, where " +
                   std::to_string(static_cast<int>(where)));
      Journal journal;
      Engine engine;
      auto& input = engine.AddSubsystem<PhaseResetAtInput>(engine);
      Recorder& r = AddRecorder(engine.scene().CreateGameObject("A"), journal);
      engine.RunFrames(ran);
      if (where == Where::BetweenFrames) engine.clock().ResetFixedStepPhase();
      // The next frame is the first one StepsPerFrame measures, so the reset falls inside the
      // measured run.
      if (where == Where::InputStep) input.armedFrame = ran + 1;
      if (where == Where::Update) {
        r.onUpdate = [&](Recorder&) {
          if (engine.clock().frameCount == ran + 1) engine.clock().ResetFixedStepPhase();
        };
        engine.Frame();  // its steps ran before the reset
      }
      EXPECT_EQ(StepsPerFrame(engine, r, 12), fresh);
    }
  }
}

TEST_F(LifecycleTest, FrameDeltaIsCapped) {
  engine.Frame(5.0);
  // Only game time is capped; the real-time clock below still advances by the full five seconds.
  EXPECT_FLOAT_EQ(engine.clock().deltaTime, engine.clock().maximumDeltaTime);
  EXPECT_DOUBLE_EQ(engine.clock().realtimeSinceStartup, 5.0);
}

TEST_F(LifecycleTest, GetComponentFamilyWalksObjectThenChildrenDepthFirst) {
  GameObject& root = scene.CreateGameObject("root");
  GameObject& a = scene.CreateGameObject("a", &root);
  GameObject& a1 = scene.CreateGameObject("a1", &a);
  GameObject& b = scene.CreateGameObject("b", &root);
  b.SetActive(false);
  // Added in the reverse of the expected order, so the results can only come from the hierarchy.
  for (GameObject* go : {&b, &a1, &a, &root}) AddRecorder(*go, journal);

  std::vector<std::string> order;
  for (auto* r : root.GetComponentsInChildren<Recorder>()) order.push_back(r->gameObject().name);
  EXPECT_EQ(order, (Lines{"root", "a", "a1"}));
  order.clear();
  for (auto* r : root.GetComponentsInChildren<Recorder>(true))
    order.push_back(r->gameObject().name);
  EXPECT_EQ(order, (Lines{"root", "a", "a1", "b"}));
  // The search begins at the object itself, and b is inactive, so its own recorder is found only
  // when inactive objects are included. The parent search below likewise starts at the object and
  // returns a1's own.
  EXPECT_EQ(b.GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_NE(b.GetComponentInChildren<Recorder>(true), nullptr);
  EXPECT_EQ(&a1.GetComponentInParent<Recorder>()->gameObject(), &a1);
}

TEST_F(LifecycleTest, FindBySlashPathIncludesInactiveObjects) {
  GameObject& canvas = scene.CreateGameObject("Canvas");
  GameObject& panel = scene.CreateGameObject("Panel", &canvas);
  GameObject& button = scene.CreateGameObject("NextButton", &panel);
  panel.SetActive(false);
  // Paths are relative to the object and leave out its own name, so an empty path is the object
  // itself. From the scene they start at a root object, with or without a leading slash.
  EXPECT_EQ(canvas.Find("Panel/NextButton"), &button);
  EXPECT_EQ(scene.Find("Canvas/Panel/NextButton"), &button);
  EXPECT_EQ(scene.Find("/Canvas/Panel"), &panel);
  EXPECT_EQ(canvas.Find("Panel/Missing"), nullptr);
  EXPECT_EQ(canvas.Find(""), &canvas);
  EXPECT_EQ(button.path(), "Canvas/Panel/NextButton");
}

TEST_F(LifecycleTest, SetParentKeepsWorldPose) {
  GameObject& a = scene.CreateGameObject("a");
  a.transform().SetLocalPosition({1, 2, 3});
  a.transform().SetLocalScale({2, 2, 2});
  GameObject& b = scene.CreateGameObject("b");
  b.transform().SetLocalPosition({5, 0, 0});
  b.SetParent(&a);
  EXPECT_NEAR(b.transform().position().x, 5, 1e-5);
  // The world x of 5 becomes (5 - 1) / 2 = 2 under a parent at 1 with scale 2, and the scale
  // becomes 1 / 2. With the parent moved to 0, the child lands at 0 + 2 * 2 = 4.
  EXPECT_NEAR(b.transform().localPosition().x, 2, 1e-5);
  EXPECT_NEAR(b.transform().localScale().x, 0.5f, 1e-5);
  a.transform().SetLocalPosition({0, 0, 0});
  EXPECT_NEAR(b.transform().position().x, 4, 1e-5);
}

TEST_F(LifecycleTest, TransformLookAtAndEulerRoundTrip) {
  GameObject& cam = scene.CreateGameObject("cam");
  cam.transform().SetPosition({0, 0, -10});
  cam.transform().LookAt({0, 0, 0});
  EXPECT_NEAR(cam.transform().forward().z, 1, 1e-5);
  cam.transform().SetPosition({10, 0, 0});
  cam.transform().LookAt({0, 0, 0});
  EXPECT_NEAR(cam.transform().forward().x, -1, 1e-5);

  for (glm::vec3 e : {glm::vec3(10, 20, 30), glm::vec3(0, 90, 0), glm::vec3(45, 0, 300)}) {
    cam.transform().SetLocalEulerAngles(e);
    const glm::vec3 back = cam.transform().localEulerAngles();
    const glm::quat q1 = Transform::EulerToQuat(e), q2 = Transform::EulerToQuat(back);
    // Different angles can describe one rotation, such as 300 and -60 degrees, so rotations are
    // compared instead. A quaternion and its negative also mean the same rotation, hence the
    // absolute value.
    EXPECT_NEAR(std::abs(glm::dot(q1, q2)), 1, 1e-4) << e.x << "," << e.y << "," << e.z;
  }
}

TEST(SignalTest, ListenersRunInOrderAddedAndCanRemoveThemselves) {
  Signal<int> signal;
  std::vector<std::string> calls;
  Signal<int>::Id second = 0;
  signal.AddListener([&](int v) { calls.push_back("a" + std::to_string(v)); });
  // The id is known only once AddListener returns, so the listener reads it by reference when it
  // runs. Captured by value, it would still be 0.
  second = signal.AddListener([&](int v) {
    calls.push_back("b" + std::to_string(v));
    signal.RemoveListener(second);
  });
  signal.AddListener([&](int v) { calls.push_back("c" + std::to_string(v)); });
  signal.Invoke(1);
  signal.Invoke(2);
  // Removing b while the signal is being invoked must not skip c in the same round; b is gone from
  // the second round on.
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "c1", "a2", "c2"}));
  signal.RemoveAllListeners();
  signal.Invoke(3);
  EXPECT_EQ(calls.size(), 5u);
}

}  // namespace
}  // namespace platform
