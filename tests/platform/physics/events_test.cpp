// Collision and trigger enter events: once per pair, with contacts, by the usual engine rules.
#include "physics_fixture.h"

namespace platform::testing {
namespace {

class EventsTest : public PhysicsFixture {};

TEST_F(EventsTest, CollisionEnterFiresOnceWithAContactAtTheGroundsHeight) {
  GameObject& ground = Ground(0.25f);
  // Its underside starts at 1.5 and the ground's top is at 0.25, so it falls 1.25 m and arrives at
  // √(2 · 9.81 · 1.25) ≈ 4.95 m/s.
  GameObject& box = Box("Crate", {0, 2, 0});
  ContactRecorder& onBox = Record(box);
  ContactRecorder& onGround = Record(ground);
  Simulate(4);  // falls, lands, settles and falls asleep: one contact all along

  ASSERT_EQ(onBox.collisions.size(), 1u);
  const RecordedCollision& hit = onBox.collisions[0];
  EXPECT_EQ(hit.collider.get(), ground.GetComponent<BoxCollider>());
  EXPECT_EQ(hit.rigidbody.get(), nullptr) << "the ground is scenery";
  EXPECT_EQ(hit.gameObject.get(), &ground);
  ASSERT_FALSE(hit.contacts.empty());
  // Each side sees the contact from its own view: thisCollider is the listener's, and the normal
  // points from the other collider towards it.
  for (const ContactPoint& p : hit.contacts) {
    EXPECT_NEAR(p.point.y, 0.25f, 0.02f);
    EXPECT_NEAR(glm::dot(p.normal, glm::vec3(0, 1, 0)), 1, 1e-3f) << "from the ground to the box";
    EXPECT_EQ(p.thisCollider, box.GetComponent<BoxCollider>());
    EXPECT_EQ(p.otherCollider, ground.GetComponent<BoxCollider>());
  }
  // Falling 1.25 m gives about 5 m/s; the ground comes up at the box at that speed.
  EXPECT_NEAR(hit.relativeVelocity.y, 4.95f, 0.25f);

  ASSERT_EQ(onGround.collisions.size(), 1u) << "scenery hears about it too";
  EXPECT_EQ(onGround.collisions[0].rigidbody.get(), &Body(box));
  EXPECT_EQ(onGround.collisions[0].gameObject.get(), &box);
  // The same contact from the ground's side has its normal flipped, so it points down.
  EXPECT_NEAR(onGround.collisions[0].contacts[0].normal.y, -1, 1e-3f);
  EXPECT_EQ(onGround.collisions[0].step, hit.step) << "both sides after the same step";
}

TEST_F(EventsTest, ABounceThatLeavesAndLandsAgainReportsAgain) {
  Ground();
  // Starts at rest on the ground, so the first report comes from touching and not from a fall.
  GameObject& ball = Ball("Ball", {0, 0.5f, 0});
  ContactRecorder& recorder = Record(ball);
  Simulate(1);
  ASSERT_EQ(recorder.collisions.size(), 1u);
  // At 4 m/s upwards it rises about 0.8 m and is back after about 0.8 s, well within the two
  // seconds simulated.
  Body(ball).AddForce({0, 4, 0}, ForceMode::VelocityChange);
  Simulate(2);
  EXPECT_EQ(recorder.collisions.size(), 2u);
}

TEST_F(EventsTest, ASleepingStackStaysQuietAndReportsAgainWhenItLandsAgain) {
  Ground();
  Box("Bottom", {0, 0.5f, 0});
  // Starts 0.1 m above the bottom box, whose top is at 1, so the pair begins with one short drop.
  GameObject& top = Box("Top", {0, 1.6f, 0});
  ContactRecorder& recorder = Record(top);
  Simulate(4);
  ASSERT_TRUE(Body(top).IsSleeping());
  ASSERT_EQ(recorder.collisions.size(), 1u);
  Simulate(6);  // a long sleep: the resting pair is neither dropped nor reported again
  EXPECT_EQ(recorder.collisions.size(), 1u);
  // 3 m/s lifts it about 0.46 m, clear of the bottom box, and it lands after about 0.6 s.
  Body(top).AddForce({0, 3, 0}, ForceMode::VelocityChange);
  Simulate(2);
  EXPECT_EQ(recorder.collisions.size(), 2u) << "lifted off and landed on the bottom box again";
}

TEST_F(EventsTest, APileWokenAfterALongSleepKeepsItsContactsUnreported) {
  GameObject& ground = Ground();
  GameObject& bottom = Box("Bottom", {0, 0.5f, 0});
  GameObject& top = Box("Top", {0, 1.6f, 0});
  ContactRecorder& onTop = Record(top);
  ContactRecorder& onGround = Record(ground);
  Simulate(4);
  ASSERT_TRUE(Body(top).IsSleeping());
  ASSERT_TRUE(Body(bottom).IsSleeping());
  ASSERT_EQ(onTop.collisions.size(), 1u);
  // Only the bottom box touches the ground, so one report is the full count here as well.
  ASSERT_EQ(onGround.collisions.size(), 1u);
  // Asleep for many steps, then woken in place, one body after the other and both at once:
  // every pair still touches, so nothing begins.
  for (GameObject* woken : {&top, &bottom}) {
    // Gives the pile time to fall asleep again, so that each wake-up starts from rest.
    Simulate(3);
    Body(*woken).WakeUp();
    // Half a second awake, in which a pair wrongly taken for new would be reported.
    Simulate(0.5f);
  }
  Simulate(3);
  Body(top).WakeUp();
  Body(bottom).WakeUp();
  Simulate(0.5f);
  EXPECT_EQ(onTop.collisions.size(), 1u);
  EXPECT_EQ(onGround.collisions.size(), 1u);
}

TEST_F(EventsTest, TriggerReportsABodyEnteringItOnceAndDoesNotStopIt) {
  Ground();
  GameObject& zone = scene.CreateGameObject("Zone");
  zone.tag = "Die";
  zone.transform().SetPosition({0, 2, 0});
  auto& volume = zone.AddComponent<BoxCollider>();
  // The zone reaches from 1.5 to 2.5 in height. The ball starts above it at 4 and comes to rest
  // below it at 0.25, so it passes through completely.
  volume.SetSize({2, 1, 2});
  volume.SetIsTrigger(true);
  ContactRecorder& onZone = Record(zone);
  GameObject& ball = Ball("Ball", {0, 4, 0}, 0.25f);
  ContactRecorder& onBall = Record(ball);

  Simulate(3);
  ASSERT_EQ(onZone.triggers.size(), 1u);
  EXPECT_EQ(onZone.triggers[0].get(), ball.GetComponent<SphereCollider>());
  ASSERT_EQ(onBall.triggers.size(), 1u) << "the body that entered is told as well";
  EXPECT_EQ(onBall.triggers[0].get(), &volume);
  // A trigger pair must produce trigger events only, never a collision on top.
  EXPECT_TRUE(onZone.collisions.empty());
  EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.02f) << "fell through onto the ground";
  EXPECT_EQ(onBall.CollisionsWith(zone), 0);
}

TEST_F(EventsTest, TriggerOnABodyReportsWhatItSweepsOverButNotItsOwnBody) {
  GameObject& crate = Box("Crate", {0, 2, 3});
  Body(crate).SetIsKinematic(true);
  GameObject& mover = Box("Mover", {0, 2, 0}, glm::vec3(0.5f));
  Body(mover).SetIsKinematic(true);
  // The sensor has no body of its own and belongs to its parent's. The recorder sits on the
  // parent, so this also checks that events of a child's trigger reach the object with the body.
  GameObject& sensor = scene.CreateGameObject("Sensor", &mover);
  auto& reach = sensor.AddComponent<SphereCollider>();
  // Reaches 1.2 m, while the crate's near face is 2.5 m away, so at first only the mover's own box
  // lies inside.
  reach.SetRadius(1.2f);
  reach.SetIsTrigger(true);
  ContactRecorder& onMover = Record(mover);
  Simulate(0.5f);
  EXPECT_TRUE(onMover.triggers.empty()) << "its own box is inside it and does not count";

  // 50 steps of 0.04 m make 2 m. The sphere then reaches to 3.2 and into the crate, while the
  // mover's own box ends at 2.25 and never touches it.
  for (int i = 0; i < 50; ++i) {
    Body(mover).MovePosition(mover.transform().position() + glm::vec3(0, 0, 0.04f));
    Step();
  }
  ASSERT_EQ(onMover.triggers.size(), 1u);
  EXPECT_EQ(onMover.triggers[0].get(), crate.GetComponent<BoxCollider>());
  EXPECT_NEAR(sensor.transform().position().z, 2, 1e-4f) << "the trigger moved with its body";
}

// Which pairs make events when one side does not move: scenery, a kinematic body, triggers.
struct RuleCase {
  const char* name;
  // The second object is always scenery, so only the first has these switches. firstKinematic is
  // read only when firstHasBody is set.
  bool firstHasBody, firstKinematic, firstTrigger;
  bool secondTrigger;
  // Counted per side: both objects are expected to hear the same number.
  int expectedCollisions, expectedTriggers;
};
void PrintTo(const RuleCase& c, std::ostream* os) {
  *os << c.name;
}

// PhysicsFixture already brings in the GoogleTest base class, so only the parameter interface is
// added; TestWithParam would bring in that base a second time.
class EventRulesTest : public PhysicsFixture, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(EventRulesTest, OverlappingPairReports) {
  const RuleCase& c = GetParam();
  GameObject& first = scene.CreateGameObject("First");
  first.transform().SetPosition({0, 1, 0});
  first.AddComponent<BoxCollider>().SetIsTrigger(c.firstTrigger);
  if (c.firstHasBody) {
    Rigidbody& rb = first.AddComponent<Rigidbody>();
    rb.SetIsKinematic(c.firstKinematic);
    // Otherwise a dynamic body would fall away, and the case would no longer be about the overlap
    // alone.
    rb.SetUseGravity(false);
  }
  GameObject& second = scene.CreateGameObject("Second");
  // Half a metre apart, so the two boxes overlap from the very first step.
  second.transform().SetPosition({0.5f, 1, 0});
  second.AddComponent<BoxCollider>().SetIsTrigger(c.secondTrigger);
  ContactRecorder& a = Record(first);
  ContactRecorder& b = Record(second);
  Simulate(0.5f);
  EXPECT_EQ(a.collisions.size(), static_cast<size_t>(c.expectedCollisions));
  EXPECT_EQ(b.collisions.size(), static_cast<size_t>(c.expectedCollisions));
  EXPECT_EQ(a.triggers.size(), static_cast<size_t>(c.expectedTriggers));
  EXPECT_EQ(b.triggers.size(), static_cast<size_t>(c.expectedTriggers));
}

// Read together, the rows give the rule: a collision needs a dynamic body and two solid colliders,
// while a trigger event needs a Rigidbody on at least one side, and a kinematic one is enough.
INSTANTIATE_TEST_SUITE_P(
    Rules, EventRulesTest,
    ::testing::Values(
        // name, first: body, kinematic, trigger; second (scenery): trigger; collisions, triggers
        RuleCase{"TwoPiecesOfScenery", false, false, false, false, 0, 0},
        RuleCase{"SceneryTriggerOverScenery", false, false, true, false, 0, 0},
        RuleCase{"KinematicOnScenery", true, true, false, false, 0, 0},
        RuleCase{"KinematicInSceneryTrigger", true, true, false, true, 0, 1},
        RuleCase{"KinematicTriggerOverScenery", true, true, true, false, 0, 1},
        RuleCase{"DynamicInSceneryTrigger", true, false, false, true, 0, 1},
        RuleCase{"DynamicOnScenery", true, false, false, false, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventsTest, EventsOfOneStepArriveInCreationOrderOfTheColliders) {
  Ground();
  // All listeners share this one list, so it records the order across objects and not just within
  // each.
  std::vector<std::string> heard;
  struct Listener : Behaviour {
    // A local struct cannot use the test's local variables, so the list comes in through a
    // pointer, set before the first step can raise an event.
    std::vector<std::string>* heard = nullptr;
    void OnCollisionEnter(const Collision& c) override {
      heard->push_back(gameObject().name + "<" + c.gameObject->name);
    }
  };
  // Boxes created in an order unrelated to their place; all land in the same step.
  for (const char* name : {"C", "A", "B"}) {
    // From left to right the boxes are A, B, C but they are created as C, A, B, so sorting by name
    // or by place would give a different result.
    const float x = name[0] == 'A' ? -2.f : name[0] == 'B' ? 0.f : 2.f;
    GameObject& box = Box(name, {x, 0.6f, 0});
    box.AddComponent<Listener>().heard = &heard;
  }
  Simulate(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"C<Ground", "A<Ground", "B<Ground"}));
}

TEST_F(EventsTest, AHandlerMayDestroyTheOtherSideAtOnce) {
  Ground();
  GameObject& a = Box("A", {0, 0.5f, 0});
  // Its underside is half a metre above the top of A, so it lands on A and not on the ground.
  GameObject& b = Box("B", {0, 2, 0});
  struct Eraser : Behaviour {
    void OnCollisionEnter(const Collision& c) override {
      // Destroys the object in the middle of event delivery. The name is checked because A also
      // touches the ground, which has to survive.
      if (c.gameObject->name == "B") scene().DestroyImmediate(*c.gameObject);
    }
  };
  // Added before the recorder so that it hears the event first; in the other order the recorder
  // would have noted B before it was gone.
  a.AddComponent<Eraser>();
  ContactRecorder& onA = Record(a);
  Simulate(2);
  EXPECT_EQ(scene.Find("B"), nullptr);
  EXPECT_EQ(onA.CollisionsWith(b), 0) << "the later listener no longer hears about it";
}

}  // namespace
}  // namespace platform::testing
