/*
 * Loads small scenes from a content directory through SceneManager and checks the resulting roots,
 * the order of lifecycle events and the state of each load operation. Probes placed in the scenes
 * write to a Journal subsystem, which also counts content replacements, so a test can tell a
 * finished switch from a load still pending. Asynchronous loads read on a worker thread but switch
 * during Engine::Frame, so the tests must keep running frames to see progress. A second fixture
 * writes its own very large scene to show that the virtual clock makes the frame of the switch
 * repeatable.
 */
#include "platform/app/scene_manager.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace platform {
namespace {

/// Collects what the probes and the engine report.
struct Journal : Subsystem {
  std::vector<std::string> lines;
  int contentReplaced = 0;
  // Tests compare this count to prove that a held or refused load has not touched the content: it
  // stays at 1 after the first good load.
  void OnContentReplaced() override { ++contentReplaced; }
};

/// A behaviour placed by the test scenes; it writes its lifecycle into the journal.
struct SceneProbe : Behaviour {
  std::string label;
  Ref<GameObject> target;
  // Lets a scene file set the label and the target; the base fields are visited first.
  void Fields(FieldVisitor& v) override {
    Behaviour::Fields(v);
    v.Field("label", label);
    v.Field("target", target);
  }
  void Awake() override { Note("Awake"); }
  void Start() override { Note("Start"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void Note(const char* what) {
    // Events are written as label.event, such as logo.Awake, and are dropped when the engine has
    // no Journal.
    if (auto* j = engine().GetSubsystem<Journal>()) j->lines.push_back(label + "." + what);
  }
};

class LogCapture {
 public:
  LogCapture() {
    // Only errors are kept, so warnings or notes logged during a load don't disturb the exact
    // counts in the tests.
    Log::SetSink([this](LogLevel level, const std::string& line) {
      if (level == LogLevel::Error) errors.push_back(line);
    });
  }
  ~LogCapture() { Log::SetSink({}); }
  std::vector<std::string> errors;
};

EngineConfig TestContent() {
  EngineConfig config;
  config.contentRoot = TEST_CONTENT_DIR;
  return config;
}

class SceneManagerTest : public ::testing::Test {
 protected:
  // The type name has to be known before a scene that places a SceneProbe is loaded.
  void SetUp() override { engine.registry().Register<SceneProbe>("SceneProbe"); }

  std::vector<std::string> RootNames() const {
    std::vector<std::string> out;
    for (auto* r : engine.scene().roots()) out.push_back(r->name);
    return out;
  }
  /// Runs frames until `done` holds; the worker is a real thread, so this waits in real time too.
  bool RunUntil(const std::function<bool()>& done) {
    // The limit is wall time, not a number of frames, because the speed of the worker thread
    // doesn't depend on how many frames run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      engine.Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // Declared first because the two subsystems below are created in it while the fixture is being
  // built. It is mutable so that the const RootNames can reach the scene.
  mutable Engine engine{TestContent()};
  Journal& journal = engine.AddSubsystem<Journal>();
  SceneManager& scenes = engine.AddSubsystem<SceneManager>(engine);
};

TEST_F(SceneManagerTest, LoadSceneSwitchesAtOnce) {
  std::vector<std::string> loaded;
  scenes.sceneLoaded.AddListener([&](const std::string& name) { loaded.push_back(name); });
  GameObject& old = engine.scene().CreateGameObject("Leftover");
  // A Ref tests false once its object is destroyed, so it can be checked after the switch where
  // the plain reference would dangle.
  Ref<GameObject> oldRef(old);

  ASSERT_TRUE(scenes.LoadScene("First"));
  EXPECT_FALSE(oldRef) << "the previous scene's roots are destroyed";
  EXPECT_EQ(RootNames(), (std::vector<std::string>{"Camera", "Canvas"}));
  EXPECT_NE(engine.scene().Find("Canvas/Logo"), nullptr);
  EXPECT_EQ(scenes.activeSceneName(), "First");
  EXPECT_EQ(journal.contentReplaced, 1);
  EXPECT_EQ(loaded, (std::vector<std::string>{"First"}));
  // The label is already in the Awake line, so fields are filled in before Awake runs. Awake comes
  // within LoadScene itself, Start only with the next frame.
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"logo.Awake"}));
  engine.Frame();
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"logo.Awake", "logo.Start"}));

  ASSERT_TRUE(scenes.LoadScene("Second"));
  EXPECT_EQ(RootNames(), (std::vector<std::string>{"Managers", "World"}));
  // Being last, managers.Awake also shows that the old scene's OnDestroy lines were written before
  // it.
  EXPECT_EQ(journal.lines.back(), "managers.Awake");
  EXPECT_NE(std::find(journal.lines.begin(), journal.lines.end(), "logo.OnDestroy"),
            journal.lines.end());
}

