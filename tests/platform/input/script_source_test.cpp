// A script driving a headless engine: events reach Input in the frames their times name, taps go
// down and come up, and what cannot be done is logged and skipped without stopping the script.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "input_test_support.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/input/script_source.h"

namespace platform {
namespace {

/// What the game saw of the input in one frame.
struct Seen {
  int frame;
  bool down, held, up;
  glm::vec2 position;
  std::vector<std::string> keys;
  bool back;
  std::string text;
};

/// Writes down the input state every frame it is not idle, as a game behaviour would read it.
class InputRecorder : public Behaviour {
 public:
  // Not owned. The fixture points it at its own list before any frame runs, and Update() uses it
  // without a null check.
  std::vector<Seen>* seen = nullptr;
  void Update() override {
    const Input& input = *engine().GetSubsystem<Input>();
    const PointerState& p = input.pointer();
    // Idle frames leave no entry, so a missing frame number means that nothing happened in it, and
    // the size of the list counts the frames with input.
    if (!p.down && !p.held && !p.up && input.keysDown().empty() && input.typedText().empty())
      return;
    // Aggregate initialisation: the values have to stay in the order in which Seen declares its
    // fields.
    seen->push_back({clock().frameCount, p.down, p.held, p.up, p.position, input.keysDown(),
                     input.backKeyDown(), input.typedText()});
  }
};

// Each test gets a fresh engine with a script source, the input and one recorder object. A test
// sets its hooks and scene first, then calls Run(), then reads the recorded frames through
// Frames() and At().
class ScriptedRun : public ::testing::Test {
 protected:
  ScriptedRun()
      : source_(engine_.AddSubsystem<ScriptSource>(engine_)),
        input_(engine_.AddSubsystem<Input>()) {
    // Script y counts from the top, so this height decides every expected y of a plain tap: 960 in
    // a script becomes 1280 - 960 = 320.
    input_.SetScreenHeight(1280);
    engine_.scene().CreateGameObject("Recorder").AddComponent<InputRecorder>().seen = &seen_;
  }

  // Parses and loads the script, then runs the frames at once. The ASSERT returns only from this
  // helper: after a refused script no frame runs, but the calling test carries on and its own
  // checks fail too.
  void Run(const std::string& text, int frames) {
    ASSERT_TRUE(source_.SetScript(InputScript::Parse(text)));
    engine_.RunFrames(frames);
  }
  // Frame numbers, in the order they ran, in which the given flag was set, so one comparison
  // checks both when something happened and that it happened at no other time.
  std::vector<int> Frames(bool Seen::*flag) const {
    std::vector<int> out;
    for (const Seen& s : seen_) {
      if (s.*flag) out.push_back(s.frame);
    }
    return out;
  }
  // Null for a frame without input, hence the ASSERT_NE before some uses. The pointer leads into
  // seen_, so running more frames may invalidate it.
  const Seen* At(int frame) const {
    for (const Seen& s : seen_) {
      if (s.frame == frame) return &s;
    }
    return nullptr;
  }

