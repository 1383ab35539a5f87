// The small interface behaviours on a headless engine and the virtual clock (1/60 s a frame).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/app/application.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/audio_test_support.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/visibility_system.h"
#include "platform/ui/aspect_ratio_fitter.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/audio_manager.h"
#include "ui/auto_aspect.h"
#include "ui/button_enable_delay.h"
#include "ui/open_url.h"
#include "ui/play_sound.h"
#include "ui/scale_animation.h"
#include "ui/time_recorder.h"
#include "ui/verson_text.h"
#include "ui/visible_action.h"

namespace velloran {
namespace {

using platform::GameObject;
namespace test = platform::test;

// Seconds turns test times into frames at this rate, so it has to match the step by which
// RunFrames moves the clock.
constexpr int kFps = 60;

// Google Test builds a new fixture for each test, so scene objects and a changed timeScale do not
// carry over from one test to the next. Statics such as AudioManager::Instance do.
class WidgetTest : public ::testing::Test {
 protected:
  // Passing false for `active` leaves the object switched off while components are added and their
  // fields set. The test then calls SetActive(true), and what runs on enabling sees the final
  // values.
  GameObject& Make(const std::string& name, bool active = true) {
    GameObject& go = engine.scene().CreateGameObject(name);
    go.SetActive(active);
    return go;
  }
  void Frames(int n) { engine.RunFrames(n); }
  // Rounds rather than truncates, because differences of sample times fall just short of whole
  // frames: 0.3 - 0.2 times 60 is a hair under 6 and would lose a frame if cut. A step of 0 runs
  // no frame at all.
  void Seconds(double s) { Frames(static_cast<int>(std::lround(s * kFps))); }

