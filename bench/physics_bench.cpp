// Fixed-step cost of a pile through our layer (an Engine frame that runs exactly one fixed step:
// FixedUpdate, sync, the Bullet step, transforms written back, contact events) against the
// same pile stepped in bare Bullet in the same run. Both piles use the same Bullet objects and
// tuning (a compound of one box per body, the same solver, sleep and contact settings, and a
// per-object friction of 0.6 on both), so the difference is the layer.
// Each iteration steps both, interleaved; the reported time is ours, the counters give both
// and the ratio. A pile is dropped afresh every kStepsPerDrop steps: falling and settling is
// what costs.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace {

using platform::Engine;
using platform::PhysicsSettings;

constexpr float kStep = 0.02f;
constexpr int kStepsPerDrop = 150;  // three seconds: the pile lands, settles and falls asleep
constexpr float kBox = 0.9f;

// Columns of five boxes on a square grid, each box a little off the one below.
std::vector<btVector3> PileLayout(int count) {
  const int columns = (count + 4) / 5;
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(columns))));
  std::vector<btVector3> centres;
  for (int i = 0; i < count; ++i) {
    const int column = i / 5, level = i % 5;
    const float jitter = static_cast<float>((i * 37) % 7 - 3) * 0.02f;
    centres.emplace_back((column % side - side / 2) * 1.2f + jitter, 0.5f + level * (kBox + 0.05f),
                         (column / side - side / 2) * 1.2f - jitter);
  }
  return centres;
}

class LayerPile {
 public:
  explicit LayerPile(const std::vector<btVector3>& centres) {
    world_ = &engine_.AddSubsystem<platform::PhysicsWorld>(engine_);
    auto& scene = engine_.scene();
    auto& ground = scene.CreateGameObject("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<platform::BoxCollider>().SetSize({200, 1, 200});
    auto& level = scene.CreateGameObject("Level");
    for (const btVector3& c : centres) {
      auto& box = scene.CreateGameObject("Box", &level);
      box.transform().SetPosition({c.x(), c.y(), c.z()});
      box.AddComponent<platform::BoxCollider>().SetSize(glm::vec3(kBox));
      bodies_.push_back(&box.AddComponent<platform::Rigidbody>());
    }
    engine_.NotifyContentReplaced();
  }
  void Step() { engine_.Frame(kStep); }
  long steps() const { return world_->stepCount(); }
  int awake() const {
    int n = 0;
    for (const platform::Rigidbody* rb : bodies_) n += rb->IsSleeping() ? 0 : 1;
    return n;
  }

 private:
  Engine engine_;
  std::vector<platform::Rigidbody*> bodies_;
  platform::PhysicsWorld* world_ = nullptr;
};

class BarePile {
 public:
  explicit BarePile(const std::vector<btVector3>& centres) {
    const PhysicsSettings tuning;
    configuration_.setConvexConvexMultipointIterations(3, 3);
    configuration_.setPlaneConvexMultipointIterations(3, 3);
    world_.setGravity(btVector3(tuning.gravity.x, tuning.gravity.y, tuning.gravity.z));
    world_.setForceUpdateAllAabbs(false);
    world_.getSolverInfo().m_numIterations = tuning.solverIterations;
    gDeactivationTime = 1;
    // Combined by the averaging hook the layer's world installs process-wide (the layer pile is
    // made first): 0.6 on 0.6 grips at 0.6 on both sides.
    const btScalar friction = 0.6f;

    groundShape_ = std::make_unique<btBoxShape>(btVector3(100, 0.5f, 100));
    ground_.setCollisionShape(groundShape_.get());
    ground_.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    ground_.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    ground_.setFriction(friction);
    world_.addCollisionObject(&ground_);
    ground_.forceActivationState(ISLAND_SLEEPING);

    box_ = std::make_unique<btBoxShape>(btVector3(kBox / 2, kBox / 2, kBox / 2));
    box_->setMargin(0.04f);
    btVector3 inertia;
    box_->calculateLocalInertia(1, inertia);
    // Angular drag 0.05 per second, as Bullet damping per 0.02 s step.
    const btScalar angularDamping = 1 - std::pow(1 - 0.05f * kStep, 1 / kStep);
    for (const btVector3& c : centres) {
      auto compound = std::make_unique<btCompoundShape>(false, 1);
      compound->addChildShape(btTransform::getIdentity(), box_.get());
      btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, compound.get(), inertia);
      info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), c);
      info.m_friction = friction;
      info.m_angularDamping = angularDamping;
      info.m_linearSleepingThreshold = tuning.linearSleepThreshold;
      info.m_angularSleepingThreshold = tuning.angularSleepThreshold;
      auto body = std::make_unique<btRigidBody>(info);
      world_.addRigidBody(body.get());
      compounds_.push_back(std::move(compound));
      bodies_.push_back(std::move(body));
    }
  }
  ~BarePile() {
    for (auto& body : bodies_) world_.removeRigidBody(body.get());
    world_.removeCollisionObject(&ground_);
  }
  void Step() { world_.stepSimulation(kStep, 0, kStep); }
  int awake() const {
    int n = 0;
    for (const auto& body : bodies_) n += body->getActivationState() == ISLAND_SLEEPING ? 0 : 1;
    return n;
  }

 private:
  btDefaultCollisionConfiguration configuration_;
  btCollisionDispatcher dispatcher_{&configuration_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
  std::unique_ptr<btBoxShape> groundShape_, box_;
  btCollisionObject ground_;
  std::vector<std::unique_ptr<btCompoundShape>> compounds_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
};

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// Times one fixed step of our layer and then of bare Bullet on the same pile; the benchmark's own
// time is the layer's.
struct SideBySide {
  double layerTime = 0, bareTime = 0;

