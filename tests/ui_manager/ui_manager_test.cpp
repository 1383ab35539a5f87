// Panel fades, the tips dialog and the touch blocks of the UI manager.
#include <string>
#include <vector>

#include "game/game_test_support.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/popup.h"

namespace velloran::testing {
namespace {

using platform::CanvasGroup;
using platform::GameObject;

// SetUp builds the scene anew before each test, so no test depends on another. The tests rely on
// startPanel beginning shown and gamePanel beginning hidden.
class UiManagerTest : public GameTest {
 protected:
  void SetUp() override { BuildScene(); }

  // The component pointer is dereferenced unchecked, so the panel must carry a CanvasGroup.
  CanvasGroup& Group(GameObject* panel) { return *panel->GetComponent<CanvasGroup>(); }
  /// A panel with a button that counts its clicks.
  GameObject& PanelWithButton(int& clicks) {
    // Placed beside startPanel, not inside it, so that fading startPanel is not mixed up with this
    // panel.
    GameObject& panel = Panel(*startPanel->parent(), "TestPanel");
    GameObject& go = Rect(panel, "Button");
    go.AddComponent<platform::Image>();
    // The listener holds a reference to the caller's counter, which must outlive every tap on the
    // button.
    go.AddComponent<platform::Button>().onClick.AddListener([&clicks] { ++clicks; });
    auto& group = Group(&panel);
    // Starts hidden and closed to input, the state a fade-in begins from. A test that wants the
    // button live at once has to set the group itself.
    group.alpha = 0;
    group.interactable = group.blocksRaycasts = false;
    return panel;
  }
};

TEST_F(UiManagerTest, PanelGroupOnFadesInOverAThirdOfASecond) {
  UiManager::PanelGroupOn(*gamePanel);
  // Nothing shows in the frame of the request, and input stays closed until the fade is complete.
  EXPECT_EQ(Alpha(gamePanel), 0);
  EXPECT_FALSE(TakesInput(gamePanel));
  // Half of the 0.3 s fade. The bounds are loose so that the test does not depend on the exact
  // easing curve.
  Advance(0.15f);
  EXPECT_GT(Alpha(gamePanel), 0.2f);
  EXPECT_LT(Alpha(gamePanel), 1.0f);
  EXPECT_FALSE(TakesInput(gamePanel));
  // 0.15 + 0.17 = 0.32 s, just past the end of the fade.
  Advance(0.17f);
  EXPECT_EQ(Alpha(gamePanel), 1);
  EXPECT_TRUE(TakesInput(gamePanel));
}

TEST_F(UiManagerTest, PanelGroupOffStopsInputAtOnceAndStaysActive) {
  UiManager::PanelGroupOff(*startPanel);
  // Input closes in the call itself, while alpha is still 1, so a panel on its way out cannot be
  // pressed.
  EXPECT_FALSE(TakesInput(startPanel));
  EXPECT_EQ(Alpha(startPanel), 1);
  Advance(0.32f);
  EXPECT_EQ(Alpha(startPanel), 0);
  // Hiding works through the group alone. The object stays active, and the next PanelGroupOn
  // brings it back.
  EXPECT_TRUE(startPanel->activeSelf());
  UiManager::PanelGroupOn(*startPanel);
  Advance(0.32f);
  EXPECT_EQ(Alpha(startPanel), 1);
  EXPECT_TRUE(TakesInput(startPanel));
}

TEST_F(UiManagerTest, AShownPanelIsLeftAlone) {
  // Compared with the count before the call, so tweens the scene already runs do not matter.
  const size_t tweens = engine.tweens().activeCount();
  UiManager::PanelGroupOn(*startPanel);
  EXPECT_EQ(engine.tweens().activeCount(), tweens);
  EXPECT_EQ(Alpha(startPanel), 1);
  EXPECT_TRUE(TakesInput(startPanel));
}

TEST_F(UiManagerTest, AHalfShownPanelFadesInFromTheStart) {
  UiManager::PanelGroupOn(*gamePanel);
  Advance(0.15f);
  UiManager::PanelGroupOn(*gamePanel);
  EXPECT_EQ(Alpha(gamePanel), 0);
  // This is 0.35 s after the first request but only 0.2 s after the second. If the first fade were
  // still in charge, alpha would already be 1.
  Advance(0.2f);
  EXPECT_LT(Alpha(gamePanel), 1.0f);  // a fresh 0.3 s, not the rest of the first
  Advance(0.12f);
  EXPECT_EQ(Alpha(gamePanel), 1);
}

TEST_F(UiManagerTest, AnInactivePanelIsActivatedAndFadedOut) {
  gamePanel->SetActive(false);
  // A visible alpha on an inactive panel is what makes PanelGroupOff activate it and run the fade.
  Group(gamePanel).alpha = 0.6f;
  UiManager::PanelGroupOff(*gamePanel);
  EXPECT_TRUE(gamePanel->activeSelf());
  Advance(0.32f);
  EXPECT_EQ(Alpha(gamePanel), 0);
  // A hidden inactive panel needs nothing.
  gamePanel->SetActive(false);
  // Alpha is 0 here from the fade that just ended, so the call leaves the panel inactive.
  UiManager::PanelGroupOff(*gamePanel);
  EXPECT_FALSE(gamePanel->activeSelf());
}

TEST_F(UiManagerTest, TheLastRequestWins) {
  // `between` is the time in seconds from the first request to the opposite one, and `shown` is
  // the state expected at the end.
  struct Case {
    const char* name;
    bool firstOn;
    float between;
    bool shown;
  };
  const Case cases[] = {
      {"on, then off mid-fade", true, 0.1f, false},
      {"off, then on mid-fade", false, 0.1f, true},
      {"on, then off in the same frame", true, 0, false},
      {"off, then on in the same frame", false, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& group = Group(gamePanel);
    // Each case starts opposite to its first request, so that request has a real fade to do. This
    // also clears what the previous case left: with firstOn true, alpha goes back to 0 and input
    // is closed.
    group.alpha = c.firstOn ? 0.0f : 1.0f;
    group.interactable = group.blocksRaycasts = !c.firstOn;
    auto request = [this](bool on) {
      on ? UiManager::PanelGroupOn(*gamePanel) : UiManager::PanelGroupOff(*gamePanel);
    };
    request(c.firstOn);
    Advance(c.between);
    request(!c.firstOn);
    // Long enough for a first fade that was not cancelled to finish too and overwrite the result
    // of the second.
    Advance(0.6f);  // well past the end of both fades
    EXPECT_EQ(Alpha(gamePanel), c.shown ? 1.0f : 0.0f);
    EXPECT_EQ(TakesInput(gamePanel), c.shown);
  }
}

TEST_F(UiManagerTest, ButtonsReactOnlyOnceTheFadeHasEnded) {
  int clicks = 0;
  GameObject& panel = PanelWithButton(clicks);
  UiManager::PanelGroupOn(panel);
  Tap(*panel.Find("Button"));  // two frames into the fade
  EXPECT_EQ(clicks, 0);
  // Together with the frames spent on the first tap this passes 0.3 s, so the group takes input
  // again.
  Advance(0.3f);
  Tap(*panel.Find("Button"));
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiManagerTest, FadesStandStillWhileTheGameIsPaused) {
  GameControl::GamePause("Tips");
  UiManager::PanelGroupOn(*gamePanel);
  // More than three times the fade's length, yet alpha must not move, because fades run on game
  // time.
  Advance(1.0f);
  EXPECT_EQ(Alpha(gamePanel), 0);
  GameControl::GameResume("Tips");
  Advance(0.32f);
  EXPECT_EQ(Alpha(gamePanel), 1);
}

TEST_F(UiManagerTest, APanelWithoutAGroupIsLeftAlone) {
  GameObject& bare = Rect(*startPanel, "Bare");
  // Inactive on purpose: PanelGroupOff activates a visible inactive panel, so the last check shows
  // that a missing group stops it before that.
  bare.SetActive(false);
  // The expected message is logged at debug level, so debug output has to be on before the calls.
  platform::Log::SetDebugEnabled(true);
  LogLines log;
  UiManager::PanelGroupOn(bare);
  UiManager::PanelGroupOff(bare);
  // One message for each of the two calls.
  EXPECT_EQ(log.Find(platform::LogLevel::Debug, "no CanvasGroup").size(), 2u);
  EXPECT_FALSE(bare.activeSelf());
}

TEST_F(UiManagerTest, ATipShowsItsTextAndEitherButtonJustClosesIt) {
  // The second round also shows that the first dialog left nothing behind, since the child count
  // must be 2 again.
  for (const char* name : {"ConfirmButton", "CloseButton"}) {
    SCOPED_TRACE(name);
    ui->ShowTips("还没有翻译的话", false);
    ASSERT_EQ(tipsRoot->childCount(), 2u);  // the dialog and its backdrop
    GameObject* dialog = tipsRoot->Find("Tips");
    EXPECT_EQ(dialog->Find("TipText")->GetComponent<platform::Text>()->text, "还没有翻译的话");
    EXPECT_TRUE(dialog->GetComponent<platform::Popup>()->isOpen());
    EXPECT_FALSE(GameControl::IsPause());
    Advance(0.3f);
    Tap(*dialog->Find(name));
    // The closed dialog and its backdrop are removed only after some time, not in the tap itself.
    Advance(0.4f);
    EXPECT_EQ(tipsRoot->childCount(), 0u);
  }
}

TEST_F(UiManagerTest, APausingTipResumesBeforeTheCallerRuns) {
  for (const char* name : {"ConfirmButton", "CloseButton"}) {
    SCOPED_TRACE(name);
    std::vector<std::string> calls;
    // Records the pause state at the moment of the call, so "running" proves that the game was
    // resumed first.
    auto callback = [&calls] { calls.push_back(GameControl::IsPause() ? "paused" : "running"); };
    ui->ShowTips("?", true, callback, callback);
    EXPECT_EQ(GameControl::PauseId, std::vector<std::string>{"Tips"});
    EXPECT_EQ(engine.clock().timeScale, 0);
    Advance(0.3f);  // the dialog opens on real time
    Tap(*tipsRoot->Find("Tips")->Find(name));
    // Both buttons were given the same callback, so a single entry also proves that it ran just
    // once.
    EXPECT_EQ(calls, std::vector<std::string>{"running"});
    EXPECT_EQ(engine.clock().timeScale, 1);
    // Lets the dialog go away, so that the next round's Find("Tips") meets the new one.
    Advance(0.4f);
  }
}

TEST_F(UiManagerTest, EachCallbackBelongsToItsButton) {
  std::vector<std::string> calls;
  ui->ShowTips(
      "?", false, [&] { calls.push_back("confirm"); }, [&] { calls.push_back("close"); });
  ui->ShowTips("?", false, [&] { calls.push_back("confirm 2"); });
  ASSERT_EQ(Dialogs().size(), 2u);  // stacked
  Advance(0.3f);
  // Dialogs are listed oldest first, so index 1 is the one opened last.
  GameObject* lower = Dialogs()[0];
  GameObject* upper = Dialogs()[1];
  Tap(*upper->Find("CloseButton"));  // no close callback given
  Advance(0.4f);
  Tap(*lower->Find("CloseButton"));
  // The upper dialog's close button added nothing, and neither confirm callback ran.
  EXPECT_EQ(calls, std::vector<std::string>{"close"});
}

TEST_F(UiManagerTest, TwoHoldsOfABlockNeedTwoReleases) {
  // Holds are counted per name: two holds, one release leaves one, and the second release lifts
  // the block.
  ui->SetStopTouchTrue("CatRoom");
  ui->SetStopTouchTrue("CatRoom");
  EXPECT_TRUE(stopTouchPanel->activeSelf());
  ui->SetStopTouchFalse("CatRoom");
  EXPECT_TRUE(stopTouchPanel->activeSelf());
  ui->SetStopTouchFalse("Other");  // not held: no change
  EXPECT_TRUE(stopTouchPanel->activeSelf());
  ui->SetStopTouchFalse("CatRoom");
  EXPECT_FALSE(stopTouchPanel->activeSelf());
  // A release with no hold left changes nothing.
  ui->SetStopTouchFalse("CatRoom");
  EXPECT_FALSE(stopTouchPanel->activeSelf());
}

TEST_F(UiManagerTest, TheBlockerSwallowsTouches) {
  int clicks = 0;
  GameObject& panel = PanelWithButton(clicks);
  auto& group = Group(&panel);
  // Shown directly, without a fade, so that only the blocker can stop the tap.
  group.alpha = 1;
  group.interactable = group.blocksRaycasts = true;
  // Puts the blocker after its siblings, so the panel just added does not lie above it.
  stopTouchPanel->SetAsLastSibling();
  ui->SetStopTouchTrue("CatRoom");
  Tap(*panel.Find("Button"));
  EXPECT_EQ(clicks, 0);
  ui->SetStopTouchFalse("CatRoom");
  Tap(*panel.Find("Button"));
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiManagerTest, ADelayedReleaseWaitsInGameTime) {
  ui->SetStopTouchTrue("CatRoom");
  ui->SetStopTouchFalseDelay("CatRoom", 0.5f);
  // 0.4 s is short of the 0.5 s delay; the next step makes it 0.55 s.
  Advance(0.4f);
  EXPECT_TRUE(stopTouchPanel->activeSelf());
  Advance(0.15f);
  EXPECT_FALSE(stopTouchPanel->activeSelf());

  ui->SetStopTouchTrue("CatRoom");
  GameControl::GamePause("ads");
  ui->SetStopTouchFalseDelay("CatRoom", 0.5f);
  // Four times the delay passes while paused and none of it counts: after the resume the block
  // still holds at 0.4 s and is gone at 0.55 s.
  Advance(2.0f);
  EXPECT_TRUE(stopTouchPanel->activeSelf());
  GameControl::GameResume("ads");
  Advance(0.4f);
  EXPECT_TRUE(stopTouchPanel->activeSelf());
  Advance(0.15f);
  EXPECT_FALSE(stopTouchPanel->activeSelf());
}

}  // namespace
}  // namespace velloran::testing
