// The item set: holders, kinds, growing in, release, and the first-time prompts.
#include <glm/gtx/norm.hpp>

#include "item_world.h"
#include "items/bomb.h"
#include "items/fire.h"
#include "items/star.h"
#include "platform/physics/sphere_collider.h"
#include "platform/prefs/prefs_store.h"
#include "platform/tween/tween.h"
#include "platform/ui/text.h"

namespace velloran::testing {
namespace {

using platform::GameObject;
using platform::Rigidbody;

// Checks how an item set turns a level built in code into play: bodies move into numbered holders,
// the holders grow from nothing, physics is let go, and a first-time dialog may follow. Tests that
// need a level call BeginPlay, build it with NewLevel, Box and CatAt, then use Attach to see the
// moment of discovery or Release to run frames until hasReady. The order matters, because
// discovery acts on what the level holds at that moment. Counters, pause ids and saved preferences
// outlive one level within a test, so a second round shows what is remembered.
class ItemRootTest : public ItemWorld {};

// The name is the body's number and its mass, printed with the fewest digits that still identify
// the float. 0.1f is really about 0.100000001, so printing all its digits would break the name,
// while 2.0f loses its decimal part.
TEST_F(ItemRootTest, HolderNamesNumberTheBodiesAndPrintTheMassShortest) {
  EXPECT_EQ(GameItemRoot::HolderName(1, 2.0f), "1 (2)");
  EXPECT_EQ(GameItemRoot::HolderName(3, 1.5f), "3 (1.5)");
  EXPECT_EQ(GameItemRoot::HolderName(12, 0.1f), "12 (0.1)");
  EXPECT_EQ(GameItemRoot::HolderName(2, 0.6f), "2 (0.6)");
}

TEST_F(ItemRootTest, DiscoveryGivesEachBodyButTheCatsAHolder) {
  BeginPlay();
  GameObject& root = NewLevel();
  GameObject& crate = Box(root, "Crate", {-1.5f, 0.5f, 0}, glm::vec3(1), 2);
  // The turn lets two results be told apart later: the holder must have no rotation, while the
  // crate under it must keep these 30 degrees.
  crate.transform().SetEulerAngles({0, 30, 0});
  crate.SetLayer(3);
  // A body whose colliders sit off its origin: the holder goes to the centre of mass.
  GameObject& lamp = scene().CreateGameObject("Lamp", &root);
  lamp.transform().SetPosition({1.5f, 0, 0});
  lamp.AddComponent<Rigidbody>().SetMass(1.5f);
  GameObject& shade = scene().CreateGameObject("Shade", &lamp);
  shade.transform().SetLocalPosition({0, 0.8f, 0});
  auto& shadeBall = shade.AddComponent<platform::SphereCollider>();
  shadeBall.SetRadius(0.3f);
  GameObject& cat = CatAt(root, {-1.5f, 1.0f, 0});
  Box(root, "Bomb", {0, 0.3f, 1.5f}, glm::vec3(0.6f), 1, "Bomb");
  Box(root, "Brazier", {0, 0.3f, -1.5f}, glm::vec3(0.6f), 3, "Fire");
  Box(root, "Star", {1.5f, 0.3f, 1.5f}, glm::vec3(0.6f), 0.5f, "Star");
  GameObject& spare = Box(root, "Spare", {3, 0.5f, 0});
  spare.SetActive(false);

  // The centres are read before Attach because discovery removes the authored bodies at once,
  // leaving nothing to ask afterwards.
  const glm::vec3 crateCentre = crate.GetComponent<Rigidbody>()->worldCenterOfMass();
  const glm::vec3 lampCentre = lamp.GetComponent<Rigidbody>()->worldCenterOfMass();
  const glm::quat crateTurn = crate.transform().rotation();
  GameItemRoot& set = Attach(root);

  EXPECT_EQ(GameItemRoot::Instance.get(), &set);
  struct Expected {
    const char* holder;
    GameObject* item;
    glm::vec3 centre;
  };
  for (const Expected& e :
       {Expected{"1 (2)", &crate, crateCentre}, Expected{"2 (1.5)", &lamp, lampCentre}}) {
    SCOPED_TRACE(e.holder);
    GameObject* holder = Holder(*e.item);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->name, e.holder);
    EXPECT_EQ(holder->parent(), &root);
    EXPECT_EQ(holder->GetChild(0), e.item) << "the authored item is the holder's first child";
    EXPECT_LT(glm::distance(holder->transform().position(), e.centre), 1e-5f);
    // An exact comparison works here because the holder is created unturned rather than turned
    // back by arithmetic. The item's own rotation stays on the item.
    EXPECT_EQ(holder->transform().rotation(), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(e.item->GetComponent<Rigidbody>(), nullptr) << "the authored body is gone at once";
    auto* body = holder->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isKinematic());
    for (auto* collider : e.item->GetComponentsInChildren<platform::Collider>())
      EXPECT_EQ(collider->attachedRigidbody(), body) << "colliders now belong to the holder";
    EXPECT_EQ(holder->transform().localScale(), glm::vec3(0)) << "shrunk until it grows in";
  }
  EXPECT_EQ(Holder(crate)->layer(), 3) << "layer copied";
  EXPECT_EQ(Holder(crate)->GetComponent<Rigidbody>()->mass(), 2);
  EXPECT_EQ(cat.parent(), &root) << "the cat gets no holder";
  EXPECT_TRUE(cat.GetComponent<Rigidbody>()->isKinematic());
  EXPECT_EQ(spare.parent(), &root) << "an inactive body is left as authored";
  EXPECT_NE(spare.GetComponent<Rigidbody>(), nullptr);

