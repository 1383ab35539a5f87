// OverlapSphere, Raycast and taps on the 3D world.
#include "physics_fixture.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/render/camera.h"

namespace platform::testing {
namespace {

// Checks spatial queries on the physics world, then taps that travel from a queued pointer event
// to a counter on the object they reach. The query tests place colliders, call OverlapSphere or
// Raycast directly and compare what comes back. The tap tests project a world position to a screen
// pixel through the camera, queue a press and a release there with a frame after each, and read
// pointerDowns from the recorders. One test builds its own engine instead of using a fixture,
// because the order in which subsystems are added decides who sees the pointer first.
class QueriesTest : public PhysicsFixture {};

// Shapes placed around a sphere of radius 2 at the origin, each with the gap between its
// nearest point and the sphere's surface (negative: reaching in).
struct Placed {
  const char* name;
  glm::vec3 position;
  std::function<void(GameObject&)> add;
  // True when the sphere must return this collider; the names of these rows, in table order, form
  // the expected list.
  bool inside;
};

TEST_F(QueriesTest, OverlapSphereReturnsExactlyTheCollidersWithinReach) {
  const std::vector<Placed> placed = {
      {"BoxFaceJustIn",
       {2.49f, 0, 0},
       [](GameObject& go) { go.AddComponent<BoxCollider>(); },
       true},
      {"BoxFaceJustOut",
       {-2.51f, 0, 0},
       [](GameObject& go) { go.AddComponent<BoxCollider>(); },
       false},
      // Each face plane of this box is within reach, its nearest corner (2.03 m) is not.
      {"BoxCornerOut",
       {1.67f, 1.67f, 1.67f},
       [](GameObject& go) { go.AddComponent<BoxCollider>(); },
       false},
      {"BoxCornerIn",
       {1.62f, 1.62f, 1.62f},
       [](GameObject& go) { go.AddComponent<BoxCollider>(); },
       true},
      {"BallJustIn",
       {0, 2.29f, 0},
       [](GameObject& go) { go.AddComponent<SphereCollider>().SetRadius(0.3f); },
       true},
      {"BallJustOut",
       {0, -2.31f, 0},
       [](GameObject& go) { go.AddComponent<SphereCollider>().SetRadius(0.3f); },
       false},
      {"CapsuleEndIn",
       {0, 0, 2.98f},
       [](GameObject& go) {
         auto& c = go.AddComponent<CapsuleCollider>();
         c.SetRadius(0.2f);
         // Laid along z the capsule points its end at the sphere. Upright, its nearest side would
         // be at 2.98 - 0.2 = 2.78, out of reach.
         c.SetDirection(2);
       },
       true},
      {"HullConeTipOut",
       {0, 0, -2.52f},
       [](GameObject& go) {
         // A quarter turn about x carries local +y onto +z, which from z = -2.52 points at the
         // origin.
         go.transform().SetEulerAngles({90, 0, 0});  // tip towards the sphere
         go.AddComponent<MeshCollider>().SetMesh("cone");
       },
       false},
      {"HullCubeFaceIn",
       {-2.49f, 0, 0},
       [](GameObject& go) { go.AddComponent<MeshCollider>().SetMesh("cube"); },
       true},
      {"HullCubeFaceOut",
       {0, -2.51f, 0},
       [](GameObject& go) { go.AddComponent<MeshCollider>().SetMesh("cube"); },
       false},
      {"Inside", {0.2f, 0, 0}, [](GameObject& go) { go.AddComponent<SphereCollider>(); }, true},
  };
  // Filled in the order the objects are created, because the comparison below also checks order
  // and repeats.
  std::vector<Collider*> expected;
  for (const Placed& p : placed) {
    GameObject& go = scene.CreateGameObject(p.name);
    go.transform().SetPosition(p.position);
    p.add(go);
    if (p.inside) expected.push_back(go.GetComponent<Collider>());
  }
  Step();
  // The radius must stay 2: the positions in the table are worked out for it.
  const auto found = world.OverlapSphere({0, 0, 0}, 2);
  std::vector<std::string> names, wanted;
  for (Collider* c : found) names.push_back(c->gameObject().name);
  for (Collider* c : expected) wanted.push_back(c->gameObject().name);
  EXPECT_EQ(names, wanted) << "each once, in creation order";
}

// All three colliders are within 1.5 of the origin: the boxes at x = 1 and x = -1, and the sensor,
// whose centre at (1, 1, 0) is 1.41 away. Each query then drops a different one of them.
TEST_F(QueriesTest, OverlapSphereFiltersLayersAndTriggersAndSeesBodyParts) {
  GameObject& plain = Box("Plain", {1, 0, 0});
  // The comparison further down takes the address of Body(plain) again, so the helper must hand
  // back the same rigidbody on a second call.
  Body(plain).SetUseGravity(false);
  GameObject& hidden = Box("Hidden", {-1, 0, 0});
  hidden.SetLayer(8);
  GameObject& sensor = scene.CreateGameObject("Sensor", &plain);
  sensor.transform().SetLocalPosition({0, 1, 0});
  auto& zone = sensor.AddComponent<SphereCollider>();
  zone.SetIsTrigger(true);
  // No Step() is called before this query, so colliders must be found without simulating first.
  const auto all = world.OverlapSphere({0, 0, 0}, 1.5f);
  EXPECT_EQ(all.size(), 3u);
  // Every bit but bit 8 is set, which leaves out Hidden alone; Plain comes first because it was
  // created before the sensor.
  const auto layered = world.OverlapSphere({0, 0, 0}, 1.5f, ~(1u << 8));
  ASSERT_EQ(layered.size(), 2u);
  EXPECT_EQ(layered[0]->gameObject().name, "Plain");
  EXPECT_EQ(layered[1], &zone);
  EXPECT_EQ(layered[1]->attachedRigidbody(), &Body(plain)) << "a trigger on a body's child";
  // With triggers off the sensor drops out, while Hidden is back because the mask lets all layers
  // through.
  const auto solid = world.OverlapSphere({0, 0, 0}, 1.5f, Layers::All, false);
  EXPECT_EQ(solid.size(), 2u);
}

// The ray runs along +z at height 0.5, level with the ground, so it can meet only the two boxes.
// From z = -3 it reaches the trigger's face at 1.5 first, then the crate's face at 3.5, which
// gives the distance 3.5 + 3 = 6.5.
TEST_F(QueriesTest, RaycastFindsTheNearestColliderWithPointNormalAndDistance) {
  GameObject& ground = Ground();
  GameObject& crate = Box("Crate", {0, 0.5f, 4});
  // A kinematic body is not moved by gravity or contacts, so the step leaves the crate where the
  // numbers below expect it.
  Body(crate).SetIsKinematic(true);
  GameObject& front = scene.CreateGameObject("Front");
  front.transform().SetPosition({0, 0.5f, 2});
  auto& fog = front.AddComponent<BoxCollider>();
  fog.SetIsTrigger(true);
  Step();
  const Ray ray{{0, 0.5f, -3}, {0, 0, 1}};

  auto hit = world.Raycast(ray);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, &fog) << "triggers count by default";
  hit = world.Raycast(ray, 100, Layers::All, false);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, crate.GetComponent<BoxCollider>());
  EXPECT_EQ(hit->rigidbody, &Body(crate));
  EXPECT_EQ(hit->gameObject, &crate);
  EXPECT_NEAR(hit->distance, 6.5f, 1e-3f);
  EXPECT_NEAR(hit->point.z, 3.5f, 1e-3f);
  EXPECT_NEAR(hit->normal.z, -1, 1e-3f);
  // The limit of 6 ends the ray at z = 3, half a metre short of the crate.
  EXPECT_FALSE(world.Raycast(ray, 6, Layers::All, false)) << "out of reach";

