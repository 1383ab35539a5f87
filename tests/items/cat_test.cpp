// The cat decides the level: landing upright or tilted, deadly zones, hazards, movers.
#include <cmath>

#include "item_world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"

namespace velloran::testing {
namespace {

using levelcheck::Outcome;
using platform::GameObject;
using platform::Rigidbody;

class CatTest : public ItemWorld {
 protected:
  /// The cat on a crate above the grass, turned by `tilt` degrees and held at that angle.
  GameObject& CatOnCrate(float tilt = 0, float crateHeight = 1) {
    BeginPlay();
    GameObject& root = NewLevel();
    Box(root, "Crate", {0, crateHeight / 2, 0}, {1.4f, crateHeight, 1.4f}, 3);
    GameObject& cat = CatAt(root, {0, crateHeight + 0.3f, 0}, tilt);
    if (tilt != 0)
      cat.GetComponent<Rigidbody>()->SetConstraints(platform::RigidbodyConstraints::FreezeRotation);
    Release(root);
    player.CloseDialogs();
    return cat;
  }
  int GroundEffects() {
    int n = 0;
    for (GameObject* child : scene().Find("ItemPosition/TestLevel")->children())
      n += child->name == "CatHitGroundEffect";
    return n;
  }
  /// Runs until the cat has touched something that stops the taps.
  float RunUntilTapsStop(float maxSeconds = 4) {
    float t = 0;
    for (; t < maxSeconds && !control().stopGameItemTouch; t += 1.0f / 60) player.engine().Frame();
    return t;
  }
};

TEST_F(CatTest, AnUprightLandingWinsOnceTheCatRests) {
  GameObject& cat = CatOnCrate();
  EXPECT_TRUE(Cat::Instance.get() == cat.GetComponent<Cat>());
  ASSERT_TRUE(player.TapItem("Crate"));
  RunUntilTapsStop();
  ASSERT_TRUE(control().stopGameItemTouch);
  EXPECT_GT(control().gameEndTime, 0) << "the timer stops at the landing";
  EXPECT_EQ(GroundEffects(), 1);
  GameObject* effect = nullptr;
  for (GameObject* child : cat.parent()->children())
    if (child->name == "CatHitGroundEffect") effect = child;
  ASSERT_NE(effect, nullptr);
  const glm::vec3 centre = cat.GetComponent<Rigidbody>()->worldCenterOfMass();
  EXPECT_NEAR(effect->transform().position().x, centre.x, 0.05f);
  EXPECT_NEAR(effect->transform().position().z, centre.z, 0.05f);
  EXPECT_NEAR(effect->transform().position().y, 0, 0.06f) << "at the height of the contact";

  Advance(1.3f);
  EXPECT_EQ(player.outcome(), Outcome::Pending) << "it waits 1.5 s after the landing";
  Advance(0.5f);
  EXPECT_EQ(player.outcome(), Outcome::Won);
  EXPECT_FALSE(control().isGaming);
  Advance(2);
  EXPECT_EQ(GroundEffects(), 0) << "the puff has faded";
}

TEST_F(CatTest, ARestTiltedFifteenDegreesOrMoreLoses) {
  struct Case {
    float tilt;
    Outcome outcome;
  };
  for (const Case& c : {Case{14.5f, Outcome::Won}, Case{15, Outcome::Lost}, Case{16, Outcome::Lost},
                        Case{30, Outcome::Lost}}) {
    SCOPED_TRACE(c.tilt);
    CatOnCrate(c.tilt);
    ASSERT_TRUE(player.TapItem("Crate"));
    RunUntilTapsStop();
    ASSERT_TRUE(control().stopGameItemTouch);
    EXPECT_EQ(Cat::Instance->TiltDegrees(), c.tilt) << "an exact tilt measures exactly";
    EXPECT_EQ(player.RunToResult(4), c.outcome);
    ClearResults();
  }
}

// Every decision of the cat waits in game time: while the game is paused nothing is decided, and
// the wait goes on where it stopped once the game resumes.
TEST_F(CatTest, ThePendingDecisionStandsStillWhileTheGameIsPaused) {
  struct Case {
    const char* name;
    float tilt;
    bool fire;   // caught by fire after the landing
    float wait;  // seconds of game time from the landing (or the fire) to the result
    Outcome outcome;
  };
  const Case cases[] = {
      {"landed upright", 0, false, Cat::kLandingWait, Outcome::Won},
      {"landed lying", 100, false, Cat::kLandingWait, Outcome::Lost},
      {"caught by fire", 0, true, Cat::kFireWait, Outcome::Lost},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CatOnCrate(c.tilt);
    ASSERT_TRUE(player.TapItem("Crate"));
    RunUntilTapsStop();
    ASSERT_TRUE(control().stopGameItemTouch);
    if (c.fire) Cat::Instance->HitFire();
    Advance(0.5f);
    GameControl::GamePause("GameMenu");
    Advance(3);
    EXPECT_EQ(player.outcome(), Outcome::Pending) << "decided during the pause";
    GameControl::GameResume("GameMenu");
    Advance(c.wait - 0.5f - 0.15f);
    EXPECT_EQ(player.outcome(), Outcome::Pending) << "the paused time was counted";
    Advance(0.3f);
    EXPECT_EQ(player.outcome(), c.outcome);
    ClearResults();
  }
}

// A cat still moving at the check after its landing is checked again every half second, and the
// first check that finds it resting decides.
TEST_F(CatTest, ACatStillMovingIsCheckedAgainEveryHalfSecond) {
  GameObject& cat = CatOnCrate();
  auto* body = cat.GetComponent<Rigidbody>();
  body->SetConstraints(platform::RigidbodyConstraints::FreezeRotation);
  ASSERT_TRUE(player.TapItem("Crate"));
  RunUntilTapsStop();
  ASSERT_TRUE(control().stopGameItemTouch);
  // Slid along the grass through the checks at 1.5, 2 and 2.5 s; at rest by 2.7 s.
  for (int frame = 0; frame < 156; ++frame) {
    const glm::vec3 v = body->velocity();
    body->SetVelocity({0.5f, v.y, 0});
    player.engine().Frame();
  }
  EXPECT_EQ(player.outcome(), Outcome::Pending) << "no decision while it moves";
  Advance(0.3f);  // 2.9 s
  EXPECT_LT(glm::length(body->velocity()), Cat::kRestSpeed);
  EXPECT_EQ(player.outcome(), Outcome::Pending) << "the next check is at 3 s";
  Advance(0.2f);  // 3.1 s
  EXPECT_EQ(player.outcome(), Outcome::Won);
}

TEST_F(CatTest, ALandingLyingDownLosesAfterTheWaitWhateverFollows) {
  CatOnCrate(100);
  ASSERT_TRUE(player.TapItem("Crate"));
  RunUntilTapsStop();
  ASSERT_TRUE(control().stopGameItemTouch);
  Advance(1.3f);
  EXPECT_EQ(player.outcome(), Outcome::Pending);
  Advance(0.4f);
  EXPECT_EQ(player.outcome(), Outcome::Lost);
}

TEST_F(CatTest, ADeadlyZoneLosesAndTheGroundIsIgnoredAfterIt) {
  BeginPlay();
  GameObject& root = NewLevel();
  Box(root, "Crate", {0, 0.5f, 0}, {1.4f, 1, 1.4f}, 3);
  // Water over the grass under the crate, flush with the ground around it.
  GameObject& water = scene().CreateGameObject("Water", &root);
  water.tag = "Die";
  water.transform().SetPosition({0, 0.02f, 0});
  water.AddComponent<platform::BoxCollider>().SetSize({3, 0.04f, 3});
  water.transform().SetPosition({0, 0.02f, 0});
  CatAt(root, {0, 1.3f, 0});
  Release(root);
  ASSERT_TRUE(player.TapItem("Crate"));
  RunUntilTapsStop();
  ASSERT_TRUE(control().stopGameItemTouch);
  EXPECT_EQ(GroundEffects(), 0) << "no landing puff in the water";
  Advance(1.3f);
  EXPECT_EQ(player.outcome(), Outcome::Pending);
  Advance(0.4f);
  EXPECT_EQ(player.outcome(), Outcome::Lost);
}

TEST_F(CatTest, OnlyTheFirstGroundContactCounts) {
  GameObject& cat = CatOnCrate();
  ASSERT_TRUE(player.TapItem("Crate"));
  RunUntilTapsStop();
  ASSERT_EQ(GroundEffects(), 1);
  // Hop it: it touches the ground again before it rests.
  cat.GetComponent<Rigidbody>()->SetVelocity({0, 2, 0});
  Advance(0.6f);
  EXPECT_EQ(GroundEffects(), 1);
  EXPECT_EQ(player.RunToResult(4), Outcome::Won);
}

TEST_F(CatTest, FireCancelsAPendingLandingAndLosesASecondLater) {
  CatOnCrate();
  ASSERT_TRUE(player.TapItem("Crate"));
  RunUntilTapsStop();
  Cat::Instance->HitFire();
  Advance(0.9f);
  EXPECT_EQ(player.outcome(), Outcome::Pending);
  Advance(0.2f);
  EXPECT_EQ(player.outcome(), Outcome::Lost) << "the fire decides, not the landing";
}

TEST_F(CatTest, ABlastStopsTapsAndLosesAfterTheWait) {
  CatOnCrate();
  Cat::Instance->HitBomb();
  EXPECT_TRUE(control().stopGameItemTouch);
  EXPECT_FALSE(player.TapItem("Crate"));
  Advance(1.4f);
  EXPECT_EQ(player.outcome(), Outcome::Pending);
  Advance(0.2f);
  EXPECT_EQ(player.outcome(), Outcome::Lost);
}

// Nothing catches a cat thrown clear of the level: it must lose like one in a deadly zone, not
// fall for ever. Thrown before it has landed, and after, while its rest check is pending.
TEST_F(CatTest, ACatThatLeavesThePlayAreaLosesAfterTheWait) {
  for (const bool landedFirst : {false, true}) {
    SCOPED_TRACE(landedFirst ? "thrown after landing" : "thrown from the pile");
    if (landedFirst) {
      ClearResults();
      player.engine().Frame();
    }
    GameObject& cat = CatOnCrate();
    if (landedFirst) {
      ASSERT_TRUE(player.TapItem("Crate"));
      RunUntilTapsStop();
      ASSERT_EQ(GroundEffects(), 1);
    }
    // Well past the ground's edge (6 m out) before it comes down.
    cat.GetComponent<Rigidbody>()->SetVelocity({14, 3, 0});
    float fell = 0;
    for (; fell < 4 && cat.transform().position().y > -1 - Cat::kFallenBelow; fell += 1.0f / 60)
      player.engine().Frame();
    ASSERT_LT(fell, 4) << "the cat left the level";
    if (!landedFirst) {
      EXPECT_FALSE(control().stopGameItemTouch) << "it has touched nothing";
    }
    Advance(0.05f);  // the next physics step sees it
    EXPECT_TRUE(control().stopGameItemTouch);
    EXPECT_GT(control().gameEndTime, 0);
    Advance(1.3f);
    EXPECT_EQ(player.outcome(), Outcome::Pending) << "the same wait as a deadly zone";
    Advance(0.4f);
    EXPECT_EQ(player.outcome(), Outcome::Lost);
    EXPECT_FALSE(control().isGaming);
  }
}

TEST_F(CatTest, MeowsEveryTenSecondsOfPlay) {
  CatOnCrate();
  EXPECT_TRUE(Cat::Instance->IsInvoking("PlayCatSound"));
  control().isGaming = false;
  Advance(10.5f);
  EXPECT_FALSE(Cat::Instance->IsInvoking("PlayCatSound")) << "the chain ends out of play";
}

TEST_F(CatTest, AMoverCarriesTheCatUprightUntilItHasLanded) {
  GameObject& cat = CatOnCrate();
  cat.transform().SetEulerAngles({0, 0, 10});
  Cat::Instance->CatMovePosition({2, 3, 0});
  Advance(0.15f);
  EXPECT_LT(glm::distance(cat.transform().position(), glm::vec3(2, 3, 0)), 0.05f);
  EXPECT_LT(Cat::Instance->TiltDegrees(), 0.5f);
  Advance(0.15f);
  EXPECT_EQ(cat.transform().localScale(), glm::vec3(1));
  EXPECT_FALSE(cat.GetComponent<Rigidbody>()->isKinematic());

  RunUntilTapsStop();
  ASSERT_TRUE(control().stopGameItemTouch);
  const glm::vec3 landed = cat.transform().position();
  Cat::Instance->CatMovePosition({-2, 3, 0});
  Advance(0.3f);
  EXPECT_LT(glm::distance(cat.transform().position(), landed), 0.2f) << "no moving after landing";
}

// A pile at rest with the cat neither landed nor lost is not left undecided: the items that can
// still be tapped glow after a while; the level is lost once the cat has lain tilted at rest for a
// few seconds, or once nothing tappable is left. A cat sitting upright with something left to tap
// waits for the player as long as it takes. An item thrown off the island is not left to tap: it
// falls for ever, out of sight.
TEST_F(CatTest, AnUndecidedPileAtRestFirstPointsAtWhatIsLeftThenLoses) {
  // Seconds a box dropped past the ground's edge takes to fall below the play area.
  const float offTheEdge = std::sqrt(2 * (1.5f + Cat::kFallenBelow) / 9.81f);
  struct Case {
    const char* name;
    float tilt;
    bool itemLeft;
    float itemX;         // the box's place; past 6 it is off the ground
    float decidedAfter;  // seconds after the release; 0: never
  };
  for (const Case& c :
       {Case{"tilted, an item left", 30, true, 3, Cat::kTiltedRestWait},
        Case{"upright, an item left", 0, true, 3, 0},
        Case{"upright, nothing left", 0, false, 0, Cat::kNothingLeftWait},
        Case{"tilted, nothing left", 30, false, 0, Cat::kNothingLeftWait},
        Case{"upright, the item left fell off", 0, true, 8, offTheEdge + Cat::kNothingLeftWait}}) {
    SCOPED_TRACE(c.name);
    BeginPlay();
    GameObject& root = NewLevel();
    // A ledge that is not ground: the cat rests on it, off the ground.
    GameObject& ledge = scene().CreateGameObject("Ledge", &root);
    ledge.transform().SetPosition({0, 0.5f, 0});
    ledge.AddComponent<platform::BoxCollider>().SetSize({1.4f, 1, 1.4f});
    GameObject& cat = CatAt(root, {0, 1.02f, 0}, c.tilt);
    cat.GetComponent<Rigidbody>()->SetConstraints(platform::RigidbodyConstraints::FreezeRotation);
    if (c.itemLeft) {
      GameObject& box = Box(root, "Box", {c.itemX, 0.5f, 0});
      box.AddComponent<platform::MeshRenderer>();
    }
    Release(root);
    player.CloseDialogs();
    const float released = control().gameStartTime;
    ASSERT_GT(released, 0);
    float glowAt = 0, decidedAt = 0;
    for (int frame = 0; frame < 60 * 12 && decidedAt == 0; ++frame) {
      player.engine().Frame();
      const float t = player.engine().clock().time - released;
      if (player.outcome() != Outcome::Pending) decidedAt = t;
      if (GameObject* box = scene().Find("ItemPosition/TestLevel/1 (2)/Box"); box && glowAt == 0)
        if (box->GetComponent<platform::MeshRenderer>()->emission > 0) glowAt = t;
    }
    if (c.decidedAfter == 0) {
      EXPECT_EQ(decidedAt, 0) << "waits for the player";
      EXPECT_TRUE(control().isGaming);
    } else {
      EXPECT_EQ(player.outcome(), Outcome::Lost);
      // Counted from the moment the pile came to rest, a moment after the release.
      EXPECT_GE(decidedAt, c.decidedAfter);
      EXPECT_LT(decidedAt, c.decidedAfter + 1);
      EXPECT_TRUE(control().stopGameItemTouch);
      EXPECT_NEAR(control().gameTime, decidedAt, 0.05f) << "the timer stopped at the decision";
    }
    if (c.itemLeft && c.itemX < 6 &&
        (c.decidedAfter == 0 || c.decidedAfter > Cat::kHintAfter + 0.5f)) {
      EXPECT_GE(glowAt, Cat::kHintAfter);
      EXPECT_LT(glowAt, Cat::kHintAfter + 1) << "the item left glows";
    }
    ClearResults();
  }
}

// Each tap starts the count again, even one that leaves the pile at rest.
TEST_F(CatTest, ATapStartsTheRestCountAgain) {
  BeginPlay();
  GameObject& root = NewLevel();
  GameObject& ledge = scene().CreateGameObject("Ledge", &root);
  ledge.transform().SetPosition({0, 0.5f, 0});
  ledge.AddComponent<platform::BoxCollider>().SetSize({1.4f, 1, 1.4f});
  GameObject& cat = CatAt(root, {0, 1.02f, 0}, 30);
  cat.GetComponent<Rigidbody>()->SetConstraints(platform::RigidbodyConstraints::FreezeRotation);
  Box(root, "Near", {3, 0.5f, 0});
  Box(root, "Far", {-3, 0.5f, 0});
  Release(root);
  player.CloseDialogs();
  Advance(Cat::kTiltedRestWait - 1);
  ASSERT_TRUE(player.TapItem("Near"));
  Advance(Cat::kTiltedRestWait - 0.5f);
  EXPECT_EQ(player.outcome(), Outcome::Pending) << "the tap began a new count";
  Advance(1.5f);
  EXPECT_EQ(player.outcome(), Outcome::Lost);
}

}  // namespace
}  // namespace velloran::testing