TEST_F(SceneManagerTest, ArrayAndObjectFormsGiveTheSameRoots) {
  ASSERT_TRUE(scenes.LoadScene("Second"));
  const auto fromArray = RootNames();
  ASSERT_TRUE(scenes.LoadScene("SecondAsObject"));
  EXPECT_EQ(RootNames(), fromArray);
  EXPECT_NE(engine.scene().Find("World/Ground"), nullptr);
}

TEST_F(SceneManagerTest, RootsReferToEarlierRootsByAbsolutePath) {
  ASSERT_TRUE(scenes.LoadScene("CrossReference"));
  auto* probe = engine.scene().FindObjectOfType<SceneProbe>();
  ASSERT_NE(probe, nullptr);
  // The target must be the very object found in the scene, not a copy or an empty reference.
  EXPECT_EQ(probe->target.get(), engine.scene().Find("Canvas/StartPanel"));
}

TEST_F(SceneManagerTest, HeldActivationWaitsAtNinetyPercentUntilAllowed) {
  ASSERT_TRUE(scenes.LoadScene("First"));
  auto op = scenes.LoadSceneAsync("Second");
  op->allowSceneActivation = false;
  std::vector<float> progress;
  ASSERT_TRUE(RunUntil([&] {
    // The condition itself records progress before each frame, so the list covers the whole climb
    // and can be checked for order at the end.
    progress.push_back(op->progress());
    return op->progress() >= 0.9f;
  }));
  // Many more frames than a switch needs, to show that holding is a stable state and not just a
  // delay.
  for (int i = 0; i < 120; ++i) {
    engine.Frame();
    progress.push_back(op->progress());
  }
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(scenes.activeSceneName(), "First");
  EXPECT_EQ(RootNames(), (std::vector<std::string>{"Camera", "Canvas"})) << "no switch yet";
  EXPECT_EQ(journal.contentReplaced, 1);

  op->allowSceneActivation = true;
  EXPECT_FALSE(op->isDone()) << "the switch waits for the next frame";
  engine.Frame();
  progress.push_back(op->progress());
  EXPECT_TRUE(op->isDone());
  EXPECT_FALSE(op->failed());
  EXPECT_FLOAT_EQ(op->progress(), 1);
  EXPECT_EQ(scenes.activeSceneName(), "Second");
  EXPECT_EQ(RootNames(), (std::vector<std::string>{"Managers", "World"}));
  EXPECT_EQ(journal.contentReplaced, 2);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end())) << "progress never goes back";
  EXPECT_GE(progress.front(), 0.0f);
}

TEST_F(SceneManagerTest, DontDestroyOnLoadObjectsSurviveBothKindsOfSwitch) {
  ASSERT_TRUE(scenes.LoadScene("First"));
  GameObject& keeper = engine.scene().CreateGameObject("MediationAds");
  auto& probe = keeper.AddComponent<SceneProbe>();
  probe.label = "keeper";
  // The mark is set once and must last through two switches, first a direct one and then an
  // asynchronous one.
  engine.scene().DontDestroyOnLoad(keeper);
  Ref<GameObject> keeperRef(keeper);

  ASSERT_TRUE(scenes.LoadScene("Second"));
  auto op = scenes.LoadSceneAsync("First");
  ASSERT_TRUE(RunUntil([&] { return op->isDone(); }));
  ASSERT_TRUE(keeperRef);
  // The kept object stands before the roots of the new scene, and First appears once although it
  // was loaded twice.
  EXPECT_EQ(RootNames(), (std::vector<std::string>{"MediationAds", "Camera", "Canvas"}));
  EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "keeper.OnDestroy"), 0);
}

TEST_F(SceneManagerTest, LoadsInTheOrderAskedFor) {
  auto first = scenes.LoadSceneAsync("First");
  auto second = scenes.LoadSceneAsync("Second");
  first->allowSceneActivation = false;
  // Both loads reach 0.9 while the first is held, so holding blocks the later activation but not
  // the later reading.
  ASSERT_TRUE(RunUntil([&] { return second->progress() >= 0.9f && first->progress() >= 0.9f; }));
  engine.RunFrames(10);
  EXPECT_FALSE(second->isDone()) << "a later load waits behind a held one";
  first->allowSceneActivation = true;
  // One frame is enough for both: First activates, then Second replaces it, which leaves Second as
  // the active scene.
  engine.Frame();
  EXPECT_TRUE(first->isDone());
  EXPECT_TRUE(second->isDone());
  EXPECT_EQ(scenes.activeSceneName(), "Second");
}

// The splash scene's pattern: a behaviour of the current scene starts the load, waits for it in
// a routine and lets it activate, which destroys the behaviour itself.
struct Splash : Behaviour {
  // Kept as a member so that the waiting condition, which captures this, can read it after Load
  // has suspended.
  std::shared_ptr<SceneManager::LoadOperation> op;
  void Start() override { StartRoutine("Load", Load()); }
  Routine Load() {
    op = engine().GetSubsystem<SceneManager>()->LoadSceneAsync("Second");
    op->allowSceneActivation = false;
    co_await WaitUntil{[this] { return op->progress() >= 0.9f; }};
    co_await WaitForSeconds{0.5f};
    op->allowSceneActivation = true;
    co_await op;  // never resumes: the switch destroys this routine's owner
  }
};

