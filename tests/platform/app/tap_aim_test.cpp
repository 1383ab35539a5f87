// Scripted taps on 3D objects aim as a player does: at a point where the object itself is seen,
// not where its pivot projects; an object that cannot be seen is logged and skipped.
#include "platform/app/tap_aim.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/app/command_line.h"
#include "platform/app/platform_setup.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input_script.h"
#include "platform/input/script_source.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Counts presses on its own object, which shows where a tap was really delivered and not just
// where it was aimed.
struct TapCounter : Behaviour {
  int taps = 0;
  void OnPointerDown() override { ++taps; }
};

// Builds one scene for all the tests: a camera at z = -10 looking along +z, a plank with its pivot
// hidden, a wall, and three objects that can't be seen. Tests either ask AimTap directly for a
// point or play a script and then compare tap counts and warnings.
class TapAimTest : public ::testing::Test {
 protected:
  TapAimTest() {
    std::string pattern = (fs::temp_directory_path() / "velloran-aim-XXXXXX").string();
    if (mkdtemp(pattern.data())) dataDir_ = pattern;
    CommandLine cl;
    cl.headless = true;
    cl.dataDir = dataDir_.string();
    SetUpPlatform(engine, cl);
    // Set after SetUpPlatform, so messages logged during setup don't count as warnings of a test.
    Log::SetSink([this](LogLevel level, const std::string& line) {
      if (level >= LogLevel::Warning) warnings.push_back(line);
    });

    GameObject& eye = scene().CreateGameObject("Camera");
    eye.tag = "MainCamera";
    eye.transform().SetPosition({0, 1, -10});
    eye.transform().LookAt({0, 1, 0});
    camera = &eye.AddComponent<Camera>();

    // A plank whose pivot sits well to the left of its shape, behind a wall: a tap at the
    // pivot's projection lands on the wall.
    GameObject& holder = Body("PlankBody", {-2.5f, 1, 0});
    // The collider's offset cancels the holder's position: -2.5 + 2.5 = 0, so the shape spans x
    // from -1 to 1 while the pivot stays at -2.5. The counter sits on the holder, which has the
    // rigid body, so a tap on the child's shape must reach the parent.
    GameObject& plank = scene().CreateGameObject("Plank", &holder);
    auto& shape = plank.AddComponent<BoxCollider>();
    shape.SetCenter({2.5f, 0, 0});
    shape.SetSize({2, 0.5f, 0.5f});
    plankTaps = &holder.AddComponent<TapCounter>();
    // The line from the camera to the pivot passes z = -2 at x = -2.5 × 0.8 = -2, inside the
    // wall's span from -3.1 to -1.9. The plank's near left edge crosses that depth at about x =
    // -0.8 and stays visible.
    GameObject& wall = scene().CreateGameObject("Wall");
    wall.transform().SetPosition({-2.5f, 1, -2});
    wall.AddComponent<BoxCollider>().SetSize({1.2f, 1.2f, 0.2f});
    wallTaps = &wall.AddComponent<TapCounter>();

    // A crate wholly behind a screen, one far to the side and one behind the camera.
    buriedTaps = &Body("Buried", {2, 3, 0}, glm::vec3(0.4f)).AddComponent<TapCounter>();
    // Seen from the camera, the crate's outline at the screen's depth lies well within the
    // screen's 1.5 by 1.5 face, so no part of it shows.
    GameObject& screen = scene().CreateGameObject("Screen");
    screen.transform().SetPosition({2, 3, -1});
    screen.AddComponent<BoxCollider>().SetSize({1.5f, 1.5f, 0.1f});
    Body("Far", {40, 1, 0});
    Body("Behind", {0, 1, -20});
    engine.Frame();
  }
  ~TapAimTest() override {
    // The sink points at this fixture and has to go before the warnings vector does.
    Log::SetSink({});
    std::error_code ec;
    fs::remove_all(dataDir_, ec);
  }