  crate.SetLayer(3);
  hit = world.Raycast(ray, 100, ~(1u << 3), false);
  EXPECT_FALSE(hit) << "the crate's layer is masked out and nothing is behind it";
  // Straight down through the crate's place: with its layer masked out the ray goes on to the
  // ground. The trigger is allowed here but spans only z 1.5 to 2.5, so it is not in the way.
  hit = world.Raycast({{0, 5, 4}, {0, -1, 0}}, 100, ~(1u << 3));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject, &ground);
  EXPECT_NEAR(hit->normal.y, 1, 1e-3f);
}

// The crate sits at the origin, where a query that merely ignored its bad argument could find it;
// a radius of -1 taken as 1 would.
TEST_F(QueriesTest, BadQueriesAreLoggedAndFindNothing) {
  Box("Crate", {0, 0, 0});
  LogCapture log;
  EXPECT_FALSE(world.Raycast({{0, 0, -5}, {0, 0, 0}}));
  EXPECT_TRUE(world.OverlapSphere({0, 0, 0}, -1).empty());
  EXPECT_TRUE(world.OverlapSphere({NAN, 0, 0}, 1).empty());
  // One line for each of the three bad queries, counted before the good one below.
  EXPECT_EQ(log.lines.size(), 3u);
  EXPECT_TRUE(world.Raycast({{0, 0, -5}, {0, 0, 2}})) << "any length of direction will do";
}

