// The special items on real physics: bombs, fire and ice, movers, clocks, question cubes, stars
// and nesting dolls, played through real taps.
#include <glm/gtc/quaternion.hpp>

#include "item_world.h"
#include "items/bomb.h"
#include "items/cat_move_item.h"
#include "items/clock.h"
#include "items/fire.h"
#include "items/matryoshka.h"
#include "items/star.h"
#include "platform/physics/collider.h"
#include "ui/audio_manager.h"

namespace velloran::testing {
namespace {

using levelcheck::Outcome;
using platform::GameObject;
using platform::Rigidbody;

// Plays small levels with the special items and checks what a tap, a touch or a landing does to
// the rest of the level. Releasing the level puts each authored item under a holder that carries
// its body and its item component, so the tests look holders up by the name of their first child.
// Results are read from the shared GameControl (tap count, pause, touch lock), from effects under
// the item anchor, from sounds under the audio manager and from the outcome. Each test calls
// BeginPlay, builds the level, releases it and only then acts.
class SpecialItemsTest : public ItemWorld {
 protected:
  /// The shipped prefab `path` as the item `name` of the level, at `position`.
  GameObject& Item(GameObject& root, const std::string& path, const std::string& name,
                   glm::vec3 position) {
    auto prefab = player.engine().assets().Load(path);
    GameObject* item = prefab ? scene().Instantiate(*prefab, &root) : nullptr;
    EXPECT_NE(item, nullptr) << path;
    item->name = name;
    item->transform().SetPosition(position);
    return *item;
  }
  /// A still shelf (static collider) whose top is at `top`.
  void Shelf(GameObject& root, glm::vec3 centre, float top, float width = 0.5f) {
    GameObject& shelf = scene().CreateGameObject("Shelf", &root);
    // The box is 0.2 thick, so its centre goes 0.1 below the wanted top: a top of 1 puts it at
    // 0.9. The height in centre is ignored. Without a Rigidbody it does not move.
    shelf.transform().SetPosition({centre.x, top - 0.1f, centre.z});
    shelf.AddComponent<platform::BoxCollider>().SetSize({width, 0.2f, width});
  }
  /// The holder of the authored item `name`, or null once it is gone.
  GameObject* HolderOf(const std::string& name) {
    GameObject* root = player.level();
    if (!root) return nullptr;
    for (GameObject* holder : root->children()) {
      // A removed item stays in the tree until its queued destruction is carried out; skipping it
      // here makes it count as gone at once. Holders without children are skipped because the next
      // line needs a first child.
      if (holder->destroyQueued() || holder->childCount() == 0) continue;
      if (holder->GetChild(0)->name == name) return holder;
    }
    return nullptr;
  }
  // Looks on the holder, not on the authored object below it, and gives null both when the item is
  // gone and when it is of another kind.
  template <typename T>
  T* KindOf(const std::string& name) {
    GameObject* holder = HolderOf(name);
    return holder ? holder->GetComponent<T>() : nullptr;
  }
  int Effects(const std::string& name) {
    int n = 0;
    // Effects are direct children of the item anchor, beside the level and not inside it, so they
    // outlast the item that made them.
    for (GameObject* child : control().itemPosition->children())
      n += child->name == name && !child->destroyQueued();
    return n;
  }
  /// One-shot sounds playing now, by clip name.
  int Sounds(const std::string& clipName) {
    // Without an audio manager the result is -1, which fails a check for no sound as well as a
    // check for one.
    return AudioManager::Instance ? ChildrenNamed(AudioManager::Instance->gameObject(), clipName)
                                  : -1;
  }
  static int ChildrenNamed(const GameObject& parent, const std::string& name) {
    int n = 0;
    for (GameObject* child : parent.children()) n += child->name == name && !child->destroyQueued();
    return n;
  }
};

// --- Bombs. ---

TEST_F(SpecialItemsTest, ATappedBombThrowsWhatIsWithinItsReachAndNothingBeyond) {
  BeginPlay();
  GameObject& root = NewLevel();
  // The shelf keeps the bomb off the ground, where it would roll away before the tap.
  Shelf(root, {0, 0, 0}, 1);
  Item(root, "Prefabs/Items/Bomb", "Bomb", {0, 1.4f, 0});
  // Nearest faces 3.5 and 5 away from the bomb's centre.
  Box(root, "Near", {0, 0.5f, 4});
  Box(root, "Far", {0, 0.5f, -5.5f});
  Release(root);
  // Lets the boxes settle before their positions are noted, so that only the blast can account for
  // later movement.
  Advance(0.3f);
  const glm::vec3 nearBefore = HolderOf("Near")->transform().position();
  const glm::vec3 farBefore = HolderOf("Far")->transform().position();
  ASSERT_TRUE(player.TapItem("Bomb"));
  EXPECT_EQ(HolderOf("Bomb"), nullptr) << "the bomb is gone at once";
  EXPECT_EQ(Effects("BombEffect"), 1);
  EXPECT_EQ(Sounds("BombBoom"), 1);
  Advance(0.2f);
  EXPECT_GT(glm::distance(HolderOf("Near")->transform().position(), nearBefore), 0.05f);
  EXPECT_LT(glm::distance(HolderOf("Far")->transform().position(), farBefore), 1e-3f);
  EXPECT_EQ(control().clickItemCount, 0) << "bombs are not counted";
  EXPECT_EQ(control().gameItemCount, 2);
}

TEST_F(SpecialItemsTest, ABlastCatchesOnlyACatCloserThanOne) {
  struct Case {
    float distance;
    bool caught;
  };
  for (const Case c : {Case{0.8f, true}, Case{1.2f, false}}) {
    SCOPED_TRACE(c.distance);
    BeginPlay();
    GameObject& root = NewLevel();
    // On still shelves off the ground: the bomb 0.6 above the cat's feet, the cat beside it.
    Shelf(root, {0, 0, 0}, 1.4f, 0.4f);
    Box(root, "Bomb", {0, 1.6f, 0}, glm::vec3(0.4f), 1, "Bomb");
    // The bomb's centre is 0.6 above the cat's feet, and 0.6 squared is 0.36, so this is the
    // sideways part of the wanted distance. For 0.8 it gives about 0.53 and for 1.2 about 1.04.
    const float x = std::sqrt(c.distance * c.distance - 0.36f);
    Shelf(root, {x, 0, 0}, 1, 1.4f);
    CatAt(root, {x, 1, 0});
    Release(root);
    Advance(0.2f);
    ASSERT_FALSE(control().stopGameItemTouch);
    // The item is a plain box; its "Bomb" tag is enough for the release to put a Bomb on its
    // holder.
    Bomb* bomb = KindOf<Bomb>("Bomb");
    ASSERT_NE(bomb, nullptr);
    // Set off directly, so that no tap or contact has a part in the result.
    bomb->DoBomb();
    EXPECT_EQ(Cat::Instance->IsInvoking("HitDie"), c.caught);
    EXPECT_EQ(control().stopGameItemTouch, c.caught);
    if (c.caught) {
      // The loss is delayed: still pending 1.4 s after the blast and decided by 1.6 s.
      Advance(1.4f);
      EXPECT_EQ(player.outcome(), Outcome::Pending);
      Advance(0.2f);
      EXPECT_EQ(player.outcome(), Outcome::Lost);
    }
    // The popup of the lost case must not carry over into the next one.
    ClearResults();
  }
}

TEST_F(SpecialItemsTest, WhatSetsABombOffDependsOnItsAuthoredKind) {
  struct Case {
    Bomb::BombType type;
    int blastsOnLanding;
    int blastsOnTheCat;
  };
  const Case cases[] = {
      {Bomb::BombType::ClickBomb, 0, 1},
      {Bomb::BombType::HitGroundBomb, 1, 0},  // spent on the ground: the cat finds none
      {Bomb::BombType::TimeWaitBomb, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    BeginPlay();
    GameObject& root = NewLevel();
    LogLines log;
    GameObject& authored = Box(root, "Bomb", {-2, 1, 0}, glm::vec3(0.4f), 1, "Bomb");
    // The kind is set on the authored object before the release; the checks below expect it to
    // move to the holder's bomb and the authored component to be gone.
    authored.AddComponent<Bomb>().bombType = c.type;
    // The crate keeps the cat off the ground, so the level is not decided while the bomb falls.
    Box(root, "Crate", {2, 0.5f, 0});
    GameObject& cat = CatAt(root, {2, 1, 0});
    Release(root);
    EXPECT_TRUE(log.Has("no visibility watcher")) << "a plain box has none: logged, not fatal";
    Advance(1);
    EXPECT_EQ(Effects("BombEffect"), c.blastsOnLanding);
    GameObject* holder = HolderOf("Bomb");
    if (c.blastsOnLanding > 0) {
      EXPECT_EQ(holder, nullptr);
    } else {
      ASSERT_NE(holder, nullptr);
      EXPECT_EQ(holder->GetComponent<Bomb>()->bombType, c.type);
      EXPECT_EQ(holder->GetChild(0)->GetComponent<Bomb>(), nullptr)
          << "the authored settings went to the holder's bomb";
      // The cat dropped onto it.
      cat.GetComponent<Rigidbody>()->SetPosition(holder->transform().position() +
                                                 glm::vec3(0, 0.5f, 0));
      Advance(0.5f);
      // No blast came from the landing in this branch, so the count belongs to the cat's contact
      // alone.
      EXPECT_EQ(Effects("BombEffect"), c.blastsOnTheCat);
    }
    ClearResults();
  }
}

TEST_F(SpecialItemsTest, ATappedBombOnTheGroundRollsAwayDiagonally) {
  BeginPlay();
  GameObject& root = NewLevel();
  Box(root, "Crate", {-3, 0.5f, 0});
  // Set slightly above the ground: the landing puts the spark out and starts the roll.
  Item(root, "Prefabs/Items/Bomb", "Bomb", {0, 0.6f, 0});
  Release(root);
  Advance(0.5f);
  GameObject* holder = HolderOf("Bomb");
  ASSERT_NE(holder, nullptr);
  EXPECT_FALSE(holder->GetChild(0)->Find("GroundDisable")->activeSelf()) << "the spark is out";
  const glm::vec3 start = holder->transform().position();
  Advance(1.0f);
  const glm::vec3 moved = holder->transform().position() - start;
  EXPECT_GT(moved.x, 0.3f);
  EXPECT_GT(moved.z, 0.3f);
  // Equal shares on x and z, within a tenth, make the path a diagonal.
  EXPECT_NEAR(moved.x, moved.z, 0.1f * moved.x);
  // Rolling on out of the camera's view, it goes.
  const platform::Ref<GameObject> rolling(holder);
  float travelled = 0;
  for (int i = 0; i < 600 && rolling; ++i) {
    // Noted before each frame, because the position can no longer be read once the bomb has gone.
    // The last value is therefore the distance at which it disappeared.
    travelled = glm::distance(rolling->transform().position(), start);
    player.engine().Frame();
  }
  EXPECT_FALSE(rolling) << "still there after 10 s";
  EXPECT_GT(travelled, 3) << "went while still in view";
}

TEST_F(SpecialItemsTest, OutOfViewOnlyABombStillRollingGoes) {
  BeginPlay();
  GameObject& root = NewLevel();
  Box(root, "Crate", {-3, 0.5f, 3});
  // One bomb pushed into a corner of two walls, where the ground's push keeps it still...
  Item(root, "Prefabs/Items/Bomb", "Stuck", {-1.5f, 0.6f, -1.5f});
  // The ground pushes towards +x and +z, so the walls stand on those two sides. Their near faces
  // are at -1, half a metre from the bomb's centre.
  for (const glm::vec3 wall : {glm::vec3(-0.8f, 0.5f, -1.5f), glm::vec3(-1.5f, 0.5f, -0.8f)}) {
    GameObject& w = scene().CreateGameObject("Wall", &root);
    w.transform().SetPosition(wall);
    w.AddComponent<platform::BoxCollider>().SetSize(glm::vec3(0.4f));
  }
  // ...and one rolling.
  Item(root, "Prefabs/Items/Bomb", "Rolling", {1.5f, 0.6f, -3});
  Release(root);
  Advance(1.5f);
  ASSERT_NE(HolderOf("Stuck"), nullptr);
  ASSERT_NE(HolderOf("Rolling"), nullptr);
  // The case rests on this bomb really being still at the moment the view changes.
  EXPECT_LT(glm::length(HolderOf("Stuck")->GetComponent<Rigidbody>()->velocity()), 0.2f);
  // Given a fresh push, so that it is certainly moving when it leaves the view.
  HolderOf("Rolling")->GetComponent<Rigidbody>()->SetVelocity({2, 0, 2});
  // The camera turns away: both leave the view in the same frame.
  auto& view = control().gameCamera->transform();
  // Half a turn about the camera's own upright axis puts everything it was showing behind it,
  // without moving either bomb.
  view.SetRotation(view.rotation() * glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));
  Advance(0.5f);
  EXPECT_EQ(HolderOf("Rolling"), nullptr) << "a bomb rolling out of view goes";
  EXPECT_NE(HolderOf("Stuck"), nullptr) << "a still bomb out of view stays";
}

// A blast changes velocities, whatever the mass: two boxes of 1 and 4 kg at the same distance on
// either side fly off equally fast.
TEST_F(SpecialItemsTest, ABlastGivesLightAndHeavyBodiesTheSameSpeed) {
  BeginPlay();
  GameObject& root = NewLevel();
  Shelf(root, {0, 0, 0}, 1);
  Item(root, "Prefabs/Items/Bomb", "Bomb", {0, 1.4f, 0});
  Box(root, "Light", {0, 0.5f, 2}, glm::vec3(1), 1);
  Box(root, "Heavy", {0, 0.5f, -2}, glm::vec3(1), 4);
  Release(root);
  Advance(0.3f);
  ASSERT_TRUE(player.TapItem("Bomb"));
  // Read only two frames after the blast, before friction and landings can pull the two speeds
  // apart.
  player.engine().Frame();
  player.engine().Frame();
  const float light = glm::length(HolderOf("Light")->GetComponent<Rigidbody>()->velocity());
  const float heavy = glm::length(HolderOf("Heavy")->GetComponent<Rigidbody>()->velocity());
  EXPECT_GT(light, 1);
  // An impulse that ignored mass would leave the 4 kg box at a quarter of the light one's speed;
  // equal speeds show that the blast sets a change of velocity.
  EXPECT_NEAR(light, heavy, 0.1f * light);
}

TEST_F(SpecialItemsTest, ABombInADeadlyZoneGoesWithoutABlast) {
  BeginPlay();
  GameObject& root = NewLevel();
  GameObject& water = scene().CreateGameObject("Water", &root);
  // The tag makes the zone deadly. The box is a thin slab with its top at 0.1, and the bomb drops
  // onto it from above.
  water.tag = "Die";
  water.transform().SetPosition({3, 0.05f, 0});
  water.AddComponent<platform::BoxCollider>().SetSize({2, 0.1f, 2});
  // Within a blast's reach, on the grass beside the water.
  Box(root, "Crate", {3, 0.5f, 2});
  Item(root, "Prefabs/Items/Bomb", "Bomb", {3, 0.9f, 0});
  Release(root);
  const glm::vec3 crateBefore = HolderOf("Crate")->transform().position();
  Advance(1.0f);
  EXPECT_EQ(HolderOf("Bomb"), nullptr);
  // A blast would betray itself by its effect, its sound or a shifted crate, so all three are
  // checked.
  EXPECT_EQ(Effects("BombEffect"), 0);
  EXPECT_EQ(Sounds("BombBoom"), 0);
  EXPECT_EQ(control().clickItemCount, 0);
  EXPECT_LT(glm::distance(HolderOf("Crate")->transform().position(), crateBefore), 0.01f);
}

// --- Fire and ice. ---

TEST_F(SpecialItemsTest, FlamesLightAfterASecondAndIceOrABombPutsTheFireOutOnce) {
  struct Case {
    const char* name;
    std::vector<std::string> droppedTags;
    int blasts;
  };
  // Only the drop that puts the fire out has an effect. Two bombs landing together give one blast,
  // not two, and a bomb arriving with ice gives none because the ice has already ended the fire.
  const Case cases[] = {
      {"ice", {"Ice"}, 0},
      {"a bomb", {"Bomb"}, 1},
      {"two bombs in one step", {"Bomb", "Bomb"}, 1},
      {"ice and a bomb in one step", {"Ice", "Bomb"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BeginPlay();
    GameObject& root = NewLevel();
    Item(root, "Prefabs/Items/Fire", "Fire", {0, 0.25f, 0});
    // Side by side on still shelves above the brazier's trigger: they fall in together.
    for (size_t i = 0; i < c.droppedTags.size(); ++i) {
      // Two drops of width 0.3 at -0.2 and 0.2 leave a gap of 0.1, so they fall side by side
      // without pushing each other. A single drop falls down the middle.
      const float z = c.droppedTags.size() == 1 ? 0 : (i == 0 ? -0.2f : 0.2f);
      Box(root, "Drop" + std::to_string(i), {0, 3, z}, glm::vec3(0.3f), 1, c.droppedTags[i]);
    }
    Release(root);
    GameObject* fire = HolderOf("Fire");
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(ChildrenNamed(*fire, "FireEffect"), 0);
    // Released at about 1 s; the flames light 1 s after the fire's first frame.
    Advance(0.3f);
    EXPECT_EQ(ChildrenNamed(*fire, "FireEffect"), 1);
    EXPECT_EQ(Sounds("FireWhoosh"), 1);
    // Waits at most 120 frames; the assertion after the loop reports a fire that is still burning.
    for (int i = 0; i < 120 && !fire->GetComponent<Fire>()->isOut(); ++i) player.engine().Frame();
    ASSERT_TRUE(fire->GetComponent<Fire>()->isOut());
    // The body goes as soon as the fire is out, while the holder is still there shrinking.
    EXPECT_EQ(fire->GetComponent<Rigidbody>(), nullptr);
    EXPECT_EQ(Effects("BombEffect"), c.blasts);
    Advance(0.3f);
    EXPECT_EQ(HolderOf("Fire"), nullptr) << "shrunk away";
  }
}

TEST_F(SpecialItemsTest, AFirePutOutBeforeItLightsNeverLights) {
  BeginPlay();
  GameObject& root = NewLevel();
  Item(root, "Prefabs/Items/Fire", "Fire", {0, 0.25f, 0});
  Release(root);
  GameObject* fire = HolderOf("Fire");
  ASSERT_NE(fire, nullptr);
  // Kept in view of the check below: the holder is still shrinking when the timer is due.
  fire->GetComponent<Fire>()->DestroySelf();
  // The second call finds the fire already on its way out, as happens when two drops reach it in
  // one step.
  fire->GetComponent<Fire>()->DestroySelf();
  const platform::Ref<GameObject> kept(fire);
  Advance(0.1f);
  ASSERT_TRUE(kept);
  EXPECT_EQ(ChildrenNamed(*kept, "FireEffect"), 0);
  Advance(1.2f);
  EXPECT_FALSE(kept);
}

TEST_F(SpecialItemsTest, TheCatCatchesFireOnceAndLosesASecondLater) {
  BeginPlay();
  GameObject& root = NewLevel();
  Item(root, "Prefabs/Items/Fire", "Fire", {0, 0.25f, 0});
  // The crate reaches from 2.2 to 2.8, so its top is exactly at the cat's feet, and both are
  // straight above the fire.
  Box(root, "Crate", {0, 2.5f, 0}, {1, 0.6f, 1});
  GameObject& cat = CatAt(root, {0, 2.8f, 0});
  Release(root);
  // Removing the crate drops the cat into the flames.
  ASSERT_TRUE(player.TapItem("Crate"));
  // The touch lock is the first sign that the cat has caught fire, so the times below are counted
  // from that frame.
  for (int i = 0; i < 120 && !control().stopGameItemTouch; ++i) player.engine().Frame();
  ASSERT_TRUE(control().stopGameItemTouch);
  EXPECT_EQ(ChildrenNamed(cat, "FireEffect"), 1) << "once, though two of its colliders enter";
  EXPECT_NE(HolderOf("Fire"), nullptr) << "the cat does not put it out";
  Advance(0.8f);
  EXPECT_EQ(player.outcome(), Outcome::Pending);
  Advance(0.3f);
  EXPECT_EQ(player.outcome(), Outcome::Lost);
}

// --- Movers. ---

TEST_F(SpecialItemsTest, ATappedMoverCarriesTheCatToItsTarget) {
  struct Case {
    const char* name;
    bool marker;
    // Where the cat should end up, relative to the mover. With the marker 1.5 to the side, a mover
    // centred at (2, 2.08, 0) takes the cat to about (2, 0.58, 0).
    glm::vec3 offset;  // from the mover's centre
  };
  for (const Case c : {Case{"no marker: its centre", false, {0, 0, 0}},
                       Case{"a marker 1.5 away: 1.5 below", true, {0, -1.5f, 0}}}) {
    SCOPED_TRACE(c.name);
    BeginPlay();
    GameObject& root = NewLevel();
    Box(root, "Crate", {0, 0.5f, 0});
    CatAt(root, {0, 1, 0});
    Shelf(root, {2, 0, 0}, 2);
    GameObject& mover = Item(root, "Prefabs/Items/CatMove", "Mover", {2, 2.08f, 0});
    if (c.marker) {
      GameObject& marker = scene().CreateGameObject("MovePosition", &mover);
      // Sideways, not below: only its distance counts.
      marker.transform().SetLocalPosition({1.5f, 0, 0});
    }
    Release(root);
    // Read before the tap, while the holder is sure to exist.
    const glm::vec3 centre = HolderOf("Mover")->transform().position();
    ASSERT_TRUE(player.TapItem("Mover"));
    EXPECT_EQ(control().clickItemCount, 1);
    Advance(0.2f);
    EXPECT_LT(glm::distance(Cat::Instance->transform().position(), centre + c.offset), 0.05f);
  }
}

TEST_F(SpecialItemsTest, AMoverAfterTheLandingIsCountedButLeavesTheCat) {
  BeginPlay();
  GameObject& root = NewLevel();
  // The cat starts on the ground, so its landing is registered soon after the release.
  GameObject& cat = CatAt(root, {0, 0, 0});
  Item(root, "Prefabs/Items/CatMove", "Mover", {2, 0.08f, 0});
  Box(root, "Crate", {-2, 0.5f, 0});
  Release(root);
  Advance(0.2f);
  const glm::vec3 before = cat.transform().position();
  // The landing has locked touches; without lifting the lock the tap would not reach the mover at
  // all.
  control().stopGameItemTouch = false;  // still tappable in the instant after the landing
  ASSERT_TRUE(player.TapItem("Mover"));
  Advance(0.3f);
  EXPECT_LT(glm::distance(cat.transform().position(), before), 0.01f);
  EXPECT_EQ(control().clickItemCount, 1);
}

// --- Clocks and question cubes. ---

TEST_F(SpecialItemsTest, AClockBringsBackTheItemTappedLastWithoutCountingIt) {
  BeginPlay();
  GameObject& root = NewLevel();
  Box(root, "Gift", {-2, 0.5f, 0});
  Item(root, "Prefabs/Items/Clock", "Clock", {2, 0.5f, 0});
  Box(root, "Crate", {0, 0.5f, -2});
  GameItemRoot& set = Release(root);
  Advance(0.3f);
  // The clock must put the gift back here, not at its own place on the other side.
  const glm::vec3 giftAt = HolderOf("Gift")->transform().position();
  ASSERT_TRUE(player.TapItem("Gift"));
  Advance(0.3f);
  EXPECT_EQ(HolderOf("Gift"), nullptr);
  EXPECT_EQ(control().clickItemCount, 1);
  ASSERT_TRUE(player.TapItem("Clock"));
  EXPECT_EQ(control().clickItemCount, 1) << "using a clock counts nothing";
  GameObject* copy = HolderOf("Gift");
  ASSERT_NE(copy, nullptr);
  EXPECT_LT(glm::distance(copy->transform().position(), giftAt), 0.05f);
  // hasClick blocks an item from being tapped twice; the copy starts with it set and has it
  // cleared once it is fully grown.
  EXPECT_TRUE(copy->GetComponent<GameItem>()->hasClick) << "not tappable while growing";
  Advance(0.35f);
  EXPECT_FALSE(copy->GetComponent<GameItem>()->hasClick);
  EXPECT_NEAR(copy->transform().localScale().x, 1, 1e-4f);
  // The copy has to be listed exactly once. Entries can be empty, hence the test before the
  // comparison.
  EXPECT_EQ(std::count_if(set.gameItems.begin(), set.gameItems.end(),
                          [&](const auto& item) { return item && &item->gameObject() == copy; }),
            1);
  EXPECT_EQ(set.gameItems.size(), 2u) << "the copy and the crate";
  // The copy behaves as an ordinary item, so this second removal raises the count from 1 to 2.
  ASSERT_TRUE(player.TapItem("Gift"));
  EXPECT_EQ(control().clickItemCount, 2) << "counted again when removed again";
}

TEST_F(SpecialItemsTest, ATappedClockTakesNoMoreCopiesWhileItShrinks) {
  BeginPlay();
  GameObject& root = NewLevel();
  Box(root, "Gift", {-2, 0.5f, 0});
  Item(root, "Prefabs/Items/Clock", "Clock", {2, 0.5f, 0});
  Box(root, "Crate", {0, 0.5f, -2});
  Release(root);
  ASSERT_TRUE(player.TapItem("Gift"));
  Advance(0.3f);
  ASSERT_TRUE(player.TapItem("Clock"));
  // Within the clock's 0.2 s shrink.
  ASSERT_TRUE(player.TapItem("Crate"));
  Advance(0.5f);
  GameObject* copy = HolderOf("Gift");
  ASSERT_NE(copy, nullptr) << "the brought-back gift stays in play";
  EXPECT_NE(copy->GetComponent<Rigidbody>(), nullptr);
}

// A used clock shrinks on game time, unlike other removals: a pause holds it where it is.
TEST_F(SpecialItemsTest, AUsedClockShrinksOnlyWhileTheGameRuns) {
  BeginPlay();
  GameObject& root = NewLevel();
  Box(root, "Gift", {-2, 0.5f, 0});
  Item(root, "Prefabs/Items/Clock", "Clock", {2, 0.5f, 0});
  Release(root);
  ASSERT_TRUE(player.TapItem("Gift"));
  Advance(0.3f);
  const platform::Ref<GameObject> clock(HolderOf("Clock"));
  ASSERT_TRUE(clock);
  ASSERT_TRUE(player.TapItem("Clock"));
  // Half of the 0.2 s shrink, so the scale is somewhere in the middle, with wide limits for frame
  // steps.
  Advance(0.1f);
  const float halfway = clock->transform().localScale().x;
  EXPECT_GT(halfway, 0.05f);
  EXPECT_LT(halfway, 0.95f);
  control().GamePause("Test");
  // Five times the length of the shrink: a clock running on real time would be long gone.
  Advance(1.0f);
  ASSERT_TRUE(clock) << "gone during the pause";
  EXPECT_NEAR(clock->transform().localScale().x, halfway, 1e-4f);
  control().GameResume("Test");
  Advance(0.3f);
  EXPECT_FALSE(clock);
}

TEST_F(SpecialItemsTest, AClockTappedFirstComesBackAsAFreshClock) {
  BeginPlay();
  GameObject& root = NewLevel();
  Item(root, "Prefabs/Items/Clock", "Clock", {2, 0.5f, 0});
  Box(root, "Crate", {0, 0.5f, -2});
  Release(root);
  // Nothing was tapped before, so the clock's own tap is the latest one and what comes back is a
  // copy of itself.
  ASSERT_TRUE(player.TapItem("Clock"));
  EXPECT_EQ(control().clickItemCount, 0);
  Advance(0.4f);
  // Looked up again by name, since the tapped clock has gone and this is another object.
  Clock* fresh = KindOf<Clock>("Clock");
  ASSERT_NE(fresh, nullptr);
  EXPECT_FALSE(fresh->hasClick);
  ASSERT_NE(fresh->lastClickItemSnapshot(), nullptr) << "it holds a copy of the clock tapped";
  ASSERT_TRUE(player.TapItem("Clock"));
  Advance(0.4f);
  EXPECT_NE(KindOf<Clock>("Clock"), nullptr) << "and brings that one back";
  EXPECT_EQ(control().clickItemCount, 0);
}

TEST_F(SpecialItemsTest, AQuestionCubeBringsTheCopyBackWhereItStood) {
  BeginPlay();
  GameObject& root = NewLevel();
  Box(root, "Gift", {-2, 0.5f, 0});
  Item(root, "Prefabs/Items/QuestionCube", "Cube", {2, 0.45f, 0});
  Box(root, "Crate", {0, 0.5f, -2});
  Release(root);
  Advance(0.3f);
  // Noted before the tap uses the cube up. Unlike a clock, the cube gives the copy its own place:
  // the gift stood at x = -2 and returns at x = 2.
  const glm::vec3 cubeAt = HolderOf("Cube")->transform().position();
  ASSERT_TRUE(player.TapItem("Gift"));
  Advance(0.3f);
  ASSERT_TRUE(player.TapItem("Cube"));
  GameObject* copy = HolderOf("Gift");
  ASSERT_NE(copy, nullptr);
  EXPECT_LT(glm::distance(copy->transform().position(), cubeAt), 0.05f);
  // Only the gift counts; using the cube adds nothing.
  EXPECT_EQ(control().clickItemCount, 1);
}

// --- Stars. ---

TEST_F(SpecialItemsTest, AStarClearsEverythingWithinReachAndPausesForItsShrink) {
  BeginPlay();
  GameObject& root = NewLevel();
  Item(root, "Prefabs/Items/Star", "Star", {0, 0.35f, 0});
  // Four within 1.5 (a bomb among them), one beyond.
  Box(root, "A", {1.1f, 0.25f, 0}, glm::vec3(0.5f), 1);
  Box(root, "B", {-1.1f, 0.25f, 0}, glm::vec3(0.5f), 1);
  Box(root, "C", {0, 0.25f, 1.1f}, glm::vec3(0.5f), 1);
  Box(root, "D", {0, 0.25f, -1.1f}, glm::vec3(0.5f), 1, "Bomb");
  // Its nearest face is 2.55 from the star's centre, so it is out of reach however the distance is
  // measured.
  Box(root, "Far", {2.8f, 0.25f, 0}, glm::vec3(0.5f), 1);
  Release(root);
  ASSERT_TRUE(player.TapItem("Star"));
  // The cleared bomb is counted here, although a bomb that is tapped and explodes is not.
  EXPECT_EQ(control().clickItemCount, 5) << "four items and the star";
  // One effect for each cleared item and none for the star itself.
  EXPECT_EQ(Effects("StarEffect"), 4);
  EXPECT_EQ(Sounds("StarSparkle"), 1);
  EXPECT_EQ(Effects("BombEffect"), 0) << "a cleared bomb does not explode";
  EXPECT_TRUE(GameControl::IsPause());
  // The star's shrink goes on during the pause it has caused. If it stopped with the game, the
  // pause would never be lifted.
  Advance(0.2f);
  EXPECT_TRUE(GameControl::IsPause());
  Advance(0.2f);
  EXPECT_FALSE(GameControl::IsPause());
  for (const char* gone : {"Star", "A", "B", "C", "D"}) EXPECT_EQ(HolderOf(gone), nullptr) << gone;
  EXPECT_NE(HolderOf("Far"), nullptr);
}

TEST_F(SpecialItemsTest, TwoBlastsInOneStepCountASharedItemOnce) {
  BeginPlay();
  GameObject& root = NewLevel();
  Item(root, "Prefabs/Items/Star", "Left", {-1.25f, 0.35f, 0});
  Item(root, "Prefabs/Items/Star", "Right", {1.25f, 0.35f, 0});
  // The box is 1.25 to the side of either star, while the stars are 2.5 apart: both blasts reach
  // the box, and neither clears the other star.
  Box(root, "Between", {0, 0.2f, 0}, glm::vec3(0.4f), 1);
  GameObject& cat = CatAt(root, {0, 0, -3});
  Release(root);
  // The cat reaching both stars' triggers in one step.
  auto* catCollider = cat.GetComponent<platform::Collider>();
  ASSERT_NE(catCollider, nullptr);
  // The handlers are called back to back with no frame in between, so the second star meets an
  // item that is already being removed.
  KindOf<Star>("Left")->OnTriggerEnter(*catCollider);
  KindOf<Star>("Right")->OnTriggerEnter(*catCollider);
  EXPECT_EQ(control().clickItemCount, 3) << "two stars and the item between them";
  EXPECT_EQ(Effects("StarEffect"), 1);
  // Each star pauses under its own id, so the first to finish does not let the game run while the
  // other is still shrinking.
  EXPECT_EQ(GameControl::PauseId.size(), 2u);
  Advance(0.4f);
  EXPECT_FALSE(GameControl::IsPause()) << "each star lifts its own pause";
}

TEST_F(SpecialItemsTest, TheCatSetsAStarOffByTouchAndClocksTakeNoCopyOfIt) {
  BeginPlay();
  GameObject& root = NewLevel();
  Box(root, "Gift", {-3, 0.5f, 0});
  Item(root, "Prefabs/Items/Clock", "Clock", {3, 0.5f, 0});
  Item(root, "Prefabs/Items/Star", "Star", {0, 0.35f, 0});
  Box(root, "Near", {0.9f, 0.25f, 0}, glm::vec3(0.5f), 1);
  Box(root, "Crate", {0, 1.6f, -1.6f}, {1, 0.4f, 1});
  // The shelf's top at 1.4 meets the underside of the crate. It is narrower than the crate, and
  // the cat stands above its front edge, so it slips off towards the star once the crate is gone.
  Shelf(root, {0, 0, -1.6f}, 1.4f, 0.4f);
  CatAt(root, {0, 1.8f, -1.4f});
  Release(root);
  ASSERT_TRUE(player.TapItem("Gift"));
  Clock* clock = KindOf<Clock>("Clock");
  ASSERT_NE(clock, nullptr);
  ASSERT_NE(clock->lastClickItemSnapshot(), nullptr);
  // The held copy is built like a holder, with the authored item as its first child, so its name
  // is read from there.
  const std::string held = clock->lastClickItemSnapshot()->GetChild(0)->name;
  ASSERT_EQ(held, "Gift");
  // The cat slides off the shelf onto the star.
  ASSERT_TRUE(player.TapItem("Crate"));
  // Waits at most 180 frames for the cat to slide down and touch the star.
  for (int i = 0; i < 180 && HolderOf("Star"); ++i) player.engine().Frame();
  EXPECT_EQ(HolderOf("Star"), nullptr) << "the cat set it off";
  EXPECT_EQ(HolderOf("Near"), nullptr) << "its blast cleared what was near";
  ASSERT_NE(clock->lastClickItemSnapshot(), nullptr);
  // Had the star been copied when the cat touched it, its name would be here in place of the last
  // tapped item.
  EXPECT_EQ(clock->lastClickItemSnapshot()->GetChild(0)->name, "Crate")
      << "the last tap was the crate; the star's touch took no copy";
}

// --- Nesting dolls. ---

TEST_F(SpecialItemsTest, ANestingDollNeedsTwoTapsAndRestsBetweenThem) {
  BeginPlay();
  GameObject& root = NewLevel();
  Item(root, "Prefabs/Items/Matryoshka", "Doll", {2, 0.6f, 0});
  Box(root, "Crate", {0, 0.5f, -2});
  Release(root);
  GameObject* doll = HolderOf("Doll");
  ASSERT_TRUE(player.TapItem("Doll"));
  // The same holder, not a replacement: the first tap only opens the doll and is not counted.
  EXPECT_EQ(HolderOf("Doll"), doll) << "still there";
  EXPECT_EQ(control().clickItemCount, 0);
  EXPECT_EQ(doll->GetComponent<Matryoshka>()->stage(), 1);
  EXPECT_TRUE(doll->Find("Doll/Modle/Inner")->activeSelf());
  // The tap is refused while the outer doll is still shrinking, so a quick double tap cannot
  // remove the item.
  EXPECT_FALSE(player.TapItem("Doll")) << "no tap while it opens";
  Advance(0.35f);
  // The outer shell is scaled down to nothing and leaves the inner doll to take the second tap.
  EXPECT_NEAR(doll->Find("Doll/Modle/Outer")->transform().localScale().x, 0, 1e-4f);
  ASSERT_TRUE(player.TapItem("Doll"));
  // A doll counts as one item, and only when the second tap removes it.
  EXPECT_EQ(control().clickItemCount, 1);
  Advance(0.3f);
  EXPECT_EQ(HolderOf("Doll"), nullptr);
}

}  // namespace
}  // namespace velloran::testing
