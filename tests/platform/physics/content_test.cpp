// Physics components in content and copies: registered names, fields, bad values, Instantiate.
#include <glm/gtx/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "physics_fixture.h"
#include "platform/assets/prefab.h"
#include "platform/core/dump.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"

namespace platform::testing {
namespace {

class ContentTest : public PhysicsFixture {
 protected:
  // Parses the text and instantiates it as a prefab in the fixture's scene. Malformed JSON makes
  // parse throw, which fails the test before anything is created.
  GameObject* Load(const char* text) {
    return scene.Instantiate(Prefab("Test/Item", nlohmann::json::parse(text)));
  }
};

TEST_F(ContentTest, AuthoredFieldsReachTheSimulation) {
  Ground();
  GameObject* item = Load(R"({
    "name": "Plank", "transform": {"position": [0, 3, 0]},
    "components": [
      {"type": "Rigidbody", "mass": 2.5, "drag": 0.5, "angularDrag": 0.2, "useGravity": true,
       "isKinematic": false, "constraints": 112, "collisionDetectionMode": 1},
      {"type": "BoxCollider", "size": [2, 0.2, 0.5], "center": [0, 0.1, 0], "friction": 0.4,
       "bounciness": 0.05}
    ],
    "children": [
      {"name": "Sensor", "components": [
        {"type": "SphereCollider", "radius": 0.3, "isTrigger": true}]},
      {"name": "Peg", "transform": {"position": [0.8, 0, 0]}, "components": [
        {"type": "CapsuleCollider", "radius": 0.1, "height": 0.6, "direction": 1}]},
      {"name": "Knob", "transform": {"position": [-0.8, 0, 0]}, "components": [
        {"type": "MeshCollider", "mesh": "sphere"}]}
    ]})");
  ASSERT_NE(item, nullptr);
  Rigidbody& rb = Body(*item);
  EXPECT_FLOAT_EQ(rb.mass(), 2.5f);
  // Content writes enums as numbers: 112 has to arrive as FreezeRotation, and mode 1 as
  // Continuous.
  EXPECT_EQ(rb.constraints(), RigidbodyConstraints::FreezeRotation);
  EXPECT_EQ(rb.collisionDetectionMode(), CollisionDetectionMode::Continuous);
  auto* box = item->GetComponent<BoxCollider>();
  EXPECT_EQ(box->size(), glm::vec3(2, 0.2f, 0.5f));
  EXPECT_FLOAT_EQ(box->friction(), 0.4f);
  EXPECT_TRUE(item->Find("Sensor")->GetComponent<SphereCollider>()->isTrigger());
  // The plank's own box plus the sphere, capsule and mesh of its three children. A trigger counts
  // as attached like a solid collider.
  EXPECT_EQ(rb.attachedColliders().size(), 4u);
  // Knob has no Rigidbody of its own, so its collider belongs to the body of its parent.
  EXPECT_EQ(item->Find("Knob")->GetComponent<MeshCollider>()->attachedRigidbody(), &rb);

