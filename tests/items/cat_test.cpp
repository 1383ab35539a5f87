// The cat decides the level: landing upright or tilted, deadly zones, hazards, movers.
#include "item_world.h"
#include "platform/physics/rigidbody.h"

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
  for (float tilt : {16.0f, 30.0f}) {
    SCOPED_TRACE(tilt);
    CatOnCrate(tilt);
    ASSERT_TRUE(player.TapItem("Crate"));
    RunUntilTapsStop();
    EXPECT_EQ(player.RunToResult(4), Outcome::Lost);
    ClearResults();
  }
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

}  // namespace
}  // namespace velloran::testing