  // The kind table: the behaviour and whether the item counts.
  struct Kind {
    const char* item;
    const char* holder;
    const char* tag;
    bool tappable;
    bool counted;
  };
  // Numbers follow the order of the bodies found. The crate and lamp take 1 and 2, the cat is
  // passed over without using a number, and the bomb, brazier and star become 3, 4 and 5. Being
  // tappable and being counted are separate: a bomb has a GameItem but does not add to the total,
  // and a fire has none.
  for (const Kind& k :
       {Kind{"Crate", "1 (2)", "Untagged", true, true}, Kind{"Bomb", "3 (1)", "Bomb", true, false},
        Kind{"Brazier", "4 (3)", "Fire", false, false},
        Kind{"Star", "5 (0.5)", "Star", true, true}}) {
    SCOPED_TRACE(k.item);
    GameObject* holder = Holder(*root.Find(std::string(k.holder) + "/" + k.item));
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->name, k.holder);
    EXPECT_EQ(holder->tag, k.tag);
    auto* item = holder->GetComponent<GameItem>();
    EXPECT_EQ(item != nullptr, k.tappable);
    if (item) {
      EXPECT_EQ(item->hasAddGameItemCount, k.counted);
    }
  }
  EXPECT_NE(Holder(*root.Find("3 (1)/Bomb"))->GetComponent<Bomb>(), nullptr);
  EXPECT_NE(Holder(*root.Find("4 (3)/Brazier"))->GetComponent<Fire>(), nullptr);
  EXPECT_NE(Holder(*root.Find("5 (0.5)/Star"))->GetComponent<Star>(), nullptr);

  ASSERT_EQ(set.gameItems.size(), 3u) << "crate, lamp and star; not the bomb or the fire";
  EXPECT_EQ(control().gameItemCount, 3);
  EXPECT_FALSE(set.hasReady);