  // Declared first so that it is destroyed last: the log sink points at this object, and lines
  // logged while the engine is torn down still find it alive. engine_ likewise has to precede the
  // two references that are initialised from it.
  test::InputLogRecorder log_;
  Engine engine_;
  ScriptSource& source_;
  Input& input_;
  std::vector<Seen> seen_;
};

TEST_F(ScriptedRun, TapGoesDownInItsFrameAndUpTwoFramesLater) {
  Run("at 0.5 tap 540 960", 40);
  EXPECT_EQ(Frames(&Seen::down), std::vector<int>{30});
  // The frame of the press counts as held and the frame of the release does not.
  EXPECT_EQ(Frames(&Seen::held), (std::vector<int>{30, 31}));
  EXPECT_EQ(Frames(&Seen::up), std::vector<int>{32});
  ASSERT_NE(At(30), nullptr);
  // Script pixels are top-left; the pointer's origin is bottom-left.
  EXPECT_EQ(At(30)->position, glm::vec2(540, 1280 - 960));
  EXPECT_EQ(At(32)->position, glm::vec2(540, 1280 - 960));
  // Frame 32 released the pointer, so the 40 frames leave nothing of the script pending.
  EXPECT_TRUE(source_.finished());
}

struct DueFrame {
  double time;
  int frame;  // at 60 frames a second, frame 1 ends at 1/60 s
};
// GoogleTest finds this by argument-dependent lookup and prints the time in its messages instead
// of the raw bytes of the struct.
void PrintTo(const DueFrame& c, std::ostream* os) {
  *os << "at " << c.time;
}

class TapTiming : public ScriptedRun, public ::testing::WithParamInterface<DueFrame> {};

TEST_P(TapTiming, FiresInTheFirstFrameThatReachesItsTime) {
  // std::to_string keeps six decimals, so 1/60 is written as 0.016667, a little more than the end
  // of frame 1. That case still expects frame 1, so the check for due commands has to tolerate
  // such a rounding error.
  Run("at " + std::to_string(GetParam().time) + " tap 1 1", GetParam().frame + 5);
  EXPECT_EQ(Frames(&Seen::down), std::vector<int>{GetParam().frame});
}

INSTANTIATE_TEST_SUITE_P(ScriptSource, TapTiming,
                         ::testing::Values(DueFrame{0, 1}, DueFrame{1.0 / 60, 1}, DueFrame{0.02, 2},
                                           DueFrame{0.5, 30}, DueFrame{0.51, 31},
                                           DueFrame{2.5, 150}, DueFrame{10, 600}));

TEST_F(ScriptedRun, ScriptTimeIsUnscaled) {
  engine_.clock().timeScale = 0;  // the game is paused; scripted taps still come
  Run("at 0.5 tap 1 1", 40);
  EXPECT_EQ(Frames(&Seen::down), std::vector<int>{30});
}

TEST_F(ScriptedRun, ATapDueWhileThePointerIsDownWaitsAndKeepsTheOrder) {
  // All three are due in frame 60. The first tap occupies frames 60 to 62, so the second one can
  // go down in 63 at the earliest.
  Run("at 1 tap 10 10\nat 1 tap 20 20\nat 1 key escape", 80);
  EXPECT_EQ(Frames(&Seen::down), (std::vector<int>{60, 63}));
  EXPECT_EQ(Frames(&Seen::up), (std::vector<int>{62, 65}));
  EXPECT_EQ(At(63)->position, glm::vec2(20, 1260));
  // Never an up and a down in one frame: the UI would not see two taps.
  for (const Seen& s : seen_) EXPECT_FALSE(s.down && s.up) << "frame " << s.frame;
  // The key could have been sent in frame 60, but it stays behind the waiting tap and comes in the
  // same frame as that tap's press.
  EXPECT_EQ(At(63)->keys, std::vector<std::string>{"escape"});
}

TEST_F(ScriptedRun, KeysTextScreenshotAndQuitComeAtTheirFrames) {
  std::vector<std::pair<int, std::string>> shots;
  // The hook captures the local list by reference, so no frame may run once this test body has
  // returned.
  source_.SetScreenshotHook(
      [&](const std::string& file) { shots.emplace_back(engine_.clock().frameCount, file); });
  // The times fall on frames 6, 12, 18 and 24. The text command takes the rest of its line, spaces
  // included.
  Run("at 0.1 key escape\nat 0.2 text hi there\nat 0.3 screenshot shots/a.png\nat 0.4 quit", 100);
  ASSERT_NE(At(6), nullptr);
  EXPECT_EQ(At(6)->keys, std::vector<std::string>{"escape"});
  EXPECT_TRUE(At(6)->back);
  ASSERT_NE(At(12), nullptr);
  EXPECT_EQ(At(12)->text, "hi there");
  EXPECT_EQ(shots, (std::vector<std::pair<int, std::string>>{{18, "shots/a.png"}}));
  EXPECT_TRUE(engine_.quitRequested());
  EXPECT_EQ(engine_.clock().frameCount, 24);  // RunFrames stops after the frame that quit
  // Only the key and the text reach Input. The screenshot and the quit leave no recorded frame.
  EXPECT_EQ(seen_.size(), 2u);
}

TEST_F(ScriptedRun, TapObjectLandsWhereTheLocatorSaysTheObjectIsDrawn) {
  Scene& scene = engine_.scene();
  GameObject& hidden = scene.CreateGameObject("Cube (3)");
  hidden.transform().SetPosition({1, 1, 0});
  // It was created first and stands at (1, 1), so picking it by mistake would show in the position
  // checked for frame 6.
  hidden.SetActive(false);  // an inactive namesake is passed over
  GameObject& cube = scene.CreateGameObject("Cube (3)");
  cube.transform().SetPosition({100, 200, 0});
  GameObject& panel = scene.CreateGameObject("Canvas");
  GameObject& button =
      scene.CreateGameObject("PlayButton", &scene.CreateGameObject("Start", &panel));
  button.transform().SetPosition({300, 1000, 0});
  // Stands in for the camera projection: world x, y are already pixels (bottom-left).
  source_.SetObjectLocator([](const GameObject& go, std::string&) -> std::optional<glm::vec2> {
    // The locator answers in the pointer's own bottom-left pixels, so y is not flipped as it is
    // for a plain tap: (100, 200) arrives unchanged.
    return glm::vec2(go.transform().position());
  });
  // The name runs to the end of the line, so it may hold spaces and brackets. Slashes make it a
  // path through the parents.
  Run("at 0.1 tap-object Cube (3)\nat 0.2 tap-object Canvas/Start/PlayButton", 30);
  EXPECT_EQ(Frames(&Seen::down), (std::vector<int>{6, 12}));
  EXPECT_EQ(At(6)->position, glm::vec2(100, 200));
  // Frame 8 is the release, two frames after the press, at the same point.
  EXPECT_EQ(At(8)->position, glm::vec2(100, 200));
  EXPECT_EQ(At(12)->position, glm::vec2(300, 1000));
}

// A bare name means the item in play of that name (the scope the game sets), not a namesake in
// the scenery or inside another item; where several could be meant the tap is refused, naming
// their paths, and the script goes on.
TEST_F(ScriptedRun, ABareNameFindsTheItemInPlayFirstAndAnAmbiguousOneIsRefused) {
  // Three lookups are set up: Base has one match in the scope although another exists in the
  // scene, Lid has two matches in the scope, and Inner has none there, so the search widens to the
  // whole scene and finds two.
  Scene& scene = engine_.scene();
  GameObject& level = scene.CreateGameObject("Level");
  GameObject& spikes = scene.CreateGameObject("Spikes", &level);
  scene.CreateGameObject("Base", &spikes).transform().SetPosition({1, 1, 0});
  GameObject& holder = scene.CreateGameObject("1 (3)", &level);
  GameObject& base = scene.CreateGameObject("Base", &holder);
  base.transform().SetPosition({50, 60, 0});
  GameObject& lidA = scene.CreateGameObject("Lid", &scene.CreateGameObject("2 (1)", &level));
  GameObject& lidB = scene.CreateGameObject("Lid", &scene.CreateGameObject("3 (1)", &level));
  scene.CreateGameObject("Inner", &scene.CreateGameObject("Doll", &level));
  scene.CreateGameObject("Inner", &scene.CreateGameObject("Cat", &level));
  // Spikes/Base is left out on purpose. It was created before the wanted Base, so a search that
  // ignored the scope could land on (1, 1).
  source_.SetNameScope([&] { return std::vector<GameObject*>{&base, &lidA, &lidB}; });
  source_.SetObjectLocator([](const GameObject& go, std::string&) -> std::optional<glm::vec2> {
    return glm::vec2(go.transform().position());
  });
  Run("at 0.1 tap-object Base\nat 0.2 tap-object Lid\nat 0.3 tap-object Inner\nat 0.4 tap 7 8", 40);
  // The refused taps at 0.2 and 0.3 s would have shown as presses in frames 12 and 18. The plain
  // tap in frame 24 proves that the script went on.
  EXPECT_EQ(Frames(&Seen::down), (std::vector<int>{6, 24}));
  EXPECT_EQ(At(6)->position, glm::vec2(50, 60)) << "the item, not the spikes' base";
  const struct {
    const char* name;
    const char* paths;
  } kRefused[] = {{"Lid", "among the items in play: Level/2 (1)/Lid, Level/3 (1)/Lid"},
                  {"Inner", "in the scene: Level/Doll/Inner, Level/Cat/Inner"}};
  for (const auto& c : kRefused) {
    SCOPED_TRACE(c.name);
    const auto lines = log_.Lines(LogLevel::Warning, std::string("tap-object '") + c.name + "'");
    // Exactly one line: a refused tap is dropped, not tried again in each following frame.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(std::string("skipped: the name is ambiguous ") + c.paths),
              std::string::npos)
        << lines[0];
  }
}

// One reason why tap-object cannot be carried out. onScreen is read only inside the locator, so it
// has no effect where locator is false.
struct Untappable {
  const char* name;
  const char* target;
  bool locator;          // the application set one
  bool onScreen;         // what the locator answers
  const char* expected;  // in the warning
};
void PrintTo(const Untappable& c, std::ostream* os) {
  *os << c.name;
}

class UntappableObjects : public ScriptedRun, public ::testing::WithParamInterface<Untappable> {};

TEST_P(UntappableObjects, AreLoggedAndSkippedAndTheScriptGoesOn) {
  const Untappable& c = GetParam();
  // Cat is active and has no children, which makes Cat/Tail a path that fails at its last part.
  engine_.scene().CreateGameObject("Cat");
  engine_.scene().CreateGameObject("Sleeping").SetActive(false);
  if (c.locator) {
    source_.SetObjectLocator([&](const GameObject&, std::string&) -> std::optional<glm::vec2> {
      if (!c.onScreen) return std::nullopt;
      // A point unlike that of the follow-up tap, so a press that slipped through could not be
      // mistaken for it.
      return glm::vec2(5, 5);
    });
  }
  Run(std::string("at 0.1 tap-object ") + c.target + "\nat 0.2 tap 7 8", 30);
  // The object tap was due in frame 6. Only the plain tap of the second line may press, at y =
  // 1280 - 8 = 1272.
  EXPECT_EQ(Frames(&Seen::down), std::vector<int>{12});
  EXPECT_EQ(At(12)->position, glm::vec2(7, 1272));
  const auto warnings = log_.Lines(LogLevel::Warning, c.expected);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("line 1: tap-object '" + std::string(c.target) + "'"),
            std::string::npos)
      << warnings[0];
}

