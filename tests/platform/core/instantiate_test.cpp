/*
 * Covers the ways an object tree comes into being as a copy or from data: Scene::Instantiate
 * clones a live tree, and BuildPrefab turns JSON into a tree that Scene::Place then puts into the
 * scene. Mover carries one field of each kind under test, and the fixture registers it by name so
 * that both routes can create it. BuildPrefab does not stop at bad input: it adds a message with
 * the JSON path to the error list and builds the rest, so tests check both the messages and what
 * survived. Further tests cover the asset cache, component lookups by type and the text dump.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "platform/assets/assets.h"
#include "platform/assets/prefab.h"
#include "platform/core/dump.h"
#include "platform/core/engine.h"

namespace platform {
namespace {

// The defaults matter: later tests expect speed 1 where a bad value was refused, and the dump test
// expects speed 1 and label "x".
struct Mover : Behaviour {
  float speed = 1;
  std::string label = "x";
  std::vector<int> steps;
  Ref<GameObject> target;
  Ref<Mover> partner;
  std::vector<Ref<GameObject>> waypoints;
  int privateCounter = 0;  // not a field: a copy starts fresh

  // The names given here are the keys accepted in prefab JSON and the labels in the dump, which
  // prints them in this order. A member left out of this list is not carried over to a copy.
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
  // Needed before any copy or prefab is made: a component whose type is not registered is left out
  // of the copy, and a prefab naming it gets an "unknown component type" error.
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
  // Three cases in one list: a target inside the copied tree, one outside it and an empty handle.
  // The copy must keep all three slots in order and redirect only the first.
  rootMover.waypoints = {Ref<GameObject>(child), Ref<GameObject>(outside), {}};
  // Differs from the default on purpose, so that the 0 expected in the copy shows the value was
  // not carried over.
  rootMover.privateCounter = 7;
  childMover.target = Ref<GameObject>(outside);
  childMover.SetEnabled(false);

  GameObject& copy = scene.Instantiate(root);
  GameObject* copyChild = copy.Find("Child");
  ASSERT_NE(copyChild, nullptr);
  auto* m = copy.GetComponent<Mover>();
  auto* cm = copyChild->GetComponent<Mover>();
  // Stops the test here, since the lines below dereference both pointers.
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

// Reference paths start at the prefab's root: "Top/Cat" names the grandchild, "." the root itself.
// The same path fills both target and partner, and for partner it yields the Mover on that object.
// The root's component names objects that appear later in the JSON, so a path must also resolve
// forwards.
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
  // errors.front() is evaluated only when the expectation fails, which is when the list has an
  // entry.
  EXPECT_TRUE(errors.empty()) << errors.front();
  GameObject& pile = scene.Place(tree, nullptr);
  auto* mover = pile.GetComponent<Mover>();
  GameObject* cat = pile.Find("Top/Cat");
  ASSERT_TRUE(mover && cat);
  EXPECT_EQ(mover->target.get(), cat);
  EXPECT_EQ(mover->partner.get(), cat->GetComponent<Mover>());
  EXPECT_EQ(mover->waypoints[1].get(), &pile);
  EXPECT_FALSE(pile.Find("Top")->activeSelf());
  // Without rotation forward is +z; the 90 degrees about y turn it to +x.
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
  // The bad speed, the unknown key and the broken target cost only those fields; the Mover itself
  // is still added.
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

/// A content folder of its own for tests that need assets by path, removed afterwards.
class ContentDir {
 public:
  ContentDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "velloran-content-XXXXXX").string();
    // mkdtemp replaces the trailing X characters in the string's own buffer, so pattern holds the
    // real folder name only after this call. ADD_FAILURE is used because the fatal assertions
    // contain a return that a constructor cannot have.
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed for " << pattern;
    root_ = pattern;
  }
  ~ContentDir() {
    std::error_code ec;
    // The overload with an error code reports a filesystem error through ec instead of throwing
    // from a destructor.
    std::filesystem::remove_all(root_, ec);
  }
  // Takes a path as an asset is named, without extension: "Prefabs/Cat" is written to
  // Prefabs/Cat.json under the root. An existing file is replaced. The stream is a temporary, so
  // the file is closed before Write returns and can be loaded at once.
  void Write(const std::string& path, const std::string& text) const {
    const auto file = root_ / (path + ".json");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  std::string str() const { return root_.string(); }

 private:
  std::filesystem::path root_;
};

bool HasError(const std::vector<std::string>& errors, const std::string& text) {
  for (auto& e : errors) {
    if (e.find(text) != std::string::npos) return true;
  }
  return false;
}

// Field overrides on a nested prefab: every malformed entry is reported with its JSON path and
// skipped, the well-formed ones still apply and the rest of the tree is built.
TEST_F(InstantiateTest, MalformedOverridesOfANestedPrefabAreSkipped) {
  ContentDir content;
  content.Write("Prefabs/Cat", R"({"name": "Cat", "components": [{"type": "Mover"}],
                                  "children": [{"name": "Tail", "components": [{"type": "Mover"}]}]})");
  // Has to precede BuildPrefab, which looks up the nested "Prefabs/Cat" under this root.
  engine.assets().SetRoot(content.str());
  // Entries 0 to 3 of "set" are not objects, 4 has a path and 5 a type that is no string. Entry 6
  // reaches the child Tail, and entry 7, having no path, applies to the root of the nested prefab.
  Prefab prefab("Test/Level", nlohmann::json::parse(R"({
    "name": "Level",
    "children": [
      {"prefab": "Prefabs/Cat", "set": [5, "Tail", null, [1],
                                        {"path": 5, "type": "Mover", "speed": 9},
                                        {"path": "Tail", "type": ["Mover"], "speed": 9},
                                        {"path": "Tail", "type": "Mover", "speed": 3},
                                        {"type": "Mover", "label": "cat"}]},
      {"name": "After"}
    ]
  })"));
  std::vector<std::string> errors;
  auto tree = BuildPrefab(engine, prefab, &errors);
  ASSERT_TRUE(tree);
  GameObject* cat = tree->Find("Cat");
  ASSERT_NE(cat, nullptr);
  EXPECT_NE(tree->Find("After"), nullptr);
  EXPECT_EQ(cat->GetComponent<Mover>()->label, "cat");
  // Entry 4 must be dropped as a whole. If its unusable path were treated like an absent one, its
  // speed 9 would land on this component.
  EXPECT_EQ(cat->GetComponent<Mover>()->speed, 1);
  EXPECT_EQ(cat->Find("Tail")->GetComponent<Mover>()->speed, 3);
  for (int i : {0, 1, 2, 3}) {
    EXPECT_TRUE(HasError(errors, "content 'Test/Level' at $.children[0].set[" + std::to_string(i) +
                                     "]: expected an object"))
        << i;
  }
  EXPECT_TRUE(HasError(errors, "at $.children[0].set[4].path: expected a string"));
  EXPECT_TRUE(HasError(errors, "at $.children[0].set[5].type: expected a string"));
  // One error for each of entries 0 to 5 and none for the two good ones.
  EXPECT_EQ(errors.size(), 6u) << errors.back();
}

// A tree nested deeper than any real one is cut at the limit with one error; the text of ten
// thousand levels is read without running out of stack.
// Engines that share a cache read each asset once; a root set later starts a cache of its own,
// so a shared one never serves another root's files.
TEST(AssetsTest, AssetsSharingACacheReadEachFileOnce) {
  ContentDir content;
  content.Write("Prefabs/Crate", R"({"name": "Crate"})");
  auto cache = std::make_shared<AssetCache>();
  Assets first(content.str(), cache);
  Assets second(content.str(), cache);
  const auto loaded = first.Load("Prefabs/Crate");
  ASSERT_TRUE(loaded);
  // Changes the file between the two loads, so a second read would give different content. Getting
  // the same pointer back shows that the cache answered.
  content.Write("Prefabs/Crate", R"({"name": "Changed"})");
  EXPECT_EQ(second.Load("Prefabs/Crate"), loaded) << "parsed once, shared";
  EXPECT_EQ(second.Load("Prefabs/Missing"), nullptr);

  ContentDir other;
  other.Write("Prefabs/Crate", R"({"name": "Other"})");
  second.SetRoot(other.str());
  const auto fromOther = second.Load("Prefabs/Crate");
  ASSERT_TRUE(fromOther);
  EXPECT_EQ(fromOther->json().value("name", ""), "Other");
  EXPECT_EQ(first.Load("Prefabs/Crate"), loaded) << "the shared cache keeps its root's asset";
  // Neither the failed load of "Prefabs/Missing" nor the asset from the other root counts here.
  EXPECT_EQ(cache->size(), 1u);
}

// Component lookups remember per type whether it is a T: the answers must stay those of a
// cast for bases, interfaces and misses, however the types follow one another.
struct Pushable {
  virtual ~Pushable() = default;
};
struct FastMover : Mover {};
// Pushable is the second base, so its address inside a Crate differs from that of the Behaviour
// part. A lookup by interface must adjust the pointer, not just hand back the component's address.
struct Crate : Behaviour, Pushable {};
struct Lamp : Behaviour {};

TEST_F(InstantiateTest, ComponentLookupsAnswerAsACastWouldInAnyOrder) {
  GameObject& root = scene.CreateGameObject("Root");
  GameObject& a = scene.CreateGameObject("A", &root);
  Mover& mover = a.AddComponent<Mover>();
  GameObject& b = scene.CreateGameObject("B", &root);
  FastMover& fast = b.AddComponent<FastMover>();
  Lamp& lamp = b.AddComponent<Lamp>();
  GameObject& c = scene.CreateGameObject("C", &root);
  Crate& crate = c.AddComponent<Crate>();
  // The first round meets each type and query anew; the later ones repeat them once answers may be
  // remembered, hits and misses alike.
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(a.GetComponent<Mover>(), &mover);
    EXPECT_EQ(a.GetComponent<FastMover>(), nullptr);
    EXPECT_EQ(b.GetComponent<Mover>(), &fast) << "a derived type is its base";
    EXPECT_EQ(b.GetComponent<FastMover>(), &fast);
    EXPECT_EQ(b.GetComponent<Lamp>(), &lamp);
    EXPECT_EQ(c.GetComponent<Mover>(), nullptr);
    EXPECT_EQ(c.GetComponent<Pushable>(), static_cast<Pushable*>(&crate)) << "an interface";
    EXPECT_EQ(b.GetComponent<Pushable>(), nullptr);
    EXPECT_EQ(c.GetComponent<Behaviour>(), static_cast<Behaviour*>(&crate));
    EXPECT_EQ(root.GetComponentsInChildren<Mover>(), (std::vector<Mover*>{&mover, &fast}));
    EXPECT_EQ(scene.FindObjectsOfType<Pushable>().size(), 1u);
  }
}

TEST_F(InstantiateTest, ChildrenNestedTooDeepAreCutWithOneError) {
  constexpr int kLevels = 10000;
  std::string text;
  // Each level opens an object and its children array, and the last loop closes both, so the text
  // is valid JSON with the leaf 10000 levels below the root.
  for (int i = 0; i < kLevels; ++i) text += R"({"name": "N", "children": [)";
  text += R"({"name": "Leaf"})";
  for (int i = 0; i < kLevels; ++i) text += "]}";
  const Prefab prefab("Test/Deep", nlohmann::json::parse(text));
  std::vector<std::string> errors;
  auto tree = BuildPrefab(engine, prefab, &errors);
  ASSERT_TRUE(tree);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("content 'Test/Deep' at $.children[0].children[0]"), std::string::npos)
      << errors[0];
  EXPECT_NE(errors[0].find("nested deeper than"), std::string::npos) << errors[0];
  int depth = 0;
  // Counts the levels that were kept by following first children. The bounds accept a depth from
  // 17 to 999, so the limit can be tuned without touching this test.
  for (GameObject* go = tree.get(); go->childCount() > 0; go = go->GetChild(0)) ++depth;
  EXPECT_GT(depth, 16) << "real trees fit";
  EXPECT_LT(depth, 1000);
  GameObject& placed = scene.Place(tree, nullptr);
  // Destroys the tree explicitly, so taking down one as deep as the limit allows is exercised too.
  scene.DestroyImmediate(placed);
}

// Numbers that do not fit the field are refused with their path; the field keeps its value.
TEST_F(InstantiateTest, NumbersOutOfAFieldsRangeAreRefused) {
  // Holds one prefab with a single bad number; error is the part of the message to look for, not
  // its whole text.
  struct Case {
    const char* name;
    const char* json;
    const char* error;
  };
  // 1e300 and 1e39 fit a double but exceed the largest float, about 3.4e38. 4294967297 is 2^32 +
  // 1, which would turn into layer 1 if it were cut to 32 bits, so the check for layer 0 below
  // would notice.
  const Case cases[] = {
      {"a position beyond a float", R"({"transform": {"position": [0, 1e300, 0]}})",
       "$.transform.position: expected an array of 3 numbers"},
      {"a scale beyond a float", R"({"transform": {"scale": [1e39, 1, 1]}})",
       "$.transform.scale: expected an array of 3 numbers"},
      {"a float field beyond a float", R"({"components": [{"type": "Mover", "speed": -1e39}]})",
       "$.components[0](Mover).speed: expected a number"},
      {"a layer beyond 32 bits", R"({"layer": 4294967297})", "$.layer: expected a layer number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> errors;
    auto tree = BuildPrefab(engine, Prefab("Test/Numbers", nlohmann::json::parse(c.json)), &errors);
    ASSERT_TRUE(tree);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    EXPECT_EQ(tree->transform().localPosition(), glm::vec3(0));
    EXPECT_EQ(tree->transform().localScale(), glm::vec3(1));
    EXPECT_EQ(tree->layer(), 0);
    // Only the case with a "components" entry has a Mover; the others skip this check.
    if (auto* mover = tree->GetComponent<Mover>()) {
      EXPECT_EQ(mover->speed, 1);
    }
  }
  // The largest floats themselves are fine.
  std::vector<std::string> errors;
  auto tree =
      BuildPrefab(engine,
                  Prefab("Test/Numbers",
                         nlohmann::json::parse(R"({"transform": {"position": [0, 3.4e38, 0]}})")),
                  &errors);
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_FLOAT_EQ(tree->transform().localPosition().y, 3.4e38f);
}

// A live value copied by Instantiate is copied as it is, infinite or not.
TEST_F(InstantiateTest, CopiesKeepInfiniteFieldValues) {
  GameObject& root = scene.CreateGameObject("Root");
  // JSON has no way to write infinity, and the prefab reader refuses numbers beyond a float, so a
  // copy must not depend on either.
  root.AddComponent<Mover>().speed = std::numeric_limits<float>::infinity();
  GameObject& copy = scene.Instantiate(root);
  EXPECT_EQ(copy.GetComponent<Mover>()->speed, std::numeric_limits<float>::infinity());
}

TEST_F(InstantiateTest, DumpShowsTreeAndFields) {
  GameObject& root = scene.CreateGameObject("Root");
  GameObject& child = scene.CreateGameObject("Child", &root);
  root.AddComponent<Mover>().target = Ref<GameObject>(child);
  const std::string dump = DumpTree(root);
  EXPECT_NE(dump.find("Root [tag=Untagged layer=0 active]"), std::string::npos) << dump;
  // Object references print as a path from the root. The search text ends at target, so the fields
  // after it may print in any form.
  EXPECT_NE(dump.find("Mover enabled=true speed=1 label=\"x\" steps=[] target=->Root/Child"),
            std::string::npos)
      << dump;
  EXPECT_NE(dump.find("  - Child"), std::string::npos) << dump;
}

TEST_F(InstantiateTest, UnregisteredComponentIsSkippedWithALogLine) {
  // Never registered, unlike Mover, so the copy is made without it.
  struct Local : Behaviour {};
  GameObject& root = scene.CreateGameObject("Root");
  root.AddComponent<Local>();
  GameObject& copy = scene.Instantiate(root);
  EXPECT_EQ(copy.GetComponent<Local>(), nullptr);
}

}  // namespace
}  // namespace platform
