/*
 * Checks when destruction takes effect and which callbacks it fires, by comparing the lines that
 * Recorder components write to the journal with exact expected lists. Scene::Destroy only queues,
 * so a test runs engine.Frame() before it expects the object gone, while DestroyImmediate is
 * finished when it returns. Survival is read through Ref handles, which turn false once their
 * target is destroyed. Tests that care about one frame run an earlier one and clear the journal,
 * so that creation and start calls stay out of the comparison.
 */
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
  // Must stay below engine: members are initialised in declaration order and this one calls into
  // it.
  Scene& scene = engine.scene();
};

TEST_F(DestroyTest, DestroyTakesEffectAtEndOfFrameChildrenFirst) {
  GameObject& parent = scene.CreateGameObject("P");
  GameObject& child = scene.CreateGameObject("C", &parent);
  AddRecorder(parent, journal);
  AddRecorder(child, journal);
  engine.Frame();
  journal.Clear();

  // Taken before the destruction, because the plain references dangle after the next frame and
  // only the handles can still be asked.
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

// Children go in one pass over their parent's list; every callback still sees a whole tree and
// runs in the children's order.
TEST_F(DestroyTest, AParentWithManyChildrenTakesThemAllInOrder) {
  struct Toucher : Behaviour {
    // Moves the parent and reads every sibling's transform while being destroyed.
    void OnDestroy() override {
      GameObject* parent = gameObject().parent();
      parent->transform().SetLocalPosition({1, 2, 3});
      // Goes through the pointer of each child in the parent's list, so a sibling freed too early
      // would be touched here. The sum itself is not checked.
      for (GameObject* sibling : parent->children()) sum += sibling->transform().position().y;
    }
    float sum = 0;
  };
  constexpr int kChildren = 40000;
  GameObject& parent = scene.CreateGameObject("P");
  std::vector<Ref<GameObject>> refs;
  refs.reserve(kChildren);
  for (int i = 0; i < kChildren; ++i)
    refs.emplace_back(scene.CreateGameObject(std::to_string(i), &parent));
  // Only children 0, 20000 and 39999 record, which keeps the expected journal to six lines yet
  // shows the order at both ends and in the middle.
  for (int i : {0, kChildren / 2, kChildren - 1}) AddRecorder(*refs[i], journal);
  Ref<Toucher> toucher(refs[kChildren / 2]->AddComponent<Toucher>());
  Ref<GameObject> parentRef(parent);
  engine.Frame();
  journal.Clear();

  scene.DestroyImmediate(parent);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(toucher);
  for (int i = 0; i < kChildren; ++i) ASSERT_FALSE(refs[i]) << i;
  const std::string middle = std::to_string(kChildren / 2), last = std::to_string(kChildren - 1);
  EXPECT_EQ(journal.lines,
            (Lines{"0.OnDisable", "0.OnDestroy", middle + ".OnDisable", middle + ".OnDestroy",
                   last + ".OnDisable", last + ".OnDestroy"}));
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
  // Queues just the component. It has not seen a frame yet, so the one below removes it without
  // running Start or Update.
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
  // Becomes a sibling of two queued objects, so the flush has to remove exactly what was queued,
  // not whatever the anchor holds by then.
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
  // Has to come before AddRecorder: on an active object, adding the component would already run
  // Awake.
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
  // Queues another object from inside OnDestroy, while the end-of-frame flush is running. One
  // Frame must take B too, so the flush has to pick up entries added during its own run.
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