  // Grown in, the items keep their authored pose.
  Advance(1.1f);
  EXPECT_TRUE(set.hasReady);
  // The pose can be compared only after the growth. Under a holder of zero scale the crate's world
  // position collapses onto the holder, whatever its local offset.
  EXPECT_LT(glm::distance(crate.transform().position(), glm::vec3(-1.5f, 0.5f, 0)), 0.01f);
  // Multiplying by the inverse leaves only the difference between the two turns. The limit of 0.01
  // radians, about 0.6 degrees, leaves room for settling once physics is on.
  EXPECT_LT(glm::length(glm::eulerAngles(crate.transform().rotation() * glm::inverse(crateTurn))),
            0.01f);
}

TEST_F(ItemRootTest, EverythingGrowsInOverOneSecondOfGameTimeThenThePhysicsIsReleased) {
  BeginPlay();
  GameObject& root = NewLevel();
  GameObject& floating = Box(root, "Floating", {0, 2, 0});
  floating.GetComponent<Rigidbody>()->SetIsKinematic(true);  // authored kinematic: falls too
  GameObject& second = Box(root, "Second", {2, 0.5f, 0});
  GameObject& bomb = Box(root, "Bomb", {-2, 0.5f, 0}, glm::vec3(1), 1, "Bomb");
  GameObject& cat = CatAt(root, {2, 1, 0});
  GameItemRoot& set = Attach(root);
  GameObject* holders[] = {Holder(floating), Holder(second), Holder(bomb)};

  // The scale is still exactly zero at 0.45 s and above 0.3 at 0.75 s, so the growth is not spread
  // evenly over the second. Bodies must stay kinematic all that time, or physics would act on
  // half-grown items.
  Advance(0.45f);
  for (GameObject* h : holders) EXPECT_EQ(h->transform().localScale(), glm::vec3(0)) << h->name;
  Advance(0.3f);
  for (GameObject* h : holders) {
    EXPECT_GT(h->transform().localScale().x, 0.3f) << h->name;
    EXPECT_TRUE(h->GetComponent<Rigidbody>()->isKinematic());
  }
  EXPECT_FALSE(set.hasReady);

  // The game is paused: nothing grows.
  GameControl::GamePause("Tips");
  // The scale is sampled after the pause begins, so the exact comparison a second later catches
  // even one tick of growth. Resume has to name the same pause id.
  const glm::vec3 pausedScale = holders[0]->transform().localScale();
  Advance(1);
  EXPECT_EQ(holders[0]->transform().localScale(), pausedScale);
  EXPECT_FALSE(set.hasReady);
  GameControl::GameResume("Tips");

  // Game time now adds up to 0.45 + 0.3 + 0.3 = 1.05 s, just past the release, although 2.05 s
  // have been played. Counting the paused second would have released the level earlier.
  Advance(0.3f);
  EXPECT_TRUE(set.hasReady);
  for (GameObject* h : holders) {
    EXPECT_EQ(h->transform().localScale(), glm::vec3(1)) << h->name;
    EXPECT_FALSE(h->GetComponent<Rigidbody>()->isKinematic()) << h->name;
  }
  EXPECT_FALSE(cat.GetComponent<Rigidbody>()->isKinematic());
  EXPECT_GT(control().gameStartTime, 0) << "the level timer starts at release";
  // The total is 2 and not 3 because the bomb is left out of the count.
  EXPECT_EQ(ui().ClickItemCountText->text, "0/2");
  // The box starts with its centre at 2 and would rest at 0.5 on the ground, so a height below 1
  // shows that it is falling or has landed.
  Advance(1);
  EXPECT_LT(floating.transform().position().y, 1.0f) << "the authored kinematic item fell";
}

