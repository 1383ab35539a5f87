#include <gtest/gtest.h>

#include "platform/assets/prefab.h"
#include "platform/core/dump.h"
#include "platform/core/engine.h"

namespace platform {
namespace {

struct Mover : Behaviour {
  float speed = 1;
  std::string label = "x";
  std::vector<int> steps;
  Ref<GameObject> target;
  Ref<Mover> partner;
  std::vector<Ref<GameObject>> waypoints;
  int privateCounter = 0;  // not a field: a copy starts fresh

  void Fields(FieldVisitor& v) override {
    Behaviour::Fields(v);
    v.Field("speed", speed);
    v.Field("label", label);
    v.Field("steps", steps);
    v.Field("target", target);
    v.Field("partner", partner);
    v.Field("waypoints", waypoints);
  }
};

class InstantiateTest : public ::testing::Test {
 protected:
  void SetUp() override { engine.registry().Register<Mover>("Mover"); }
  Engine engine;
  Scene& scene = engine.scene();
};

TEST_F(InstantiateTest, CopiesFieldsAndRemapsReferencesIntoTheCopy) {
  GameObject& outside = scene.CreateGameObject("Outside");
  GameObject& root = scene.CreateGameObject("Root");
  root.transform().SetLocalPosition({1, 2, 3});
  GameObject& child = scene.CreateGameObject("Child", &root);
  child.tag = "Cat";
  child.SetLayer(3);
  Mover& rootMover = root.AddComponent<Mover>();
  Mover& childMover = child.AddComponent<Mover>();
  rootMover.speed = 4.5f;
  rootMover.label = "crate";
  rootMover.steps = {1, 2, 3};
  rootMover.target = Ref<GameObject>(child);
  rootMover.partner = Ref<Mover>(childMover);
  rootMover.waypoints = {Ref<GameObject>(child), Ref<GameObject>(outside), {}};
  rootMover.privateCounter = 7;
  childMover.target = Ref<GameObject>(outside);
  childMover.SetEnabled(false);

  GameObject& copy = scene.Instantiate(root);
  GameObject* copyChild = copy.Find("Child");
  ASSERT_NE(copyChild, nullptr);
  auto* m = copy.GetComponent<Mover>();
  auto* cm = copyChild->GetComponent<Mover>();
  ASSERT_TRUE(m && cm);
  EXPECT_FLOAT_EQ(m->speed, 4.5f);
  EXPECT_EQ(m->label, "crate");
  EXPECT_EQ(m->steps, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(m->privateCounter, 0);
  EXPECT_EQ(m->target.get(), copyChild) << "inside the subtree: points at the copy";
  EXPECT_EQ(m->partner.get(), cm);
  ASSERT_EQ(m->waypoints.size(), 3u);
  EXPECT_EQ(m->waypoints[0].get(), copyChild);
  EXPECT_EQ(m->waypoints[1].get(), &outside) << "outside the subtree: kept";
  EXPECT_FALSE(m->waypoints[2]);
  EXPECT_EQ(cm->target.get(), &outside);
  EXPECT_FALSE(cm->enabled());
  EXPECT_EQ(copyChild->tag, "Cat");
  EXPECT_EQ(copyChild->layer(), 3);
  EXPECT_NEAR(copy.transform().position().y, 2, 1e-6);
  EXPECT_NE(&copy, &root);
}

TEST_F(InstantiateTest, PrefabJsonBuildsTreeWithReferencesByPath) {
  Prefab prefab("Test/Pile", nlohmann::json::parse(R"({
    "name": "Pile",
    "transform": {"position": [0, 1, 0], "rotation": [0, 90, 0]},
    "components": [{"type": "Mover", "speed": 2, "target": "Top/Cat", "partner": "Top/Cat",
                    "waypoints": ["Top", "."]}],
    "children": [{"name": "Top", "active": false,
                  "children": [{"name": "Cat", "tag": "Cat",
                                "components": [{"type": "Mover", "label": "cat"}]}]}]
  })"));
  std::vector<std::string> errors;
  auto tree = BuildPrefab(engine, prefab, &errors);
  ASSERT_TRUE(tree);
  EXPECT_TRUE(errors.empty()) << errors.front();
  GameObject& pile = scene.Place(tree, nullptr);
  auto* mover = pile.GetComponent<Mover>();
  GameObject* cat = pile.Find("Top/Cat");
  ASSERT_TRUE(mover && cat);
  EXPECT_EQ(mover->target.get(), cat);
  EXPECT_EQ(mover->partner.get(), cat->GetComponent<Mover>());
  EXPECT_EQ(mover->waypoints[1].get(), &pile);
  EXPECT_FALSE(pile.Find("Top")->activeSelf());
  EXPECT_NEAR(pile.transform().forward().x, 1, 1e-5);
}

TEST_F(InstantiateTest, PrefabProblemsAreReportedWithJsonPathAndTheRestIsBuilt) {
  Prefab prefab("Test/Broken", nlohmann::json::parse(R"({
    "name": "Broken",
    "components": [{"type": "Nope"}, {"type": "Mover", "speed": "fast", "sped": 1,
                    "target": "Missing/Child"}],
    "children": [{"name": "Kept"}]
  })"));
  std::vector<std::string> errors;
  auto tree = BuildPrefab(engine, prefab, &errors);
  ASSERT_TRUE(tree);
  EXPECT_NE(tree->Find("Kept"), nullptr);
  EXPECT_NE(tree->GetComponent<Mover>(), nullptr);
  auto has = [&](const std::string& text) {
    for (auto& e : errors) {
      if (e.find(text) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(has("content 'Test/Broken' at $.components[0]: unknown component type 'Nope'"));
  EXPECT_TRUE(has("$.components[1](Mover).speed: expected a number"));
  EXPECT_TRUE(has("$.components[1](Mover).sped: unknown field"));
  EXPECT_TRUE(has("broken reference 'Missing/Child'"));
}

TEST_F(InstantiateTest, DumpShowsTreeAndFields) {
  GameObject& root = scene.CreateGameObject("Root");
  GameObject& child = scene.CreateGameObject("Child", &root);
  root.AddComponent<Mover>().target = Ref<GameObject>(child);
  const std::string dump = DumpTree(root);
  EXPECT_NE(dump.find("Root [tag=Untagged layer=0 active]"), std::string::npos) << dump;
  EXPECT_NE(dump.find("Mover enabled=true speed=1 label=\"x\" steps=[] target=->Root/Child"),
            std::string::npos)
      << dump;
  EXPECT_NE(dump.find("  - Child"), std::string::npos) << dump;
}

TEST_F(InstantiateTest, UnregisteredComponentIsSkippedWithALogLine) {
  struct Local : Behaviour {};
  GameObject& root = scene.CreateGameObject("Root");
  root.AddComponent<Local>();
  GameObject& copy = scene.Instantiate(root);
  EXPECT_EQ(copy.GetComponent<Local>(), nullptr);
}

}  // namespace
}  // namespace platform
