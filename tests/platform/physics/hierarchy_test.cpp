// Which body a collider belongs to, and shapes that follow the hierarchy.
#include <algorithm>

#include "physics_fixture.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"

namespace platform::testing {
namespace {

// Builds small object trees in a headless engine and checks which body each collider counts
// towards as parents, bodies, scales and enabled flags change. The tests set up a hierarchy
// through the fixture's helpers, change it, then read the answer from attachedRigidbody, the
// centre of mass, a raycast or the height at which something comes to rest. Two parameterised
// suites repeat one scenario, over the two ways of removing a body and over a table of collider
// shapes. Resting heights are measured from the top of the ground slab, which lies at y = 0.
class HierarchyTest : public PhysicsFixture {
 protected:
  // Compares by address, so it asks for this very collider and not for an equal one.
  static bool Has(const std::vector<Collider*>& list, const Collider* c) {
    return std::find(list.begin(), list.end(), c) != list.end();
  }
};

// The level loader's move: each authored item goes under a new holder with its own body, and
// the item's body is removed, at once or at the end of the frame.
class HolderTest : public HierarchyTest, public ::testing::WithParamInterface<bool> {};

// The item is a 1 m box with a ball as lid on a child object. Once the item's body is gone, both
// colliders must find the holder's body by walking further up, and must do so in the same call or
// frame as the removal.
TEST_P(HolderTest, ItemCollidersJoinTheHoldersBodyWhenTheItemsBodyGoes) {
  const bool immediately = GetParam();
  Ground();
  GameObject& item = Box("Item", {1, 3, 0});
  GameObject& lid = scene.CreateGameObject("Lid", &item);
  lid.transform().SetLocalPosition({0, 0.6f, 0});
  auto& lidBall = lid.AddComponent<SphereCollider>();
  lidBall.SetRadius(0.3f);
  Rigidbody& itemBody = Body(item);
  // Kinematic, so the step below leaves the item at y = 3 while the centre of mass is read for
  // placing the holder.
  itemBody.SetIsKinematic(true);
  auto* itemBox = item.GetComponent<BoxCollider>();
  Step();

  GameObject& holder = scene.CreateGameObject("Holder");
  // The holder is placed before the item is put under it. SetParent keeps the item's world pose,
  // so placing the holder afterwards would carry the item along.
  holder.transform().SetPosition(itemBody.worldCenterOfMass());
  Rigidbody& holderBody = holder.AddComponent<Rigidbody>();
  holderBody.SetMass(3);
  // The recorder sits on the holder, which has no collider of its own, so a contact can reach it
  // only through the body that the item's colliders have joined.
  ContactRecorder& tapped = Record(holder);
  item.SetParent(&holder);
  EXPECT_EQ(itemBox->attachedRigidbody(), &itemBody) << "the item's own body is nearer";
  if (immediately) {
    scene.DestroyImmediate(itemBody);
  } else {
    // Destroy leaves the body in place until the frame ends, so the colliders keep it as their
    // owner up to the Step below.
    scene.Destroy(itemBody);
    EXPECT_EQ(lidBall.attachedRigidbody(), &itemBody) << "until the end of the frame";
    Step();
  }
  EXPECT_EQ(itemBox->attachedRigidbody(), &holderBody);
  EXPECT_EQ(lidBall.attachedRigidbody(), &holderBody);
  const auto colliders = holderBody.attachedColliders();
  EXPECT_EQ(colliders.size(), 2u);
  EXPECT_TRUE(Has(colliders, itemBox) && Has(colliders, &lidBall));
  EXPECT_EQ(item.GetComponent<Rigidbody>(), nullptr);

  const float startY = holder.transform().position().y;
  Simulate(2);
  // The box centre has about 2.5 m to fall, from 3 to 0.5, so a drop of 1.5 m leaves room and
  // still proves that the holder moved with it.
  EXPECT_LT(holder.transform().position().y, startY - 1.5f) << "the holder falls with the item";
  EXPECT_NEAR(item.transform().position().y, 0.5f, 0.05f) << "the item rides in it";
  EXPECT_GE(tapped.CollisionsWith(*scene.Find("Ground")), 1) << "events reach the holder";
}

// The lambda turns the flag into the test's name suffix, which has to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Removal, HolderTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "AtOnce" : "AtEndOfFrame"; });

TEST_F(HierarchyTest, ABodyUnderAMovedParentLandsWhereTheParentPutsIt) {
  Ground();
  GameObject& holder = scene.CreateGameObject("Holder");
  holder.transform().SetPosition({10, 0, 0});
  holder.transform().SetEulerAngles({0, 90, 0});
  GameObject& box = Box("Box", {0, 2, 0});
  box.SetParent(&holder);
  // SetParent kept the world pose, so the local one is set again here. The point lies on the
  // holder's turning axis, which puts the box at world (10, 2, 0) whatever the yaw.
  box.transform().SetLocalPosition({0, 2, 0});
  Simulate(3);
  EXPECT_NEAR(glm::distance(box.transform().position(), glm::vec3(10, 0.5f, 0)), 0, 0.02f);

  // The parent moves and turns under the resting box: its poses are written in the new frame.
  holder.transform().SetPosition({-5, 0, 3});
  holder.transform().SetEulerAngles({0, 30, 0});
  // After three seconds at rest the body may be asleep. Waking it makes the physics simulate it
  // and write its pose under the moved parent.
  box.GetComponent<Rigidbody>()->WakeUp();
  Simulate(2);
  // The box stands on the holder's axis, so it follows to (-5, 0.5, 3). The holder is at y = 0,
  // which makes the local and world heights the same.
  EXPECT_NEAR(glm::distance(box.transform().position(), glm::vec3(-5, 0.5f, 3)), 0, 0.02f);
  EXPECT_NEAR(box.transform().localPosition().y, 0.5f, 0.02f);
}

// The centre is read straight after each change with no step between, so it has to be up to date
// on demand and not only after a simulated frame.
TEST_F(HierarchyTest, CentreOfMassFollowsTheVolumesOfTheSolidColliders) {
  GameObject& go = scene.CreateGameObject("Dumbbell");
  Rigidbody& rb = go.AddComponent<Rigidbody>();
  rb.SetUseGravity(false);
  GameObject& big = scene.CreateGameObject("Big", &go);
  big.transform().SetLocalPosition({-1, 0, 0});
  big.AddComponent<BoxCollider>().SetSize(glm::vec3(2));  // 8 m³
  GameObject& small = scene.CreateGameObject("Small", &go);
  small.transform().SetLocalPosition({3, 0, 0});
  small.AddComponent<BoxCollider>();  // 1 m³
  GameObject& sensor = scene.CreateGameObject("Sensor", &go);
  // Placed 50 m up so that any volume wrongly counted for the trigger would lift the centre
  // visibly off y = 0.
  sensor.transform().SetLocalPosition({0, 50, 0});
  sensor.AddComponent<SphereCollider>().SetIsTrigger(true);  // weighs nothing
  go.transform().SetPosition({10, 0, 0});
  // (-8 + 3) / 9 is about -0.556, so the centre is expected at x = 9.444.
  EXPECT_NEAR(rb.worldCenterOfMass().x, 10 + (8 * -1.f + 1 * 3.f) / 9, 1e-4f);
  EXPECT_NEAR(rb.worldCenterOfMass().y, 0, 1e-4f);

  // Scaled, the small box grows eightfold and pulls the centre its way.
  small.transform().SetLocalScale(glm::vec3(2));
  // Doubling three sides gives 8 m³, equal to the big box: (-8 + 24) / 16 = 1, so x = 11.
  EXPECT_NEAR(rb.worldCenterOfMass().x, 10 + (8 * -1.f + 8 * 3.f) / 16, 1e-4f);
  small.GetComponent<BoxCollider>()->SetEnabled(false);
  // Only the big box is left, one metre to the left of the body's origin at 10.
  EXPECT_NEAR(rb.worldCenterOfMass().x, 9, 1e-4f);
}

TEST_F(HierarchyTest, DisablingTheOnlyColliderLetsTheBodyFallThrough) {
  Ground();
  GameObject& box = Box("Box", {0, 0.5f, 0});
  Simulate(1);
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.01f);
  box.GetComponent<BoxCollider>()->SetEnabled(false);
  Simulate(1);
  // Below -2 the box's top is under -1.5, clear of the slab's underside at -1, so enabling it
  // again cannot start inside the ground.
  EXPECT_LT(box.transform().position().y, -2);
  box.GetComponent<BoxCollider>()->SetEnabled(true);
  const auto hit = world.Raycast({{0, 10, 0}, {0, -1, 0}});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject, scene.Find("Ground")) << "back in the world, below the ground";
}