  // Declared before the engine, so it is constructed first and destroyed after it.
  test::AudioLogRecorder log;
  platform::Engine engine;
};

// --- ScaleAnimation ------------------------------------------------------------------------------

TEST_F(WidgetTest, ScaleAnimationTogglesAroundTheCapturedScaleAndResetsWhenDisabled) {
  // The object starts at scale 2 and not 1, so the expected values show that the factors apply to
  // the captured scale: 2 x 1.2 = 2.4 when large and 2 x 0.8 = 1.6 when small.
  GameObject& go = Make("Pulse", false);
  go.transform().SetLocalScale(glm::vec3(2));
  go.transform().SetLocalPosition({3, 4, 5});
  auto& anim = go.AddComponent<ScaleAnimation>();
  anim.startDelay = 0.25f;
  anim.maxRotate = {0, 0, 10};
  go.SetActive(true);

  // Large through the start delay, small after it, then large and small every 0.5 s.
  struct Sample {
    double at;  // seconds since enabled
    float scale;
    float zDegrees;
  };
  // With a start delay of 0.25 s the changes fall at 0.25, 0.75, 1.25 and 1.75 s. Each sample
  // keeps at least 0.05 s, three frames, away from them, so a frame of rounding cannot flip a
  // result. The z angle follows the size: 10 degrees when large, 0 when small.
  const std::vector<Sample> samples = {
      {0.0, 2.4f, 10}, {0.2, 2.4f, 10}, {0.3, 1.6f, 0}, {0.7, 1.6f, 0},
      {0.8, 2.4f, 10}, {1.2, 2.4f, 10}, {1.3, 1.6f, 0}, {1.8, 2.4f, 10},
  };
  double now = 0;
  for (const Sample& s : samples) {
    Seconds(s.at - now);
    now = s.at;
    EXPECT_NEAR(go.transform().localScale().x, s.scale, 1e-5) << "at " << s.at;
    EXPECT_NEAR(go.transform().localScale().z, s.scale, 1e-5) << "at " << s.at;
    EXPECT_NEAR(go.transform().localEulerAngles().z, s.zDegrees, 1e-3) << "at " << s.at;
  }
  // Disabled while large and turned by 10 degrees, the state of the 1.8 s sample, so these checks
  // fail unless disabling itself puts the captured values back. No frame runs in between.
  go.SetActive(false);
  EXPECT_EQ(go.transform().localScale(), glm::vec3(2));
  EXPECT_EQ(go.transform().localPosition(), glm::vec3(3, 4, 5));
  EXPECT_NEAR(go.transform().localEulerAngles().z, 0, 1e-4);
}

// The scale is the captured one times a factor growing from 0.8 to 1.2. For time 0.5 and scale 2,
// 15 frames are half the way: 2 x 1.0 = 2.0. After 30 frames it is 2 x 1.2 = 2.4, and after 90 it
// is still 2.4. A time of zero or less must reach the top at once instead of dividing by it.
TEST_F(WidgetTest, ScaleAnimationGrowsOnceRelativeToTheCapturedScale) {
  struct Case {
    float time;
    float origScale;
    int frames;
    float expected;  // x scale after `frames` frames of growth
  };
  // 0.8 -> 1.2 in `time` seconds, a 60th of that per frame, capped at the top.
  const std::vector<Case> cases = {
      {0.5f, 1, 15, 1.0f},    {0.5f, 2, 15, 2.0f}, {0.5f, 2, 30, 2.4f}, {0.5f, 2, 90, 2.4f},
      {1.0f, 0.5f, 30, 0.5f}, {0, 2, 1, 2.4f},     {-1, 2, 1, 2.4f},
  };
  for (const Case& c : cases) {
    GameObject& go = Make("Grow", false);
    go.transform().SetLocalScale(glm::vec3(c.origScale));
    auto& anim = go.AddComponent<ScaleAnimation>();
    anim.isContinuedChange = true;
    anim.time = c.time;
    go.SetActive(true);
    Frames(1);  // the start delay of 0 ends
    // Only a positive time has a bottom value to look at here; the other cases are judged by the
    // final scale alone.
    if (c.time > 0) {
      EXPECT_NEAR(go.transform().localScale().x, 0.8f * c.origScale, 1e-5);
    }
    Frames(c.frames);
    EXPECT_NEAR(go.transform().localScale().x, c.expected, 1e-4)
        << "time " << c.time << ", scale " << c.origScale << ", " << c.frames << " frames";
    engine.scene().DestroyImmediate(go);
  }
}

TEST_F(WidgetTest, ScaleAnimationStandsStillWhileTheGameIsPaused) {
  for (const bool continued : {true, false}) {
    SCOPED_TRACE(continued ? "growing" : "toggling");
    // The pass before left the clock stopped, and without this the second animation would never
    // start moving.
    engine.clock().timeScale = 1;
    GameObject& go = Make(continued ? "Grow" : "Toggle", false);
    auto& anim = go.AddComponent<ScaleAnimation>();
    anim.isContinuedChange = continued;
    go.SetActive(true);
    Frames(10);
    const float before = go.transform().localScale().x;
    // An animation that had never started would also be unchanged after the pause, so the test
    // first makes sure that the scale has left 1.
    ASSERT_NE(before, 1) << "moving before the pause";
    engine.clock().timeScale = 0;
    Frames(30);
    EXPECT_FLOAT_EQ(go.transform().localScale().x, before);
  }
  engine.clock().timeScale = 1;
}

// --- ButtonEnableDelay -----------------------------------------------------------------------

class ButtonEnableDelayTest : public WidgetTest {
 protected:
  // These members are initialised in the order they are declared, after the base class has built
  // the engine. The root comes first because the others are its children or components, and it
  // stays inactive so that each test can set delayTime before the count starts.
  GameObject& root = Make("Panel", false);
  GameObject& image = engine.scene().CreateGameObject("Clock", &root);
  platform::Text& label =
      engine.scene().CreateGameObject("Count", &root).AddComponent<platform::Text>();
  platform::Button& button = root.AddComponent<platform::Button>();
  // Has to stay last, since the lambda uses the image, label and button declared above it.
  ButtonEnableDelay& delay = [this]() -> ButtonEnableDelay& {
    // Hidden beforehand, so the check at 0.0 s shows that the component turned the image on.
    image.SetActive(false);
    auto& d = root.AddComponent<ButtonEnableDelay>();
    d.button = button;
    d.delayText = label;
    d.delayImage = image;
    return d;
  }();
};

TEST_F(ButtonEnableDelayTest, CountsWholeSecondsOfRealTimeThenEnables) {
  delay.delayTime = 3;
  engine.clock().timeScale = 0;  // a paused game does not hold the count up
  root.SetActive(true);
  struct Sample {
    double at;
    const char* text;
    bool enabled;
  };
  // The text is the delay less the whole seconds gone: at 1.05 s, 3 - 1 = 2. The first sample runs
  // no frame, so the text, the locked button and the image must already be set by enabling.
  const std::vector<Sample> samples = {
      {0.0, "3", false},  {0.9, "3", false},  {1.05, "2", false},
      {2.05, "1", false}, {2.95, "1", false}, {3.05, "", true},
  };
  double now = 0;
  for (const Sample& s : samples) {
    Seconds(s.at - now);
    now = s.at;
    EXPECT_EQ(label.text, s.text) << "at " << s.at;
    EXPECT_EQ(button.interactable, s.enabled) << "at " << s.at;
    EXPECT_EQ(image.activeSelf(), !s.enabled) << "at " << s.at;
  }
  // Shown again: the count starts over.
  root.SetActive(false);
  // No frame runs before the next two checks: enabling alone has to reset the text and lock the
  // button again.
  root.SetActive(true);
  EXPECT_EQ(label.text, "3");
  EXPECT_FALSE(button.interactable);
  Seconds(1.5);
  EXPECT_EQ(label.text, "2");
}

TEST_F(ButtonEnableDelayTest, NoDelayEnablesOnTheFirstFrame) {
  delay.delayTime = 0;
  root.SetActive(true);
  Frames(1);
  EXPECT_TRUE(button.interactable);
  EXPECT_EQ(label.text, "");
  EXPECT_FALSE(image.activeSelf());
}

// --- TimeRecorder ----------------------------------------------------------------------------

TEST(TimeRecorderFormat, ShowsHoursMinutesAndSeconds) {
  struct Case {
    float seconds;
    const char* text;
  };
  // Fractions are cut, not rounded (4.7 gives 4), hours run on past 24 (97509 s gives 27:05:09),
  // and a negative time shows as zero.
  for (const Case& c : std::vector<Case>{{0, "00:00:00"},
                                         {5, "00:00:05"},
                                         {4.7f, "00:00:04"},
                                         {3600 + 61, "01:01:01"},
                                         {86399, "23:59:59"},
                                         {27 * 3600 + 5 * 60 + 9, "27:05:09"},
                                         {-3, "00:00:00"}}) {
    EXPECT_EQ(TimeRecorder::Format(c.seconds), c.text) << c.seconds;
  }
}

TEST_F(WidgetTest, TimeRecorderCountsDownAheadByOneSecondAndEnds) {
  GameObject& go = Make("Countdown");
  auto& text = go.AddComponent<platform::Text>();
  auto& recorder = go.AddComponent<TimeRecorder>();
  // The object is already active here, so waitTime and the listener must be set before the first
  // frame runs.
  recorder.waitTime = 5;
  int ended = 0;
  recorder.onTimeEnd.AddListener([&] { ++ended; });
  engine.clock().timeScale = 0;  // real time: counts on during a pause
  Frames(1);                     // the first frame
  struct Sample {
    double at;
    const char* text;
  };
  double now = 0;
  // The first value stays for almost two seconds, and from then on the text is one more than the
  // seconds still to run, rounded up: at 4.5 s, half a second is left and it shows 2.
  for (const Sample& s : std::vector<Sample>{{0.0, "00:00:05"},
                                             {1.5, "00:00:05"},
                                             {2.5, "00:00:04"},
                                             {3.5, "00:00:03"},
                                             {4.5, "00:00:02"},
                                             {4.9, "00:00:02"}}) {
    Seconds(s.at - now);
    now = s.at;
    EXPECT_EQ(text.text, s.text) << "at " << s.at;
    EXPECT_TRUE(go.activeSelf()) << "at " << s.at;
  }
  EXPECT_EQ(ended, 0);
  // Each real-time second resumes in the first frame at or after it, so allow a few frames.
  Seconds(0.3);
  // By now 5.2 s have passed. The event has fired exactly once and the recorder has switched off
  // its own object.
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(go.activeSelf());
}

TEST_F(WidgetTest, TimeRecorderWithNothingLeftEndsOnItsFirstFrame) {
  GameObject& go = Make("Countdown");
  go.AddComponent<platform::Text>();
  auto& recorder = go.AddComponent<TimeRecorder>();
  // A negative wait is treated as already over: one frame both fires the event and hides the
  // object.
  recorder.waitTime = -2;
  int ended = 0;
  recorder.onTimeEnd.AddListener([&] { ++ended; });
  Frames(1);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(go.activeSelf());
}

// --- VisibleAction -----------------------------------------------------------------------------

/// Draws nothing, but has the bounds of a unit cube placed by its transform.
class CubeBounds : public platform::Renderer {
 public:
  // Follows the transform, so moving the item moves its bounds: at z = 10 and scale 1 they reach
  // from 9.5 to 10.5.
  bool GetWorldBounds(glm::vec3& min, glm::vec3& max) const override {
    TransformBounds(transform(), glm::vec3(-0.5f), glm::vec3(0.5f), min, max);
    return true;
  }
};

TEST_F(WidgetTest, VisibleActionTellsItsListenersWhenTheObjectIsSeen) {
  engine.AddSubsystem<platform::VisibilitySystem>(engine);
  Make("Eye").AddComponent<platform::Camera>().farClipPlane = 100;
  GameObject& item = Make("Bomb");
  // In front of the camera, which stays at its default position, and well inside the far plane at
  // 100.
  item.transform().SetPosition({0, 0, 10});
  item.AddComponent<CubeBounds>();
  auto& action = item.AddComponent<VisibleAction>();
  std::vector<std::string> heard;
  action.OnVisible.AddListener([&] { heard.push_back("visible"); });
  action.OnInvisible.AddListener([&] { heard.push_back("invisible"); });
  Frames(1);
  item.transform().SetPosition({0, 0, -10});  // behind the camera
  Frames(1);
  // A second frame out of sight must add nothing: four frames give three entries, as listeners
  // hear changes and not states.
  Frames(1);
  item.transform().SetPosition({0, 0, 10});
  Frames(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"visible", "invisible", "visible"}));
}