// Taps: the camera's ray through the pointer finds the object drawn under it.
class TapTest : public PhysicsFixture {
 protected:
  // The MainCamera tag is what makes taps use this camera. It stands above and behind the items
  // and looks down at them.
  TapTest() {
    GameObject& go = scene.CreateGameObject("Camera");
    go.tag = "MainCamera";
    go.transform().SetPosition({1, 6, -9});
    go.transform().LookAt({0, 1, 0});
    camera = &go.AddComponent<Camera>();
  }
  /// Presses and releases the pointer at a screen pixel (origin bottom-left).
  void Tap(const glm::vec2& pixel) {
    // The screen height goes along because queued events count y from the top, while `pixel`
    // counts it from the bottom.
    input.Queue(PointerEvent(InputEvent::Kind::PointerDown, pixel, engine.screen().height));
    engine.Frame();
    input.Queue(PointerEvent(InputEvent::Kind::PointerUp, pixel, engine.screen().height));
    engine.Frame();
  }
  Camera* camera = nullptr;
};

TEST_F(TapTest, TapOnTheSpotWhereAnObjectIsDrawnReachesThatObject) {
  Ground();
  std::vector<GameObject*> items;
  std::vector<ContactRecorder*> taps;
  for (int i = 0; i < 4; ++i) {
    items.push_back(&Box("Item" + std::to_string(i), {-3.0f + 2 * i, 0.5f + 0.3f * i, i * 0.5f}));
    taps.push_back(&Record(*items.back()));
  }
  ContactRecorder& groundTaps = Record(*scene.Find("Ground"));
  Simulate(1);
  for (int i = 0; i < 4; ++i) {
    // Read after the simulation, so the tap aims at where the item is now and not at where it was
    // placed.
    const glm::vec3 screen = camera->WorldToScreenPoint(items[i]->transform().position());
    ASSERT_GT(screen.z, 0) << "in front of the camera";
    Tap(glm::vec2(screen));
    // Counts add up over the loop: after the tap with i = 1 they must read 1, 1, 0, 0, so a tap
    // that also reached a neighbour shows at once.
    for (int j = 0; j < 4; ++j) EXPECT_EQ(taps[j]->pointerDowns, j <= i ? 1 : 0) << i << j;
  }
  Tap(glm::vec2(camera->WorldToScreenPoint({0, 0, 8})));
  EXPECT_EQ(groundTaps.pointerDowns, 1) << "scenery is told on its own object";
  Tap({5, static_cast<float>(engine.screen().height) - 5});
  for (auto* t : taps) EXPECT_EQ(t->pointerDowns, 1) << "the sky hits nothing";
  EXPECT_EQ(groundTaps.pointerDowns, 1);
}

TEST_F(TapTest, ATapOnAPartOfABodyReachesTheBodysObject) {
  GameObject& holder = Box("Holder", {0, 1, 0}, glm::vec3(0.2f));
  // Keeps the holder, and the part with it, at height 1 while the tap's frames run.
  Body(holder).SetIsKinematic(true);
  GameObject& part = scene.CreateGameObject("Part", &holder);
  part.transform().SetLocalPosition({2, 0, 0});
  part.AddComponent<SphereCollider>().SetIsTrigger(true);
  ContactRecorder& onHolder = Record(holder);
  ContactRecorder& onPart = Record(part);
  // Aims at the part, two metres from the holder's own small box, so the press can get to the
  // holder only by way of the part's collider.
  Tap(glm::vec2(camera->WorldToScreenPoint({2, 1, 0})));
  EXPECT_EQ(onHolder.pointerDowns, 1) << "triggers count for taps";
  EXPECT_EQ(onPart.pointerDowns, 0);
}

TEST(TapUiTest, APointerTheUiTookReachesNoObject) {
  // The UI looks first (added before the raycaster) and takes the pointer.
  struct Blocker : Subsystem {
    Input* input = nullptr;
    bool take = true;
    void ProcessInput() override {
      if (take && input->pointer().down) input->TakePointer();
    }
  };
  Engine engine;
  Input& input = engine.AddSubsystem<Input>();
  Blocker& ui = engine.AddSubsystem<Blocker>();
  ui.input = &input;
  engine.AddSubsystem<PhysicsWorld>(engine);
  engine.AddSubsystem<PointerRaycaster>(engine);
  GameObject& eye = engine.scene().CreateGameObject("Camera");
  eye.tag = "MainCamera";
  eye.transform().SetPosition({0, 0, -5});
  const Camera& lens = eye.AddComponent<Camera>();
  GameObject& target = engine.scene().CreateGameObject("Target");
  target.AddComponent<BoxCollider>();
  ContactRecorder& onTarget = target.AddComponent<ContactRecorder>();
  const glm::vec3 centre = lens.WorldToScreenPoint({0, 0, 0});
  // Two full taps on the same pixel, the first taken by the UI and the second let through. The
  // second also shows that taking one pointer does not block the next.
  for (bool take : {true, false}) {
    ui.take = take;
    input.Queue(PointerEvent(InputEvent::Kind::PointerDown, centre, engine.screen().height));
    engine.Frame();
    input.Queue(PointerEvent(InputEvent::Kind::PointerUp, centre, engine.screen().height));
    engine.Frame();
  }
  EXPECT_EQ(onTarget.pointerDowns, 1) << "only the tap the UI let through";
}

