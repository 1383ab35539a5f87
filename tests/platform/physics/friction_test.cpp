// Sliding friction: a contact grips with the average of its two colliders' frictions, per
// collider of a body made of several, and a friction changed at run time takes effect.
#include "physics_fixture.h"

namespace platform::testing {
namespace {

struct SlideCase {
  const char* name;
  float ground;
  std::vector<float> parts;  // one box collider side by side per friction, on one body
  float changedTo;           // < 0: kept; otherwise every part's friction after settling
  float expectedFriction;
};
void PrintTo(const SlideCase& c, std::ostream* os) {
  *os << c.name;
}

class SlideTest : public PhysicsFixture, public ::testing::WithParamInterface<SlideCase> {};

// A flat body pushed along the ground slows by friction × g: its speed after 0.4 s says which
// friction the contacts used (Bullet's own product would give far less).
TEST_P(SlideTest, SlowsByTheAverageFriction) {
  const SlideCase& c = GetParam();
  Ground().GetComponent<BoxCollider>()->SetFriction(c.ground);
  GameObject& sled = scene.CreateGameObject("Sled");
  sled.transform().SetPosition({0, 0.25f, 0});
  std::vector<BoxCollider*> parts;
  const float width = 1.0f;
  for (size_t i = 0; i < c.parts.size(); ++i) {
    GameObject& part = scene.CreateGameObject("Part" + std::to_string(i));
    part.SetParent(&sled, false);
    // Side by side across the direction of travel: each carries half of the weight.
    part.transform().SetLocalPosition(
        {0, 0, (static_cast<float>(i) - (c.parts.size() - 1) * 0.5f) * width});
    auto& box = part.AddComponent<BoxCollider>();
    box.SetSize({1, 0.5f, width});
    box.SetFriction(c.parts[i]);
    parts.push_back(&box);
  }
  Rigidbody& rb = sled.AddComponent<Rigidbody>();
  rb.SetAngularDrag(0);
  Simulate(0.5f);
  if (c.changedTo >= 0) {
    for (BoxCollider* box : parts) box->SetFriction(c.changedTo);
  }
  constexpr float kStart = 4, kSeconds = 0.4f;
  rb.SetVelocity({kStart, 0, 0});
  Simulate(kSeconds);
  const float expected = kStart - c.expectedFriction * 9.81f * kSeconds;
  // Within 0.05 of the friction: a neighbouring case (0.1 apart) would not pass.
  EXPECT_NEAR(rb.velocity().x, expected, 0.2f);
  EXPECT_NEAR(TiltDegrees(sled), 0, 2) << "the sled slides flat";
}

INSTANTIATE_TEST_SUITE_P(
    Materials, SlideTest,
    ::testing::Values(SlideCase{"SameMaterial", 0.4f, {0.4f}, -1, 0.4f},
                      SlideCase{"TwoMaterials", 0.6f, {0.2f}, -1, 0.4f},
                      // Parts at 0.2 and 0.6 on 0.4 ground grip at 0.3 and 0.5.
                      SlideCase{"MixedBody", 0.4f, {0.2f, 0.6f}, -1, 0.4f},
                      SlideCase{"UniformBody", 0.4f, {0.6f, 0.6f}, -1, 0.5f},
                      SlideCase{"ChangedWhileResting", 0.4f, {0.4f}, 0, 0.2f},
                      SlideCase{"MixedMadeUniform", 0.4f, {0.2f, 0.6f}, 0.6f, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform::testing