// --- VersonText, AutoAspect, OpenUrl, PlaySound ------------------------------------------------

TEST_F(WidgetTest, VersonTextShowsVThenTheVersion) {
  GameObject& go = Make("Version", false);
  auto& text = go.AddComponent<platform::Text>();
  go.AddComponent<VersonText>();
  go.SetActive(true);
  EXPECT_EQ(text.text, std::string("V") + platform::Application::version());
  // With an empty version the check above would pass on a bare "V".
  EXPECT_NE(std::string(platform::Application::version()), "");
}

TEST_F(WidgetTest, AutoAspectTakesTheScreenRatioUnlessTheWindowHasNoHeight) {
  struct Case {
    int width, height;
    float expected;
  };
  for (const Case& c :
       std::vector<Case>{{720, 1280, 0.5625f}, {1280, 720, 1280.0f / 720}, {720, 0, 1}}) {
    // The screen size is set before the object is activated, because the ratio is checked without
    // running a frame. A height of 0 allows no division, and 1 is expected.
    engine.screen().width = c.width;
    engine.screen().height = c.height;
    GameObject& go = Make("Fitted", false);
    auto& fitter = go.AddComponent<platform::AspectRatioFitter>();
    go.AddComponent<AutoAspect>();
    go.SetActive(true);
    EXPECT_FLOAT_EQ(fitter.aspectRatio, c.expected) << c.width << " x " << c.height;
  }
}

