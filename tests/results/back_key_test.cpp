// The back key goes back one step on every screen of the real main scene: a popup closes as its
// close button would (one without ignores the key), a level opens the pause menu, the other
// screens go where their back button goes, and only the main screen asks to quit.
#include <functional>
#include <string>

#include "item_world.h"
#include "platform/input/input.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/popup.h"

namespace velloran::testing {
namespace {

using platform::GameObject;

// Sends the key through the real input queue and reads the outcome from panels, popups and
// cameras, so the whole route from event to screen is covered.
class BackKeyTest : public ItemWorld {
 protected:
  // Queueing alone changes nothing: the frame handles the event, and the time after it lets the
  // screen settle before a test looks.
  void PressBack() {
    platform::InputEvent e;
    e.kind = platform::InputEvent::Kind::BackKey;
    player.engine().GetSubsystem<platform::Input>()->Queue(e);
    player.engine().Frame();
    Advance(0.6f);  // fades and popup animations
  }
  /// The panel the player sees: faded in and taking input.
  bool Shown(const platform::Ref<GameObject>& panel) {
    // The panel must carry a CanvasGroup, since the result is used unchecked. Both conditions
    // count, because a fully visible panel may still refuse input.
    auto* group = panel->GetComponent<platform::CanvasGroup>();
    return group->alpha > 0.99f && group->blocksRaycasts;
  }
  platform::Popup* Top() { return platform::Popup::Topmost(scene()); }
  std::string TopName() {
    platform::Popup* top = Top();
    return top ? top->gameObject().name : "(none)";
  }
};

TEST_F(BackKeyTest, GoesBackOneStepOnEveryScreen) {
  // `arrive` leads from the main screen to the screen under test; `expectAfter` runs once the key
  // has been handled and may also clean up.
  struct Case {
    const char* name;
    std::function<void()> arrive;
    std::function<void()> expectAfter;
  };
  auto& c = control();
  // The cases share one world and run in order, so each has to end where the loop can bring the
  // game back to the main screen.
  const Case cases[] = {
      {"grid -> main", [&] { c.OpenChooseLevelPanel(); },
       [&] { EXPECT_TRUE(Shown(ui().StartPanel)); }},
      {"cat room -> main",
       [&] {
         c.OpenCatRoomPanel();
         // Closes the tip a first visit to the cat room opens, so the key reaches the room itself.
         player.CloseDialogs();
       },
       [&] {
         EXPECT_TRUE(Shown(ui().StartPanel));
         // The start panel alone would not prove that the room's own view was left.
         EXPECT_FALSE(c.catRoomCamera->activeSelf());
       }},
      {"shop -> main", [&] { c.OpenShopPanel(); }, [&] { EXPECT_TRUE(Shown(ui().StartPanel)); }},
      {"shop from the cat room -> cat room",
       [&] {
         c.OpenCatRoomPanel();
         // The room settles first, so the shop is really entered from it and the key has to lead
         // back there instead of to the main screen.
         Advance(0.5f);
         c.OpenCatRoomShopPanel();
       },
       [&] {
         EXPECT_TRUE(Shown(ui().CatRoomPanel));
         c.CloseCatRoomPanel();
       }},
      {"encyclopedia -> main", [&] { c.OpenItemInfoPanel(); },
       [&] { EXPECT_TRUE(Shown(ui().StartPanel)); }},
      {"leaderboard -> main", [&] { c.OnRankButtonClick(); },
       [&] { EXPECT_TRUE(Shown(ui().StartPanel)); }},
      {"level -> pause menu",
       [&] {
         std::string why;
         ASSERT_TRUE(player.StartLevel(1, &why)) << why;
       },
       [&] {
         EXPECT_EQ(TopName(), "MenuPopup");
         EXPECT_TRUE(GameControl::IsPause());
         // A second press closes the pause menu again, so the loop leaves a running level and not
         // a paused one.
         PressBack();
       }},
      {"pause menu -> level",
       [&] {
         std::string why;
         ASSERT_TRUE(player.StartLevel(1, &why)) << why;
         c.GameMenuOpen();
       },
       [&] {
         EXPECT_EQ(Top(), nullptr);
         EXPECT_FALSE(GameControl::IsPause());
         EXPECT_TRUE(c.isGaming);
         EXPECT_TRUE(Shown(ui().GamePanel));
       }},
      {"goal popup -> level",
       [&] {
         std::string why;
         ASSERT_TRUE(player.StartLevel(1, &why)) << why;
         c.ShowLevelTarget();
       },
       [&] {
         EXPECT_EQ(Top(), nullptr);
         EXPECT_FALSE(GameControl::IsPause());
       }},
      {"fail popup: ignored",
       [&] {
         BeginPlay(3);
         c.GameFail();
       },
       [&] {
         EXPECT_EQ(TopName(), "FailPopup");
         // This popup stays open after the key, so the case clears it and goes home itself; the
         // loop goes home just for a level still in play.
         ClearResults();
         c.BackToMain();
       }},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    cs.arrive();
    Advance(0.6f);
    PressBack();
    cs.expectAfter();
    EXPECT_TRUE(Dialogs().empty()) << "no quit prompt away from the main screen";
    // Cases that end inside a level are still in play and would start the next case from there.
    if (c.isGaming) c.BackToMain();
    Advance(0.6f);
  }
  {
    SCOPED_TRACE("main: asks to quit, and the key declines too");
    ASSERT_TRUE(Shown(ui().StartPanel));
    PressBack();
    ASSERT_EQ(Dialogs().size(), 1u);
    // The first press opens the quit prompt, the second closes it without a quit request, and the
    // third opens it anew.
    PressBack();
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_FALSE(player.engine().quitRequested());
    PressBack();
    EXPECT_EQ(Dialogs().size(), 1u) << "re-armed";
  }
}

}  // namespace
}  // namespace velloran::testing