  Scene& scene() { return engine.scene(); }
  // Makes a kinematic body, which physics doesn't move, so the positions worked out for the
  // fixture hold while frames run.
  GameObject& Body(const std::string& name, glm::vec3 at, glm::vec3 size = glm::vec3(1)) {
    GameObject& go = scene().CreateGameObject(name);
    go.transform().SetPosition(at);
    go.AddComponent<Rigidbody>().SetIsKinematic(true);
    // PlankBody gets no box of its own: one at the pivot would give the object a second shape away
    // from the plank.
    if (name != "PlankBody") go.AddComponent<BoxCollider>().SetSize(size);
    return go;
  }
  void Play(const std::string& script, float seconds) {
    auto* source = engine.GetSubsystem<ScriptSource>();
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(source->SetScript(InputScript::Parse(script), "aim.txt"));
    // Seconds become frames at 60 a second, so 0.6 gives 36 frames; the length has to reach past
    // the last time in the script.
    engine.RunFrames(static_cast<int>(seconds * 60));
  }
  std::vector<std::string> WarningsWith(const std::string& part) const {
    std::vector<std::string> out;
    // Plain substring search, so callers pass enough of the message to tell one object's warning
    // from another's.
    for (const auto& w : warnings)
      if (w.find(part) != std::string::npos) out.push_back(w);
    return out;
  }

  Engine engine;
  fs::path dataDir_;
  Camera* camera = nullptr;
  TapCounter* plankTaps = nullptr;
  TapCounter* wallTaps = nullptr;
  TapCounter* buriedTaps = nullptr;
  std::vector<std::string> warnings;
};

TEST_F(TapAimTest, ATapOnAnObjectLandsOnItsBodyNotOnWhatCoversItsPivot) {
  // The fixture is only worth something if the pivot's projection is covered.
  const glm::vec3 pivot = camera->WorldToScreenPoint({-2.5f, 1, 0});
  // A positive z means that the point lies ahead of the camera, without which its screen position
  // would mean nothing.
  ASSERT_GT(pivot.z, 0);
  std::string whyNot;
  const auto aim = AimTap(engine, *scene().Find("PlankBody/Plank"), whyNot);
  ASSERT_TRUE(aim) << whyNot;
  // Fifty pixels is far enough to rule out a point that is merely the pivot with a small
  // correction.
  EXPECT_GT(glm::distance(*aim, glm::vec2(pivot)), 50) << "not at the pivot";

  Play("at 0.1 tap-object Plank\nat 0.3 tap-object Wall", 0.6f);
  EXPECT_EQ(plankTaps->taps, 1);
  EXPECT_EQ(wallTaps->taps, 1) << "static scenery is aimed at its own shape";
  // The message is evaluated only when the expectation fails, so front is not called on an empty
  // list.
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(TapAimTest, AnObjectThatCannotBeSeenIsLoggedAndSkipped) {
  struct Case {
    const char* object;
    const char* why;
  };
  const Case cases[] = {
      {"Buried", "other objects cover it"},
      {"Far", "off screen"},
      {"Behind", "off screen"},
  };
  // The three taps come at 0.1, 0.2 and 0.3 s, all within the 0.6 s played.
  std::string script;
  for (size_t i = 0; i < std::size(cases); ++i)
    script += "at " + std::to_string(0.1 * (i + 1)) + " tap-object " + cases[i].object + "\n";
  Play(script, 0.6f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    const auto lines = WarningsWith(std::string("tap-object '") + c.object + "' skipped");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(c.why), std::string::npos) << lines[0];
  }
  // The covering objects must not receive the tap either: a skipped tap is not sent to whatever
  // lies in front.
  EXPECT_EQ(buriedTaps->taps, 0);
  EXPECT_EQ(wallTaps->taps, 0);
  EXPECT_EQ(plankTaps->taps, 0);
}