TEST_F(SceneManagerTest, ABehaviourOfTheOldSceneCanDriveItsOwnReplacement) {
  ASSERT_TRUE(scenes.LoadScene("First"));
  auto& splash = engine.scene().Find("Camera")->AddComponent<Splash>();
  Ref<Splash> splashRef(splash);
  ASSERT_TRUE(RunUntil([&] { return scenes.activeSceneName() == "Second"; }));
  EXPECT_FALSE(splashRef);
  EXPECT_EQ(RootNames(), (std::vector<std::string>{"Managers", "World"}));
  // A few more frames run after the owner is gone, so a routine wrongly resumed would show itself
  // here.
  engine.RunFrames(3);
}

TEST_F(SceneManagerTest, BadScenesAreRefusedAndTheCurrentSceneStays) {
  ASSERT_TRUE(scenes.LoadScene("First"));
  // Three kinds of bad name: absent or empty, containing a path, and naming files whose content
  // can't be made into a scene.
  const char* bad[] = {"Missing", "",       "../content/Scenes/First", "Scenes/First",
                       "Broken",  "Number", "ChildrenNotArray",        "RootComponents"};
  for (const char* name : bad) {
    SCOPED_TRACE(name);
    {
      LogCapture log;
      EXPECT_FALSE(scenes.LoadScene(name));
      ASSERT_EQ(log.errors.size(), 1u);
      EXPECT_NE(log.errors[0].find(std::string("scene '") + name + "'"), std::string::npos)
          << log.errors[0];
    }
    LogCapture log;
    auto op = scenes.LoadSceneAsync(name);
    ASSERT_TRUE(RunUntil([&] { return op->isDone(); }));
    EXPECT_TRUE(op->failed());
    // A failed load is done but never reports full progress, so isDone alone doesn't mean success.
    EXPECT_LT(op->progress(), 1);
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(scenes.activeSceneName(), "First");
    EXPECT_EQ(RootNames(), (std::vector<std::string>{"Camera", "Canvas"}));
  }
  // The single replacement is the first good load; sixteen refused ones, eight names by two ways
  // of loading, add none.
  EXPECT_EQ(journal.contentReplaced, 1);
}

// Headless runs must repeat: a frame on the virtual clock waits for a scene still being read, so
// the switch lands on the frame after the request however slow the reading is. The scene is made
// big enough (megabytes of JSON) that a frame which did not wait would run ahead of it.
class VirtualClockLoadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "velloran-scenes-XXXXXX").string();
    // mkdtemp replaces the X characters in the string itself, so the path is taken from pattern
    // only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    std::filesystem::create_directory(root_ / "Scenes");
    std::ofstream out(root_ / "Scenes" / "Big.json");
    out << R"({ "name": "Big", "children": [ { "name": "Heavy", "comment": ")";
    // The filler is 4 × 1,048,576 = 4,194,304 characters inside an ignored comment value, so the
    // file is slow to read but yields just one child.
    out << std::string(4u << 20, 'x') << R"(" } ] })";
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  // Static because the file is written once for the suite and shared by its tests, which only read
  // it.
  static inline std::filesystem::path root_;
};

TEST_F(VirtualClockLoadTest, TheSwitchLandsOnTheFrameAfterTheRequestEveryTime) {
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    EngineConfig config;
    config.contentRoot = root_.string();
    Engine engine(config);
    auto& scenes = engine.AddSubsystem<SceneManager>(engine);
    engine.RunFrames(2);
    auto op = scenes.LoadSceneAsync("Big");
    EXPECT_EQ(op->progress(), 0) << "progress holds still until the next frame begins";
    engine.Frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    EXPECT_EQ(op->progress(), 1);
    EXPECT_EQ(scenes.activeSceneName(), "Big");
    EXPECT_NE(engine.scene().Find("Heavy"), nullptr);
    // Two frames before the request and one after it make 3. A frame that didn't wait for the
    // worker would give a higher or varying number.
    EXPECT_EQ(engine.clock().frameCount, 3);
  }
}

// The wait on the virtual clock is for reading, not for activation: a held scene doesn't block the
// frame, and one more frame after the release completes the switch.
TEST_F(VirtualClockLoadTest, AHeldSceneShowsItsLoadedProgressFromTheNextFrameOn) {
  EngineConfig config;
  config.contentRoot = root_.string();
  Engine engine(config);
  auto& scenes = engine.AddSubsystem<SceneManager>(engine);
  auto op = scenes.LoadSceneAsync("Big");
  op->allowSceneActivation = false;
  engine.Frame();
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  op->allowSceneActivation = true;
  engine.Frame();
  EXPECT_EQ(scenes.activeSceneName(), "Big");
}

}  // namespace
}  // namespace platform