TEST_F(HierarchyTest, ColliderMovedOutFromUnderABodyBecomesScenery) {
  GameObject& body = Box("Body", {0, 5, 0});
  // Without gravity the body stays where it is, so the exact comparison at the end can detect the
  // slightest push or pull from the detached shelf.
  Body(body).SetUseGravity(false);
  GameObject& shelf = scene.CreateGameObject("Shelf", &body);
  shelf.transform().SetLocalPosition({3, 0, 0});
  auto& board = shelf.AddComponent<BoxCollider>();
  board.SetSize({2, 0.2f, 2});
  EXPECT_EQ(board.attachedRigidbody(), &Body(body));
  shelf.SetParent(nullptr);
  EXPECT_EQ(board.attachedRigidbody(), nullptr);
  GameObject& ball = Ball("Ball", {3, 6, 0}, 0.25f);
  Simulate(1.5f);
  // Board centre 5, half its thickness 0.1 and the ball's radius 0.25 add up to 5.35. This also
  // shows that the shelf kept its world position when it was detached.
  EXPECT_NEAR(ball.transform().position().y, 5.35f, 0.02f) << "rests on the new scenery";
  EXPECT_EQ(body.transform().position(), glm::vec3(0, 5, 0)) << "the body is not held by it";
}

TEST_F(HierarchyTest, GrowingFromNothingTheShapeFollowsTheScale) {
  Ground();
  GameObject& holder = scene.CreateGameObject("Holder");
  holder.transform().SetPosition({0, 1, 0});
  holder.transform().SetLocalScale(glm::vec3(0));
  Rigidbody& rb = holder.AddComponent<Rigidbody>();
  // Kinematic while it grows, so that the holder stays at y = 1, in line with the ray.
  rb.SetIsKinematic(true);
  GameObject& item = scene.CreateGameObject("Item", &holder);
  item.AddComponent<BoxCollider>().SetSize(glm::vec3(1.6f));
  // Capturing starts before the first step, so a warning about the zero-sized shape would be
  // caught as well.
  LogCapture log;
  Step();
  EXPECT_FALSE(world.Raycast({{0, 1, -5}, {0, 0, 1}})) << "nothing to hit at scale 0";
  for (int i = 1; i <= 10; ++i) {
    // The steps run from 0.1 to exactly 1, so the box ends at its authored 1.6 m and its near face
    // is 0.8 m from the centre.
    holder.transform().SetLocalScale(glm::vec3(i / 10.0f));
    Step();
  }
  const auto hit = world.Raycast({{0, 1, -5}, {0, 0, 1}});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 5 - 0.8f, 1e-3f);
  EXPECT_TRUE(log.lines.empty()) << "an item growing in is no content error";
  rb.SetIsKinematic(false);
  Simulate(2);
  // The body now falls from y = 1 and rests on the half height of its child's collider, 0.8.
  EXPECT_NEAR(holder.transform().position().y, 0.8f, 0.02f);
}