TEST_F(WidgetTest, OpenUrlHandsItsAddressToTheApplicationOnEachClick) {
  std::vector<std::string> opened;
  engine.AddSubsystem<platform::Application>(engine, [&] {
    platform::ApplicationOptions options;
    // Stands in for the system's browser and records each address.
    options.urlOpener = [&](const std::string& url) {
      opened.push_back(url);
      return true;
    };
    return options;
  }());
  GameObject& go = Make("Site", false);
  auto& button = go.AddComponent<platform::Button>();
  go.AddComponent<OpenUrl>().url = "https://example.org/velloran";
  go.SetActive(true);
  button.OnClick({});
  // The second click still opens the address, so OpenUrl does not depend on a listener in the
  // button's onClick list.
  button.onClick.RemoveAllListeners();
  button.OnClick({});
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/velloran",
                                              "https://example.org/velloran"}));
}

TEST_F(WidgetTest, PlaySoundPlaysThroughTheManagerOrSaysWhyNot) {
  test::AudioTempDir dir;
  // A separate engine, because the fixture's own has no content root to load the clip from. The
  // Frames and Seconds helpers drive the other one, hence the direct Frame calls.
  platform::Engine withContent(platform::EngineConfig{.contentRoot = dir.path().string()});
  withContent.AddSubsystem<platform::AudioSystem>(withContent);
  std::filesystem::create_directories(dir.path() / "Sounds");
  // 4800 samples last 0.1 s, about six frames, so the one-shot child still exists when the
  // children are counted a frame later.
  test::WriteFile(dir.path() / "Sounds/Ding.wav",
                  test::MakeWav({}, test::EncodeSamples({}, std::vector<double>(4800, 0.2))));
  // The instance is static and may be left over from an earlier test; the first part needs it to
  // be empty.
  AudioManager::Instance = nullptr;

  auto& lone = withContent.scene().CreateGameObject("Lone").AddComponent<PlaySound>();
  lone.clip = "Sounds/Ding";
  withContent.Frame();
  EXPECT_EQ(log.Lines(platform::LogLevel::Warning, "no AudioManager").size(), 1u);

  GameObject& managerObject = withContent.scene().CreateGameObject("AudioManager");
  managerObject.AddComponent<AudioManager>();
  struct Case {
    bool playOnAwake;
    size_t children;  // the four fixed sources, and one for the clip
  };
  // The count stays at 4 in the first pass, so the lone object does not try again once a manager
  // exists. It reaches 5 and not 6 in the second, so the silent object from the first pass stays
  // silent.
  for (const Case c : {Case{false, 4}, Case{true, 5}}) {
    GameObject& go = withContent.scene().CreateGameObject("Sfx", nullptr);
    go.SetActive(false);
    auto& sound = go.AddComponent<PlaySound>();
    sound.clip = "Sounds/Ding";
    sound.isPlayOnAwake = c.playOnAwake;
    go.SetActive(true);
    withContent.Frame();
    EXPECT_EQ(managerObject.childCount(), c.children) << c.playOnAwake;
  }
  // The child is named after the last part of the clip's path.
  EXPECT_NE(managerObject.Find("Ding"), nullptr);
}

}  // namespace
}  // namespace velloran
