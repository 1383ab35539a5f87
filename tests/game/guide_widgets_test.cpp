// The guide arrow (shown until its button is first pressed) and the finger marker.
#include "game/game_test_support.h"
#include "platform/assets/assets.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/button.h"
#include "ui/finger_image.h"
#include "ui/guide_arrow.h"

namespace velloran::testing {
namespace {

using platform::GameObject;

class GuideWidgetsTest : public GameTest {
 protected:
  GuideWidgetsTest() {
    canvas = &scene.CreateGameObject("Canvas");
    canvas->AddComponent<platform::Canvas>();
  }
  GameObject* canvas = nullptr;
};

TEST_F(GuideWidgetsTest, AnArrowShowsUntilItsButtonIsFirstPressedEver) {
  GameObject& buttonObject = Rect(*canvas, "Button");
  buttonObject.AddComponent<platform::Image>();
  auto& button = buttonObject.AddComponent<platform::Button>();
  auto MakeArrow = [&] {
    GameObject& go = Rect(*canvas, "Arrow");
    auto& arrow = go.AddComponent<GuideArrow>();
    arrow.targetButton = &button;
    arrow.id = "PlayButtonGuide";
    engine.Frame();
    return &go;
  };
  GameObject* arrow = MakeArrow();
  EXPECT_TRUE(arrow->activeSelf());
  EXPECT_FALSE(engine.prefs().HasKey("PlayButtonGuide"));
  Tap(buttonObject);
  EXPECT_FALSE(arrow->activeSelf());
  EXPECT_EQ(engine.prefs().GetInt("PlayButtonGuide"), 1);

  // Later runs: the stored key hides a new arrow from its first frame, presses keep it hidden.
  engine.prefs().SetInt("PlayButtonGuide", 1);
  GameObject* later = MakeArrow();
  EXPECT_FALSE(later->activeSelf());
  later->SetActive(true);  // even shown by hand, the next press does not store again
  engine.prefs().DeleteKey("PlayButtonGuide");
  Tap(buttonObject);
  EXPECT_TRUE(later->activeSelf());
  EXPECT_FALSE(engine.prefs().HasKey("PlayButtonGuide"));
}

TEST_F(GuideWidgetsTest, TheFingerRemovesItselfUnlessRecordingAndShrinksWhileHeld) {
  GameObject& hidden = Rect(*canvas, "Finger");
  hidden.AddComponent<platform::Image>();
  hidden.AddComponent<FingerImage>();
  const platform::Ref<GameObject> marker(hidden);
  engine.Frame();
  EXPECT_FALSE(marker) << "the default marker never shows in the game";

  GameObject& shown = Rect(*canvas, "Recorder");
  shown.SetActive(false);
  shown.AddComponent<platform::Image>().raycastTarget = false;
  shown.GetComponent<platform::RectTransform>()->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  auto& finger = shown.AddComponent<FingerImage>();
  finger.isOnlyEditor = false;
  shown.SetActive(true);
  platform::InputEvent down;
  down.kind = platform::InputEvent::Kind::PointerDown;
  down.position = {270, 480};  // window pixels, top-left origin: a quarter in from the corner
  input.Queue(down);
  engine.Frame();
  engine.Frame();
  EXPECT_EQ(shown.transform().localScale(), finger.clickScale);
  const glm::vec2 centre = shown.GetComponent<platform::RectTransform>()->ScreenCenter();
  EXPECT_NEAR(centre.x, 270, 1);
  EXPECT_NEAR(centre.y, 1920 - 480, 1);
  platform::InputEvent up = down;
  up.kind = platform::InputEvent::Kind::PointerUp;
  input.Queue(up);
  engine.Frame();
  engine.Frame();
  EXPECT_EQ(shown.transform().localScale(), glm::vec3(1));
}

// The shipped marker, recording: its fingertip sits on the point touched, and the tap still
// reaches the button under it.
TEST_F(GuideWidgetsTest, TheShippedFingerPointsItsTipAtTheTappedButtonAndLetsTheTapThrough) {
  GameObject& buttonObject = Rect(*canvas, "Button");
  buttonObject.GetComponent<platform::RectTransform>()->SetAnchors({0.7f, 0.2f}, {0.9f, 0.3f});
  buttonObject.AddComponent<platform::Image>();
  int clicks = 0;
  buttonObject.AddComponent<platform::Button>().onClick.AddListener([&] { ++clicks; });
  auto prefab = engine.assets().Load("UI/FingerImage");
  ASSERT_TRUE(prefab);
  GameObject& recording = Rect(*canvas, "Recording");
  recording.SetActive(false);
  GameObject* marker = scene.Instantiate(*prefab, &recording);
  ASSERT_NE(marker, nullptr);
  marker->GetComponent<FingerImage>()->isOnlyEditor = false;
  recording.SetActive(true);
  engine.Frame();

  const glm::vec2 target = buttonObject.GetComponent<platform::RectTransform>()->ScreenCenter();
  platform::InputEvent down;
  down.kind = platform::InputEvent::Kind::PointerDown;
  down.position = {target.x, 1920 - target.y};
  input.Queue(down);
  engine.Frame();
  engine.Frame();
  // The fingertip is the marker's pivot: the top centre of its rect.
  const auto corners = marker->GetComponent<platform::RectTransform>()->GetScreenCorners();
  const glm::vec2 tip = (corners[1] + corners[2]) / 2.0f;
  EXPECT_NEAR(tip.x, target.x, 1);
  EXPECT_NEAR(tip.y, target.y, 1);
  platform::InputEvent up = down;
  up.kind = platform::InputEvent::Kind::PointerUp;
  input.Queue(up);
  engine.Frame();
  EXPECT_EQ(clicks, 1) << "the marker must not take the tap it shows";
}

}  // namespace
}  // namespace velloran::testing