// Every collider type gives a body its full size: a dropped body rests at its half height.
struct ShapeCase {
  const char* name;
  std::function<void(GameObject&)> add;
  float restingHeight;  // of the object's origin
};
// GoogleTest calls this to print the parameter; without it a failure would show the struct's raw
// bytes.
void PrintTo(const ShapeCase& c, std::ostream* os) {
  *os << c.name;
}

class ShapeRestTest : public HierarchyTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapeRestTest, RestsOnItsSurface) {
  Ground();
  GameObject& go = scene.CreateGameObject(GetParam().name);
  go.transform().SetPosition({0, 2, 0});
  GetParam().add(go);
  // The body comes after the collider here, the opposite order to the dumbbell test, so both
  // orders of adding are exercised.
  go.AddComponent<Rigidbody>();
  Simulate(3);
  EXPECT_NEAR(go.transform().position().y, GetParam().restingHeight, 0.01f);
  // Round shapes may roll on; none may bounce or sink.
  EXPECT_LT(std::abs(Body(go).velocity().y), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeRestTest,
    ::testing::Values(
        ShapeCase{"Box",
                  [](GameObject& go) {
                    go.AddComponent<BoxCollider>().SetSize({1, 0.4f, 1});
                  },
                  0.2f},
        ShapeCase{"OffCentreBox",
                  [](GameObject& go) {
                    auto& box = go.AddComponent<BoxCollider>();
                    box.SetSize({1, 0.4f, 1});
                    // The box spans 0.3 to 0.7 above the origin, so when its underside touches the
                    // ground the origin is at -0.3.
                    box.SetCenter({0, 0.5f, 0});
                  },
                  -0.3f},
        ShapeCase{"Sphere",
                  [](GameObject& go) { go.AddComponent<SphereCollider>().SetRadius(0.3f); }, 0.3f},
        ShapeCase{"LyingCapsule",
                  [](GameObject& go) {
                    auto& capsule = go.AddComponent<CapsuleCollider>();
                    capsule.SetRadius(0.25f);
                    capsule.SetHeight(1.5f);
                    // Direction 0 lays the capsule along x, so it rests on its radius and its
                    // height plays no part.
                    capsule.SetDirection(0);
                  },
                  0.25f},
        ShapeCase{"HullCube",
                  [](GameObject& go) {
                    // The scale halves the cube's height, so the hull must take it in to rest at
                    // 0.25 and not at 0.5.
                    go.transform().SetLocalScale({1, 0.5f, 1});
                    go.AddComponent<MeshCollider>().SetMesh("cube");
                  },
                  0.25f},
        ShapeCase{"HullCylinder",
                  [](GameObject& go) { go.AddComponent<MeshCollider>().SetMesh("cylinder"); },
                  0.5f},
        ShapeCase{"HullCone",
                  [](GameObject& go) { go.AddComponent<MeshCollider>().SetMesh("cone"); }, 0.5f},
        ShapeCase{"HullOfPoints",
                  [](GameObject& go) {
                    // A pyramid whose base lies in the plane of the origin, so the object rests at
                    // height 0.
                    go.AddComponent<MeshCollider>().SetPoints(
                        {{-1, 0, -1}, {1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {0, 0.6f, 0}});
                  },
                  0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform::testing
