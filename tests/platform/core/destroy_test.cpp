#include <gtest/gtest.h>

#include "lifecycle_recorder.h"
#include "platform/core/engine.h"

namespace platform {
namespace {

using testing::AddRecorder;
using testing::Journal;
using testing::Recorder;
using Lines = std::vector<std::string>;

class DestroyTest : public ::testing::Test {
 protected:
  Journal journal;  // outlives the engine, whose teardown still reports OnDestroy
  Engine engine;
  Scene& scene = engine.scene();
};

TEST_F(DestroyTest, DestroyTakesEffectAtEndOfFrameChildrenFirst) {
  GameObject& parent = scene.CreateGameObject("P");
  GameObject& child = scene.CreateGameObject("C", &parent);
  AddRecorder(parent, journal);
  AddRecorder(child, journal);
  engine.Frame();
  journal.Clear();

  Ref<GameObject> parentRef(parent), childRef(child);
  scene.Destroy(parent);
  EXPECT_TRUE(parentRef) << "still alive until the end of the frame";
  EXPECT_TRUE(parent.destroyQueued());
  engine.Frame();
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
  // This frame still updated both, then destruction ran children first.
  EXPECT_EQ(journal.lines, (Lines{"P.Update", "C.Update", "P.LateUpdate", "C.LateUpdate",
                                  "C.OnDisable", "C.OnDestroy", "P.OnDisable", "P.OnDestroy"}));
  EXPECT_TRUE(scene.roots().empty());
}

TEST_F(DestroyTest, DestroyImmediateRunsCallbacksAtOnce) {
  GameObject& go = scene.CreateGameObject("A");
  AddRecorder(go, journal);
  Ref<GameObject> ref(go);
  scene.DestroyImmediate(go);
  EXPECT_FALSE(ref);
  EXPECT_EQ(journal.For("A"), (Lines{"Awake", "OnEnable", "OnDisable", "OnDestroy"}));
}

TEST_F(DestroyTest, DestroyingAComponentAloneKeepsItsObject) {
  GameObject& go = scene.CreateGameObject("A");
  Recorder& r = AddRecorder(go, journal);
  Ref<Recorder> ref(r);
  scene.Destroy(r);
  EXPECT_TRUE(ref);
  engine.Frame();
  EXPECT_FALSE(ref);
  EXPECT_EQ(go.GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(journal.For("A"), (Lines{"Awake", "OnEnable", "OnDisable", "OnDestroy"}));
}

TEST_F(DestroyTest, ObjectInstantiatedUnderParentAfterClearingSurvives) {
  GameObject& anchor = scene.CreateGameObject("Anchor");
  scene.CreateGameObject("OldLevel", &anchor);
  scene.CreateGameObject("OldDecor", &anchor);
  engine.Frame();
  // Clear the anchor's children, then put the next level under it in the same frame.
  for (auto* child : anchor.children()) scene.Destroy(*child);
  GameObject& fresh = scene.CreateGameObject("NewLevel", &anchor);
  Ref<GameObject> freshRef(fresh);
  engine.Frame();
  ASSERT_TRUE(freshRef);
  ASSERT_EQ(anchor.childCount(), 1u);
  EXPECT_EQ(anchor.GetChild(0)->name, "NewLevel");
}

TEST_F(DestroyTest, NeverStartedBehaviourDestroyedInItsFirstFrameGetsNoStart) {
  GameObject& go = scene.CreateGameObject("A");
  AddRecorder(go, journal);
  scene.Destroy(go);
  engine.Frame();
  EXPECT_EQ(journal.For("A"), (Lines{"Awake", "OnEnable", "OnDisable", "OnDestroy"}));
}

TEST_F(DestroyTest, InactiveNeverAwokenObjectGetsNoCallbacks) {
  GameObject& go = scene.CreateGameObject("A");
  go.SetActive(false);
  AddRecorder(go, journal);
  scene.Destroy(go);
  engine.Frame();
  EXPECT_TRUE(journal.lines.empty());
}

TEST_F(DestroyTest, RefOfComponentExpiresWithItsObject) {
  GameObject& go = scene.CreateGameObject("A");
  Recorder& r = AddRecorder(go, journal);
  Ref<Recorder> ref(r);
  Ref<Behaviour> base(ref);
  EXPECT_EQ(base.get(), &r);
  scene.DestroyImmediate(go);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(base);
  EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(DestroyTest, DestroyDuringOnDestroyIsHandledInSameFlush) {
  GameObject& a = scene.CreateGameObject("A");
  GameObject& b = scene.CreateGameObject("B");
  Ref<GameObject> bRef(b);
  struct Chain : Behaviour {
    Ref<GameObject> next;
    void OnDestroy() override {
      if (next) scene().Destroy(*next);
    }
  };
  a.AddComponent<Chain>().next = bRef;
  scene.Destroy(a);
  engine.Frame();
  EXPECT_FALSE(bRef);
}

}  // namespace
}  // namespace platform