TEST_F(ItemRootTest, ALevelWithoutCountedItemsIsStillReleased) {
  BeginPlay();
  {
    SCOPED_TRACE("only the cat: at once");
    GameObject& root = NewLevel("CatOnly");
    CatAt(root, {0, 0, 0});
    GameItemRoot& set = Attach(root);
    // With no holder to grow there is nothing to wait for, so the release happens inside Attach,
    // before any frame runs.
    EXPECT_TRUE(set.hasReady);
    EXPECT_EQ(control().gameItemCount, 0);
  }
  {
    SCOPED_TRACE("a bomb and a fire: once they have grown");
    GameObject& root = NewLevel("Hazards");
    GameObject& bomb = Box(root, "Bomb", {-1, 0.5f, 0}, glm::vec3(1), 1, "Bomb");
    Box(root, "Brazier", {1, 0.5f, 0}, glm::vec3(1), 1, "Fire");
    CatAt(root, {0, 0, 0});
    GameItemRoot& set = Attach(root);
    EXPECT_FALSE(set.hasReady) << "not while the hazards are shrunk to nothing";
    // The release must wait for all growing holders, not just the counted ones. Otherwise a level
    // with only hazards would be let go while they have no size.
    Advance(1.1f);
    EXPECT_TRUE(set.hasReady);
    EXPECT_FALSE(Holder(bomb)->GetComponent<Rigidbody>()->isKinematic());
  }
}

TEST_F(ItemRootTest, TheFirstPlayOfAGuideLevelOffersTheNewItemOnceAndTheTimerWaits) {
  BeginPlay(0);  // level 1 introduces entry 0
  GameObject& root = NewLevel();
  Box(root, "Crate", {0, 0.5f, 0});
  CatAt(root, {0, 1, 0});
  Release(root);
  ASSERT_EQ(Dialogs().size(), 1u);
  EXPECT_EQ(Dialogs()[0]->Find("TipText")->GetComponent<platform::Text>()->text,
            GameControl::GetTranslation("发现新物品，是否查看？"));
  EXPECT_EQ(player.engine().prefs().GetString("ItemInfo"), "[0]") << "seen as soon as offered";
  EXPECT_FALSE(GameControl::IsPause()) << "the prompt does not pause the level";
  EXPECT_EQ(control().gameStartTime, 0) << "the timer waits for the answer";
  // Closing the dialog stands for declining. The timer starts through that answer, so a dialog
  // that went away without reporting back would leave gameStartTime at zero.
  player.CloseDialogs();
  EXPECT_GT(control().gameStartTime, 0) << "declining starts the timer";

  // Played again: no prompt, the timer starts at release.
  BeginPlay(0);
  GameObject& again = NewLevel();
  Box(again, "Crate", {0, 0.5f, 0});
  CatAt(again, {0, 1, 0});
  Release(again);
  EXPECT_TRUE(Dialogs().empty());
  EXPECT_GT(control().gameStartTime, 0);
  // A single 0 shows that the replay did not add the level's entry a second time.
  EXPECT_EQ(ItemInfo::guideIndex, std::vector<int>{0});
}

TEST_F(ItemRootTest, TheChallengeExplainsTheClearingRuleOnceAndNeverOffersNewItems) {
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    BeginPlay(0);
    // This must follow BeginPlay, which clears the challenge flag. The level index 0 is one that
    // offers a new item in normal play, so the missing ItemInfo key proves that the challenge
    // skips the offer.
    control().isRandomMood = true;
    GameObject& root = NewLevel();
    Box(root, "Crate", {0, 0.5f, 0});
    CatAt(root, {0, 1, 0});
    Release(root);
    const auto dialogs = Dialogs();
    if (run == 0) {
      ASSERT_EQ(dialogs.size(), 1u);
      EXPECT_EQ(dialogs[0]->Find("TipText")->GetComponent<platform::Text>()->text,
                GameControl::GetTranslation("需要清除所有物体才能通关"));
    } else {
      EXPECT_TRUE(dialogs.empty());
    }
    // Both runs see 1: the first run stores the flag, and the second finds it and shows no dialog.
    EXPECT_EQ(player.engine().prefs().GetInt("RandomMoodGuide"), 1);
    EXPECT_FALSE(player.engine().prefs().HasKey("ItemInfo"));
    EXPECT_EQ(control().gameStartTime, 0) << "no level timer in the challenge";
    player.CloseDialogs();
  }
}

}  // namespace
}  // namespace velloran::testing