// A tap that misses every item goes to the one item drawn within the near radius of it, also
// when its ray lands on scenery; with two that near, or none, nothing is guessed.
TEST_F(TapTest, ANearMissReachesTheOneItemWithinAFingersRadius) {
  raycaster.SetNearRadius(72);
  GameObject& ground = Ground();
  ContactRecorder& onGround = Record(ground);
  // Two small items 0.8 m apart; the camera stands about 10 m away.
  GameObject& left = Box("Left", {-0.4f, 0.2f, 0}, glm::vec3(0.2f));
  GameObject& right = Box("Right", {0.4f, 0.2f, 0}, glm::vec3(0.2f));
  // Over three metres from Right, so a tap near this item has just one candidate.
  GameObject& far = Box("Far", {3.5f, 0.2f, 0}, glm::vec3(0.2f));
  Body(left).SetIsKinematic(true);
  Body(right).SetIsKinematic(true);
  Body(far).SetIsKinematic(true);
  ContactRecorder& onLeft = Record(left);
  ContactRecorder& onRight = Record(right);
  ContactRecorder& onFar = Record(far);
  // The ground's recorder is left out on purpose: it can be hit directly but is never a candidate
  // for the near pick.
  for (ContactRecorder* r : {&onLeft, &onRight, &onFar}) r->takesTaps = true;
  // The offsets below are meant for a screen 720 wide; at 1440 the scale is 2 and 50 becomes 100.
  const float scale = static_cast<float>(engine.screen().width) / 720;
  auto pixel = [&](glm::vec3 world) { return glm::vec2(camera->WorldToScreenPoint(world)); };
  const glm::vec2 farAt = pixel(far.transform().position());
  struct Case {
    const char* what;
    glm::vec2 at;
    int left, right, far, ground;
  };
  // A direct hit wins even with a second item close by. Otherwise 50 is inside the radius of 72
  // and 120 is outside, and a near pick takes the tap away from the ground, whose count stays 0.
  const Case cases[] = {
      {"on the item itself", pixel(left.transform().position()), 1, 0, 0, 0},
      {"on the grass, 50 px beside one item", farAt + glm::vec2(0, -50) * scale, 0, 0, 1, 0},
      {"on the grass between two items", pixel({0, 0.05f, 0}), 0, 0, 0, 1},
      {"on the grass, 120 px from everything", farAt + glm::vec2(120, 0) * scale, 0, 0, 0, 1},
      {"in the sky, 50 px above one item", farAt + glm::vec2(0, 50) * scale, 0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The recorders are shared by all cases, so each case starts from zero.
    for (ContactRecorder* r : {&onLeft, &onRight, &onFar, &onGround}) r->pointerDowns = 0;
    Tap(c.at);
    EXPECT_EQ(onLeft.pointerDowns, c.left);
    EXPECT_EQ(onRight.pointerDowns, c.right);
    EXPECT_EQ(onFar.pointerDowns, c.far);
    EXPECT_EQ(onGround.pointerDowns, c.ground) << "a miss with no single item near stays a miss";
  }
  onFar.takesTaps = false;
  onFar.pointerDowns = 0;
  Tap(farAt + glm::vec2(0, -50) * scale);
  EXPECT_EQ(onFar.pointerDowns, 0) << "only what takes taps is picked";
  raycaster.SetNearRadius(0);
  // Switched back on so that the radius is the only difference from the case in which this same
  // tap reached Far.
  onFar.takesTaps = true;
  Tap(farAt + glm::vec2(0, -50) * scale);
  EXPECT_EQ(onFar.pointerDowns, 0) << "radius 0: no near pick";
}

TEST_F(TapTest, NoMainCameraNoTap) {
  GameObject& box = Box("Box", {0, 1, 0});
  ContactRecorder& taps = Record(box);
  // Worked out while the camera still has its tag, and used for both taps.
  const glm::vec2 pixel(camera->WorldToScreenPoint({0, 1, 0}));
  // Only the tag changes and the camera component stays, so it is the tag that decides.
  camera->gameObject().tag = "Untagged";
  Tap(pixel);
  EXPECT_EQ(taps.pointerDowns, 0);
  camera->gameObject().tag = "MainCamera";
  // The same pixel now hits, which proves that the first tap failed for want of a main camera and
  // not through bad aim.
  Tap(pixel);
  EXPECT_EQ(taps.pointerDowns, 1);
}

}  // namespace
}  // namespace platform::testing
