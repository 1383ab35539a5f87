/*
 * These tests follow a popup from opening to its destruction, along with the backdrop it puts
 * between itself and what lies behind. Opening and closing are animated over real time, so the
 * tests run frames and look at the state before, during and after. Taps at fixed screen points
 * show which layer takes the pointer in each phase. Closing destroys the dialog, so tests that go
 * that far keep weak references and counters and leave the popup alone afterwards.
 */
#include "platform/ui/popup.h"

#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "ui_test_support.h"

namespace platform {
namespace {

using testing::RectDef;

// A dialog with a close button, over a button on the panel behind it.
class PopupTest : public testing::UiTest {
 protected:
  void SetUp() override {
    behind.onClick.AddListener([this] { ++behindClicks; });
    // Registered before a test opens the popup, so the button works from the first opening.
    popup.closeButtons.push_back(&closeButton);
    popup.onClosed.AddListener([this] { ++closed; });
  }
  // The pointer is used unchecked and the fixture adds no CanvasGroup itself, so call this once
  // the popup is open and before the dialog is destroyed.
  float Alpha() { return dialog.GetComponent<CanvasGroup>()->alpha; }
  float Scale() { return dialog.transform().localScale().x; }
  /// Frames of real time, even with the game paused.
  void RunSeconds(float s) { engine.RunFrames(static_cast<int>(s * 60 + 0.5f)); }

  GameObject& canvas = MakeCanvas();
  GameObject& panel = MakeRect(canvas, "Panel", {.size = {1080, 1920}});
  // Centred at y 360, well below the dialog, which spans 760 to 1160. A tap there can be stopped
  // by the backdrop but not by the dialog.
  Button& behind = MakeImage(panel, "Behind", {.position = {0, -600}, .size = {300, 150}})
                       .AddComponent<Button>();
  GameObject& dialog = MakeImage(panel, "Dialog", {.size = {600, 400}});
  Button& closeButton = MakeImage(dialog, "Close", {.position = {0, -120}, .size = {200, 100}})
                            .AddComponent<Button>();
  Popup& popup = dialog.AddComponent<Popup>();
  int behindClicks = 0;
  int closed = 0;
};

TEST_F(PopupTest, OpensWithScaleAndFadeOverABackdropEvenWhilePaused) {
  // Game time stands still from here, so the animation only advances if it runs on real time.
  engine.clock().timeScale = 0;
  popup.Open();
  ASSERT_TRUE(popup.backdrop());
  // Directly before the dialog among the siblings: drawn under it but over everything earlier in
  // the panel.
  EXPECT_EQ(popup.backdrop()->GetSiblingIndex() + 1, dialog.GetSiblingIndex());
  // The starting values apply at once, before a frame has run, so the dialog does not flash up at
  // full size.
  EXPECT_FLOAT_EQ(Scale(), 0.8f);
  EXPECT_FLOAT_EQ(Alpha(), 0);
  RunSeconds(0.1f);
  EXPECT_GT(Alpha(), 0);
  EXPECT_GT(Scale(), 0.8f);
  RunSeconds(0.2f);
  EXPECT_FLOAT_EQ(Scale(), 1);
  EXPECT_FLOAT_EQ(Alpha(), 1);
  EXPECT_FLOAT_EQ(popup.backdrop()->GetComponent<Image>()->color.a, 0.5f);
  // The backdrop covers the whole screen.
  const UiRect cover =
      UiRect::Bounds(popup.backdrop()->GetComponent<RectTransform>()->GetScreenCorners());
  EXPECT_NEAR(cover.min.x, 0, 1e-3f);
  EXPECT_NEAR(cover.min.y, 0, 1e-3f);
  EXPECT_NEAR(cover.max().x, 1080, 1e-3f);
  EXPECT_NEAR(cover.max().y, 1920, 1e-3f);
}

TEST_F(PopupTest, BackdropKeepsTapsFromWhatIsBehind) {
  popup.Open();
  RunSeconds(0.3f);
  Tap({540, 960 - 600});
  EXPECT_EQ(behindClicks, 0);
  EXPECT_TRUE(input.pointerTaken());
}

TEST_F(PopupTest, CloseButtonClosesAndTheObjectIsDestroyed) {
  popup.Open();
  RunSeconds(0.3f);
  // Weak references, taken while both objects exist. They turn false when the objects are
  // destroyed.
  Ref<GameObject> dialogRef(dialog);
  Ref<GameObject> backdropRef(popup.backdrop());
  Tap({540, 960 - 120});
  EXPECT_TRUE(popup.isClosing());
  // Closing has begun, but listeners are told at the end of the animation.
  EXPECT_EQ(closed, 0);
  RunSeconds(0.2f);  // the reverse of opening: shrinking and fading
  // 0.2 s in, the dialog is visibly on its way out but still alive, so its values can be read.
  EXPECT_LT(Scale(), 0.95f);
  EXPECT_LT(Alpha(), 0.5f);
  EXPECT_EQ(closed, 0);
  RunSeconds(0.1f);
  EXPECT_EQ(closed, 1);
  // The dialog is gone and popup with it, so from here on only the references and counters may be
  // used.
  EXPECT_FALSE(dialogRef);
  EXPECT_FALSE(backdropRef);
  // The panel behind takes taps again.
  Tap({540, 960 - 600});
  EXPECT_EQ(behindClicks, 1);
}

TEST_F(PopupTest, SecondCloseAndTapsWhileClosingAreIgnored) {
  popup.Open();
  RunSeconds(0.3f);
  popup.Close();
  popup.Close();
  // Hits the close button during the animation. Neither this nor the second Close may restart it
  // or report a second time.
  Tap({540, 960 - 120});
  RunSeconds(0.3f);
  EXPECT_EQ(closed, 1);
}

TEST_F(PopupTest, BackdropTapClosesWhenAsked) {
  popup.closeOnBackdropTap = true;
  popup.Open();
  RunSeconds(0.3f);
  // y 1360 is above the dialog's top edge at 1160, so the tap lands on the backdrop.
  Tap({540, 960 + 400});  // above the dialog
  RunSeconds(0.3f);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(behindClicks, 0);
}

TEST_F(PopupTest, DestroyingThePopupTakesTheBackdropAlong) {
  popup.Open();
  Ref<GameObject> backdropRef(popup.backdrop());
  scene.Destroy(dialog);
  // The check comes after a frame, which gives the destruction time to complete.
  engine.Frame();
  EXPECT_FALSE(backdropRef);
}

TEST_F(PopupTest, HidingThePopupHidesItsBackdrop) {
  popup.Open();
  GameObject* backdrop = popup.backdrop();
  dialog.SetActive(false);
  // No frame runs in between, so the backdrop has to follow within the SetActive call itself.
  EXPECT_FALSE(backdrop->activeSelf());
  dialog.SetActive(true);
  EXPECT_TRUE(backdrop->activeSelf());
}

}  // namespace
}  // namespace platform