  // Tilted so that it lands on one end: without the frozen rotation, contact with the ground would
  // turn the plank away from 30 degrees within the three seconds.
  item->transform().SetRotation(Transform::EulerToQuat({0, 0, 30}));
  Simulate(3);
  EXPECT_NEAR(TiltDegrees(*item), 30, 0.01f) << "rotation frozen";
}

TEST_F(ContentTest, ACopyOfAMovingBodyMovesOnAsTheOriginalDoes) {
  GameObject& original = Box("Thrown", {0, 10, 0}, {1, 0.5f, 0.5f}, 3);
  Rigidbody& rb = Body(original);
  rb.SetDrag(0.3f);
  rb.SetConstraints(RigidbodyConstraints::FreezePositionZ);
  original.GetComponent<BoxCollider>()->SetFriction(0.2f);
  rb.SetVelocity({2, 5, 0});
  rb.SetAngularVelocity({0, 0, 3});
  // Copied in mid-flight, so the velocities compared below are the result of gravity and drag and
  // not just the values set above.
  Step(3);

  GameObject& copy = scene.Instantiate(original);
  Rigidbody& copyBody = Body(copy);
  EXPECT_FLOAT_EQ(copyBody.mass(), 3);
  EXPECT_FLOAT_EQ(copyBody.drag(), 0.3f);
  EXPECT_EQ(copyBody.constraints(), RigidbodyConstraints::FreezePositionZ);
  EXPECT_FLOAT_EQ(copy.GetComponent<BoxCollider>()->friction(), 0.2f);
  // Compared exactly: the copy has to take over the state of motion, not only the authored
  // settings.
  EXPECT_EQ(copyBody.velocity(), rb.velocity());
  EXPECT_EQ(copyBody.angularVelocity(), rb.angularVelocity());

  // Apart, both fly the same way: the same settings in a body of its own.
  copy.transform().SetPosition(original.transform().position() + glm::vec3(0, 0, 5));
  // The 5 m offset along z keeps the boxes from colliding with each other, and FreezePositionZ on
  // both keeps that gap while they fly.
  Step(10);
  EXPECT_EQ(copyBody.velocity(), rb.velocity());
  // The product is the rotation left between the two poses, so its angle is zero when they agree.
  // It gets a small tolerance where the velocities must match exactly.
  EXPECT_LT(glm::angle(copy.transform().rotation() * glm::inverse(original.transform().rotation())),
            1e-3f);
  // Pushes the copy alone. If both objects drove one body, the two velocities would stay equal;
  // the check asks for 19 of the 20 to leave room for drag.
  copyBody.AddForce({0, 20, 0}, ForceMode::VelocityChange);
  Step();
  EXPECT_GT(copyBody.velocity().y, rb.velocity().y + 19);
}

TEST_F(ContentTest, DumpingATreeChangesNothing) {
  Ground();
  GameObject& box = Box("Box", {0, 0.5f, 0});
  Simulate(3);
  ASSERT_TRUE(Body(box).IsSleeping());
  const std::string text = DumpTree(box);
  // Proves that the dump really visited the physics components; otherwise the sleep check below
  // would say nothing about reading them.
  EXPECT_NE(text.find("Rigidbody"), std::string::npos);
  EXPECT_NE(text.find("BoxCollider"), std::string::npos);
  Step();
  EXPECT_TRUE(Body(box).IsSleeping()) << "reading the fields neither wakes nor rebuilds";
}

TEST_F(ContentTest, BadValuesAreLoggedKeptAndUsedSafely) {
  Ground();
  // Has to exist before Load, so that messages logged while the content is instantiated are caught
  // as well.
  LogCapture log;
  GameObject* item = Load(R"({
    "name": "Broken", "transform": {"position": [0, 2, 0]},
    "components": [
      {"type": "Rigidbody", "mass": -3},
      {"type": "BoxCollider", "size": [0, 1, 1]},
      {"type": "MeshCollider", "mesh": "teapot"}
    ]})");
  ASSERT_NE(item, nullptr);
  Step();
  EXPECT_TRUE(log.Contains("mass -3")) << "the bad mass is named";
  EXPECT_TRUE(log.Contains("box size"));
  EXPECT_TRUE(log.Contains("teapot"));
  EXPECT_FLOAT_EQ(Body(*item).mass(), -3) << "the authored value is kept";
  Simulate(2);
  // Two seconds of free fall cover about 20 m, so anything still held by the ground would be far
  // above -5.
  EXPECT_LT(item->transform().position().y, -5) << "no usable shape: it falls through";

  // Fixed at run time, the box takes part again; a bad setter call changes nothing.
  log.lines.clear();
  // The item has fallen for about two seconds, so its position and its speed are both reset before
  // the box becomes solid again.
  item->transform().SetPosition({0, 2, 0});
  Body(*item).SetVelocity({0, 0, 0});
  item->GetComponent<BoxCollider>()->SetSize({1, 1, 1});
  Body(*item).SetMass(-1);
  // The one line comes from the refused mass; neither the valid size nor the mesh that is still
  // unknown adds another.
  EXPECT_EQ(log.lines.size(), 1u);
  Body(*item).SetMass(2);
  Simulate(2);
  // The box is now 1 m high, so at rest its centre is half a metre above the ground.
  EXPECT_NEAR(item->transform().position().y, 0.5f, 0.02f);
}

TEST_F(ContentTest, EveryPhysicsComponentIsRegistered) {
  for (const char* name :
       {"Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider"}) {
    EXPECT_TRUE(engine.registry().Has(name)) << name;
    // Goes from name to object and back to the name, so a type registered under another
    // component's name would show up.
    EXPECT_EQ(engine.registry().NameOf(*engine.registry().Create(name)), name);
  }
}

}  // namespace
}  // namespace platform::testing
