/*
 * Sends pointer input to two buttons side by side and checks which clicks come out and in what
 * order. Listeners append a word to a shared list, so one comparison covers the order, the number
 * and the absence of calls. Tests that tap in several stages clear the list in between. State that
 * is not a click, such as the press size and the tint, is read from the RectTransform and the
 * Image.
 */
#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "ui_test_support.h"

namespace platform {
namespace {

class ButtonTest : public testing::UiTest {
 protected:
  GameObject& canvas = MakeCanvas();
  GameObject& a = MakeImage(canvas, "A", {.position = {-200, 0}, .size = {200, 200}});
  GameObject& b = MakeImage(canvas, "B", {.position = {200, 0}, .size = {200, 200}});
  Button& buttonA = a.AddComponent<Button>();
  Button& buttonB = b.AddComponent<Button>();
  // The screen centre is at x = 540 with one pixel per canvas unit: A at -200 lands on 340 and B
  // at 200 on 740. A therefore spans 240 to 440.
  const glm::vec2 overA{340, 960};
  const glm::vec2 overB{740, 960};
  std::vector<std::string> calls;
};

TEST_F(ButtonTest, ListenersRunInTheOrderAddedAfterTheContentsOwn) {
  buttonA.onClick.AddListener([&] { calls.push_back("first"); });
  // Added second but expected first: persistent listeners run before those added through onClick,
  // and RemoveAllListeners below leaves them in place.
  buttonA.AddPersistentListener([&] { calls.push_back("content"); });
  const auto second = buttonA.onClick.AddListener([&] { calls.push_back("second"); });
  buttonA.onClick.AddListener([&] { calls.push_back("third"); });
  Tap(overA);
  EXPECT_EQ(calls, (std::vector<std::string>{"content", "first", "second", "third"}));

  calls.clear();
  buttonA.onClick.RemoveListener(second);
  Tap(overA);
  EXPECT_EQ(calls, (std::vector<std::string>{"content", "first", "third"}));

  calls.clear();
  buttonA.onClick.RemoveAllListeners();
  Tap(overA);
  EXPECT_EQ(calls, (std::vector<std::string>{"content"}));
}

TEST_F(ButtonTest, TheDefaultSoundComesWithEachClickUnlessSwitchedOff) {
  events.defaultButtonSound = [&] { calls.push_back("sound"); };
  buttonB.isPlayDefaultButtonSound = false;
  buttonA.onClick.AddListener([&] { calls.push_back("A"); });
  buttonB.onClick.AddListener([&] { calls.push_back("B"); });
  Tap(overA);
  Tap(overA);
  Tap(overB);
  EXPECT_EQ(calls, (std::vector<std::string>{"sound", "A", "sound", "A", "B"}));

  // Code that rewires the click keeps the sound; a sound owner that went away is silence.
  calls.clear();
  // The sound is not one of the button's listeners, so removing them all does not silence it. Of
  // the two taps that follow, only the one before the sound is cleared adds an entry.
  buttonA.onClick.RemoveAllListeners();
  Tap(overA);
  events.defaultButtonSound = {};
  Tap(overA);
  EXPECT_EQ(calls, (std::vector<std::string>{"sound"}));
}

TEST_F(ButtonTest, ClickNeedsDownAndUpOnTheSameButton) {
  buttonA.onClick.AddListener([&] { calls.push_back("A"); });
  buttonB.onClick.AddListener([&] { calls.push_back("B"); });
  Down(overA);
  Up(overB);
  EXPECT_TRUE(calls.empty());

  // Leaving and coming back before the release still clicks.
  Down(overA);
  Move(overB);
  // x = 345 is still inside A, so a release need not hit the exact point of the press.
  Move(overA + glm::vec2(5, 0));
  Up(overA + glm::vec2(5, 0));
  EXPECT_EQ(calls, (std::vector<std::string>{"A"}));
}

TEST_F(ButtonTest, ListenerThatThrowsIsLoggedAndInputGoesOn) {
  // The exception must not escape from the tap, or the later click on B would never be handled.
  buttonA.onClick.AddListener([] { throw std::runtime_error("boom"); });
  buttonB.onClick.AddListener([&] { calls.push_back("B"); });
  Tap(overA);
  Tap(overB);
  EXPECT_EQ(calls, (std::vector<std::string>{"B"}));
}

TEST_F(ButtonTest, PressShrinksTheButtonWhileThePointerIsOnIt) {
  auto& rt = *a.GetComponent<RectTransform>();
  // Measured before the press as the reference: 200 pixels wide, so about 190 while pressed.
  const float full = UiRect::Bounds(rt.GetScreenCorners()).width();
  Down(overA);
  EXPECT_TRUE(buttonA.isPressed());
  EXPECT_NEAR(UiRect::Bounds(rt.GetScreenCorners()).width(), full * 0.95f, 1e-3f);
  EXPECT_EQ(a.transform().localScale(), glm::vec3(1));  // the Transform is left to tweens
  Move(overB);
  EXPECT_NEAR(UiRect::Bounds(rt.GetScreenCorners()).width(), full, 1e-3f);
  Up(overB);
  EXPECT_FALSE(buttonA.isPressed());
}

TEST_F(ButtonTest, NotInteractableIgnoresTapsAndIsTinted) {
  buttonA.onClick.AddListener([&] { calls.push_back("A"); });
  auto& image = *a.GetComponent<Image>();
  buttonA.interactable = false;
  // The tint is checked after a frame has run, not straight after the flag changes.
  engine.Frame();
  EXPECT_EQ(image.tint(), buttonA.disabledColor);
  Tap(overA);
  EXPECT_TRUE(calls.empty());

  buttonA.interactable = true;
  engine.Frame();
  EXPECT_EQ(image.tint(), glm::vec4(1));
  // A group that is not interactable stops the clicks, without greying the button.
  auto& group = a.AddComponent<CanvasGroup>();
  group.interactable = false;
  Tap(overA);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(image.tint(), glm::vec4(1));
  group.interactable = true;
  Tap(overA);
  EXPECT_EQ(calls, (std::vector<std::string>{"A"}));
}

TEST_F(ButtonTest, ButtonDestroyedByItsOwnListenerStopsCleanly) {
  buttonA.onClick.AddListener([&] {
    calls.push_back("A");
    // Destroys the button while its own click is being delivered. This has to stay the last
    // statement, because the listener belongs to the button. The second tap then finds nothing to
    // click.
    scene.DestroyImmediate(a);
  });
  Tap(overA);
  Tap(overA);
  EXPECT_EQ(calls, (std::vector<std::string>{"A"}));
}

}  // namespace
}  // namespace platform