TEST_F(TapAimTest, AnObjectUnderTheInterfaceIsSkippedAndTheInterfaceIsNotTapped) {
  GameObject& canvas = scene().CreateGameObject("Canvas");
  canvas.AddComponent<Canvas>();
  GameObject& veil = scene().CreateGameObject("Veil", &canvas);
  veil.AddComponent<RectTransform>().StretchToParent();
  // Fully transparent, yet it still covers the plank: what counts is whether the interface takes
  // the touch, not whether it can be seen.
  veil.AddComponent<Image>().color = glm::vec4(0);
  GameObject& aside = scene().CreateGameObject("Aside", &canvas);
  aside.AddComponent<RectTransform>().SetAnchoredPosition({5000, 0});
  engine.Frame();
  Play("at 0.1 tap-object Plank\nat 0.2 tap-object Aside", 0.5f);
  EXPECT_EQ(plankTaps->taps, 0);
  ASSERT_EQ(WarningsWith("tap-object 'Plank' skipped: the interface covers").size(), 1u);
  ASSERT_EQ(WarningsWith("tap-object 'Aside' skipped").size(), 1u);
  // Exactly one, and it belongs to Aside; the plank must be reported as covered, not as out of
  // view.
  EXPECT_EQ(WarningsWith("off screen").size(), 1u);
}

// Interface taps land on the widget named, or not at all: a widget under a popup or in a faded
// group is skipped with the reason, and a bare container is still tapped at its centre.
TEST_F(TapAimTest, AWidgetIsTappedOnlyWhereATouchReachesIt) {
  GameObject& canvas = scene().CreateGameObject("Canvas");
  canvas.AddComponent<Canvas>();
  // Each widget has an Image to receive touches, and its position is left to the caller, so
  // widgets that aren't moved overlap.
  auto widget = [&](const std::string& name, GameObject& parent) -> GameObject& {
    GameObject& go = scene().CreateGameObject(name, &parent);
    go.AddComponent<RectTransform>().SetSizeDelta({200, 200});
    go.AddComponent<Image>();
    return go;
  };
  GameObject& shown = widget("Shown", canvas);
  shown.GetComponent<RectTransform>()->SetAnchoredPosition({0, 400});
  GameObject& label = scene().CreateGameObject("Label", &shown);
  label.AddComponent<RectTransform>().StretchToParent();
  label.AddComponent<Image>();  // a child on top is still the widget
  GameObject& faded = scene().CreateGameObject("Faded", &canvas);
  faded.AddComponent<RectTransform>().StretchToParent();
  auto& group = faded.AddComponent<CanvasGroup>();
  // Set on the group, not on the button, so the test covers a state that the button takes over
  // from its parent.
  group.blocksRaycasts = false;
  GameObject& fadedButton = widget("FadedButton", faded);
  fadedButton.GetComponent<RectTransform>()->SetAnchoredPosition({0, -400});
  widget("Buried", canvas);
  GameObject& popup = widget("Popup", canvas);  // drawn over Buried
  popup.GetComponent<RectTransform>()->SetSizeDelta({400, 400});
  // It has no Image and so takes no touches: although it is added after Popup, Buried must still
  // name Popup as its cover.
  GameObject& holder = scene().CreateGameObject("Holder", &canvas);
  holder.AddComponent<RectTransform>().SetSizeDelta({100, 100});
  engine.Frame();

  struct Case {
    const char* path;
    const char* why;  // empty: tapped
  };
  for (const Case& c :
       {Case{"Canvas/Shown", ""}, Case{"Canvas/Faded/FadedButton", "takes no touches"},
        Case{"Canvas/Buried", "'Popup' covers it"}, Case{"Canvas/Holder", ""}}) {
    SCOPED_TRACE(c.path);
    const GameObject* go = scene().Find(c.path);
    ASSERT_NE(go, nullptr);
    std::string whyNot;
    const auto aim = AimTap(engine, *go, whyNot);
    // An empty reason marks the cases that must give a point, and that point must be exactly the
    // centre of the widget.
    if (*c.why == 0) {
      ASSERT_TRUE(aim) << whyNot;
      EXPECT_EQ(*aim, go->GetComponent<RectTransform>()->ScreenCenter());
    } else {
      EXPECT_FALSE(aim);
      EXPECT_NE(whyNot.find(c.why), std::string::npos) << whyNot;
    }
  }
}

}  // namespace
}  // namespace platform
