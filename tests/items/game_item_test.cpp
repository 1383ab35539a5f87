// Tapping items: every guard, and what an accepted tap does.
#include <functional>

#include "item_world.h"
#include "items/bomb.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace velloran::testing {
namespace {

using platform::GameObject;
using platform::Rigidbody;

// Puts a small pile into play and checks which taps an item accepts and what follows from one. The
// order is BeginPlay, Pile, Release: the tests look up the numbered holders, such as "2 (2)" for
// Middle, once Release has returned the item set. An accepted tap marks the item, publishes it as
// clickItem, raises onClickGameItem, updates the click count and the set's list, strips the
// colliders and spawns effects before the holder shrinks away. A refused tap must leave all of
// that untouched.
class GameItemTest : public ItemWorld {
 protected:
  /// Three crates side by side on the grass, and the cat on a fourth.
  GameObject& Pile() {
    GameObject& root = NewLevel();
    Box(root, "Left", {-1.6f, 0.5f, 0});
    Box(root, "Middle", {0, 0.5f, 0});
    Box(root, "Right", {1.6f, 0.5f, -1.5f});
    // Built with the "Bomb" mark, so it is left out of the total: the set lists 3 items for these
    // four boxes.
    Box(root, "Bomb", {1.6f, 0.4f, 1.2f}, glm::vec3(0.8f), 1, "Bomb");
    CatAt(root, {0, 1, 0});
    return root;
  }
  // Counts direct children with exactly this name. Effects of earlier actions may still be there,
  // so callers compare with a count taken before the tap.
  int EffectsNamed(const std::string& name) {
    int n = 0;
    for (GameObject* child : control().itemPosition->children()) n += child->name == name;
    return n;
  }
};

TEST_F(GameItemTest, EveryGuardStopsTheTap) {
  // Each guard is tripped alone on a fresh level, so a refusal can only come from that one.
  struct Guard {
    const char* name;
    std::function<void(GameItemTest&)> set;
  };
  const Guard guards[] = {
      {"item set not ready", [](GameItemTest&) { GameItemRoot::Instance->hasReady = false; }},
      {"not in play", [](GameItemTest& t) { t.control().isGaming = false; }},
      {"taps stopped", [](GameItemTest& t) { t.control().stopGameItemTouch = true; }},
      {"already tapped",
       [](GameItemTest& t) {
         GameObject* middle = t.scene().Find("ItemPosition/TestLevel/2 (2)");
         middle->GetComponent<GameItem>()->hasClick = true;
       }},
      {"paused", [](GameItemTest&) { GameControl::GamePause("Star"); }},
  };
  for (const Guard& guard : guards) {
    SCOPED_TRACE(guard.name);
    BeginPlay();
    GameObject& root = Pile();
    GameItemRoot& set = Release(root);
    GameObject* holder = root.Find("2 (2)");
    ASSERT_NE(holder, nullptr);
    // Applied after Release, because it changes the item set and the holder that must exist by
    // then.
    guard.set(*this);
    std::string why;
    EXPECT_FALSE(player.TapItem("Middle", &why));
    // The body is still on the holder, so the refused tap did not begin to take the item apart.
    EXPECT_NE(holder->GetComponent<Rigidbody>(), nullptr);
    EXPECT_EQ(control().clickItemCount, 0);
    EXPECT_EQ(set.gameItems.size(), 3u);
    EXPECT_FALSE(set.clickItem);
    // Drops the pause that one of the guards registers, so it can't carry over into another round.
    GameControl::PauseId.clear();
  }
}

TEST_F(GameItemTest, APauseLeavesTheItemTappableAfterwards) {
  BeginPlay();
  GameObject& root = Pile();
  Release(root);
  GameControl::GamePause("Star");
  EXPECT_FALSE(player.TapItem("Middle"));
  // A tap refused by the pause must not mark the item, or the check for an item already tapped
  // would block it after the resume.
  EXPECT_FALSE(root.Find("2 (2)")->GetComponent<GameItem>()->hasClick);
  GameControl::GameResume("Star");
  EXPECT_TRUE(player.TapItem("Middle"));
}

TEST_F(GameItemTest, ATapThroughTheInterfaceIsIgnoredAndLogged) {
  BeginPlay();
  GameObject& root = Pile();
  Release(root);
  // Switched on before the capture starts, so the handler's message can be found in it.
  platform::Log::SetDebugEnabled(true);
  LogLines log;
  // A press over the menu button; the handler asks the interface itself, whatever reached it.
  GameObject* menu = ui().GamePanel->Find("MenuButton");
  ASSERT_NE(menu, nullptr);
  const glm::vec2 p = menu->GetComponent<platform::RectTransform>()->ScreenCenter();
  auto* input = player.engine().GetSubsystem<platform::Input>();
  platform::InputEvent press;
  press.kind = platform::InputEvent::Kind::PointerDown;
  // Flips the vertical axis, as the queued position is measured from the opposite edge to
  // ScreenCenter: on a screen 600 high, a centre at 580 is sent as 20.
  press.position = {p.x, static_cast<float>(input->screenHeight()) - p.y};
  input->Queue(press);
  // One frame takes in the queued press, so the pointer is over the button when the handler asks.
  player.engine().Frame();
  GameItem* middle = root.Find("2 (2)")->GetComponent<GameItem>();
  middle->OnPointerDown();
  EXPECT_TRUE(log.Has("点击到UI"));
  EXPECT_FALSE(middle->hasClick);
  EXPECT_EQ(control().clickItemCount, 0);
}

TEST_F(GameItemTest, AnAcceptedTapRemovesAndCountsTheItemWithItsEffects) {
  BeginPlay();
  GameObject& root = Pile();
  GameItemRoot& set = Release(root);
  GameObject* holder = root.Find("2 (2)");
  GameItem* item = holder->GetComponent<GameItem>();
  // Turns false once the object is destroyed. The raw holder pointer would dangle by then and
  // could not be tested.
  const platform::Ref<GameObject> tapped(holder);
  int raised = 0;
  set.onClickGameItem.AddListener([&] {
    ++raised;
    // Listeners read clickItem to learn which item was tapped, so it has to be set before the
    // event is raised.
    EXPECT_EQ(set.clickItem.get(), holder) << "set before the event";
  });
  const int destroyEffects = EffectsNamed("ItemDestroyEffect");
  const int clickEffects = EffectsNamed("ItemClickEffect");

  ASSERT_TRUE(player.TapItem("Middle"));
  EXPECT_EQ(raised, 1);
  EXPECT_TRUE(item->hasClick);
  EXPECT_EQ(control().clickItemCount, 1) << "counted in the frame of the tap";
  // The second number is the total at the start, not what is left: it stays 3 while gameItems
  // drops to 2.
  EXPECT_EQ(ui().ClickItemCountText->text, "1/3");
  EXPECT_EQ(set.gameItems.size(), 2u);
  EXPECT_TRUE(holder->GetComponentsInChildren<platform::Collider>(true).empty());
  EXPECT_EQ(EffectsNamed("ItemDestroyEffect"), destroyEffects + 1);
  EXPECT_EQ(EffectsNamed("ItemClickEffect"), clickEffects + 1);
  // A second tap while it shrinks does nothing (it has no colliders left to hit either way).
  item->OnPointerDown();
  EXPECT_EQ(raised, 1);
  // The shrink runs on unscaled time: a pause does not hold it.
  GameControl::GamePause("ads");
  // Long enough for the whole shrink, although game time stands still.
  Advance(0.3f);
  EXPECT_FALSE(tapped) << "the holder is gone after its shrink";
  GameControl::GameResume("ads");
}

TEST_F(GameItemTest, BombsCountOnlyWhenABlastTakesThem) {
  BeginPlay();
  GameObject& root = Pile();
  GameItemRoot& set = Release(root);
  // The tap itself is accepted, yet neither the count nor the list of 3 changes.
  ASSERT_TRUE(player.TapItem("Bomb"));
  EXPECT_EQ(control().clickItemCount, 0) << "a tapped bomb is not part of the total";
  EXPECT_EQ(set.gameItems.size(), 3u);

  // A blast counts whatever it takes, and plays no click.
  GameObject* left = root.Find("1 (2)");
  // Called directly in place of a real blast, so the count goes up without a tap.
  left->GetComponent<GameItem>()->DoStarEffect();
  EXPECT_EQ(control().clickItemCount, 1);
  EXPECT_EQ(set.gameItems.size(), 2u);
  EXPECT_EQ(ui().ClickItemCountText->text, "1/3");
}

TEST_F(GameItemTest, ResetDataMakesAnItemTappableAgainAndStopsIt) {
  BeginPlay();
  GameObject& root = Pile();
  Release(root);
  GameObject* holder = root.Find("3 (2)");
  auto* item = holder->GetComponent<GameItem>();
  auto* body = holder->GetComponent<Rigidbody>();
  // Both values are dirtied by hand, so that the checks see what ResetData does and not a fresh
  // item.
  item->hasClick = true;
  body->SetVelocity({0, 3, 0});
  item->ResetData();
  EXPECT_FALSE(item->hasClick);
  EXPECT_EQ(body->velocity(), glm::vec3(0));
}

}  // namespace
}  // namespace velloran::testing