  template <typename Layer, typename Bare>
  void Step(Layer& layer, Bare& bare, benchmark::State& state) {
    const auto t0 = std::chrono::steady_clock::now();
    layer.Step();
    const auto t1 = std::chrono::steady_clock::now();
    bare.Step();
    const auto t2 = std::chrono::steady_clock::now();
    layerTime += Seconds(t1 - t0);
    bareTime += Seconds(t2 - t1);
    state.SetIterationTime(Seconds(t1 - t0));
  }
  void Report(benchmark::State& state) const {
    const double steps = static_cast<double>(state.iterations());
    state.counters["layer_us"] = layerTime / steps * 1e6;
    state.counters["bullet_us"] = bareTime / steps * 1e6;
    state.counters["ratio"] = layerTime / bareTime;
  }
};

void BM_PileFixedStep(benchmark::State& state) {
  const auto layout = PileLayout(static_cast<int>(state.range(0)));
  std::unique_ptr<LayerPile> layer;
  std::unique_ptr<BarePile> bare;
  SideBySide timing;
  int age = kStepsPerDrop;
  for (auto _ : state) {
    if (age == kStepsPerDrop) {
      layer.reset();
      bare.reset();
      layer = std::make_unique<LayerPile>(layout);
      bare = std::make_unique<BarePile>(layout);
      age = 0;
    }
    ++age;
    timing.Step(*layer, *bare, state);
  }
  timing.Report(state);
}
BENCHMARK(BM_PileFixedStep)
    ->Arg(50)
    ->Arg(200)
    ->Arg(300)
    ->Arg(1000)
    ->Iterations(kStepsPerDrop * 4)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// A pile that has come to rest: almost everything sleeps, so what is left is the layer's
// per-step bookkeeping over every body.
void BM_RestingPileFixedStep(benchmark::State& state) {
  const auto layout = PileLayout(static_cast<int>(state.range(0)));
  LayerPile layer(layout);
  BarePile bare(layout);
  for (int i = 0; i < kStepsPerDrop * 2; ++i) {
    layer.Step();
    bare.Step();
  }
  SideBySide timing;
  for (auto _ : state) {
    timing.Step(layer, bare, state);
  }
  timing.Report(state);
  state.counters["layer_awake"] = layer.awake();
  state.counters["bullet_awake"] = bare.awake();
}
BENCHMARK(BM_RestingPileFixedStep)
    ->Arg(50)
    ->Arg(200)
    ->Arg(300)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