INSTANTIATE_TEST_SUITE_P(
    ScriptSource, UntappableObjects,
    ::testing::Values(Untappable{"Missing", "Dog", true, true, "no such object"},
                      Untappable{"MissingPath", "Cat/Tail", true, true, "no such object"},
                      Untappable{"Inactive", "Sleeping", true, true, "inactive"},
                      Untappable{"OffScreen", "Cat", true, false, "not on screen"},
                      Untappable{"NoLocator", "Cat", false, true, "no object locator"}),
    [](const auto& info) { return std::string(info.param.name); });

// One bad line rejects the whole script: the first line is valid, yet its tap must not happen
// either.
TEST_F(ScriptedRun, ARefusedScriptLogsEachErrorAndDoesNothing) {
  EXPECT_FALSE(source_.SetScript(InputScript::Parse("at 1 tap 5 5\nat 2 tapp 5 5\nat x quit"),
                                 "run.script"));
  // Well past frames 60 and 120, where the commands at 1 and 2 s would have fallen.
  engine_.RunFrames(200);
  EXPECT_TRUE(seen_.empty());
  EXPECT_FALSE(engine_.quitRequested());
  // The name given to SetScript leads each message, followed by the line number within the script.
  // Both errors are reported, so parsing does not stop at the first.
  EXPECT_EQ(log_.Lines(LogLevel::Error, "run.script: line 2: unknown command 'tapp'").size(), 1u);
  EXPECT_EQ(log_.Lines(LogLevel::Error, "run.script: line 3: bad time 'x'").size(), 1u);
  EXPECT_EQ(log_.Lines(LogLevel::Error, "refused (2 errors)").size(), 1u);
}

TEST_F(ScriptedRun, ATapOffTheWindowIsWarnedAboutButStillMade) {
  Run("at 0.1 tap 1000 100", 10);  // written for a wider window than the 720 pixels here
  // The press comes in frame 6 as for any other tap; the warning neither drops nor delays it.
  EXPECT_EQ(Frames(&Seen::down), std::vector<int>{6});
  EXPECT_EQ(
      log_.Lines(LogLevel::Warning, "line 1: tap (1000, 100) is outside the 720 x 1280 window")
          .size(),
      1u);
}

TEST_F(ScriptedRun, ScreenshotWithoutAHookIsLoggedAndSkipped) {
  // No hook is set here. The key in frame 12 shows that the skipped screenshot does not hold up
  // later commands.
  Run("at 0.1 screenshot a.png\nat 0.2 key space", 20);
  EXPECT_EQ(log_.Lines(LogLevel::Warning, "screenshot skipped").size(), 1u);
  ASSERT_NE(At(12), nullptr);
  EXPECT_EQ(At(12)->keys, std::vector<std::string>{"space"});
}

}  // namespace
}  // namespace platform
