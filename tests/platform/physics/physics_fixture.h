#pragma once
// A headless engine with the physics, stepped one fixed step at a time, and a behaviour that
// records what the physics tells its object.
#include <gtest/gtest.h>

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_components.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/pointer_raycaster.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace platform::testing {

/// One OnCollisionEnter, copied out of the callback.
struct RecordedCollision {
  Ref<Collider> collider;
  Ref<Rigidbody> rigidbody;
  Ref<GameObject> gameObject;
  std::vector<ContactPoint> contacts;
  glm::vec3 relativeVelocity{0};
  long step = 0;
};

/// Counts and keeps every physics callback its object receives.
class ContactRecorder : public Behaviour {
 public:
  std::vector<RecordedCollision> collisions;
  std::vector<Ref<Collider>> triggers;
  int pointerDowns = 0;
  int fixedUpdates = 0;
  std::function<void(ContactRecorder&)> onPointerDown;

  void FixedUpdate() override { ++fixedUpdates; }
  void OnCollisionEnter(const Collision& c) override {
    auto* world = engine().GetSubsystem<PhysicsWorld>();
    collisions.push_back({c.collider, c.rigidbody, c.gameObject, c.contacts, c.relativeVelocity,
                          world ? world->stepCount() : 0});
  }
  void OnTriggerEnter(Collider& other) override { triggers.emplace_back(&other); }
  void OnPointerDown() override {
    ++pointerDowns;
    if (onPointerDown) onPointerDown(*this);
  }
  /// Set: stands for an item the player taps (the near pick of a tap looks for these).
  bool takesTaps = false;
  bool TakesTaps() const override { return takesTaps; }
  /// Collisions with `other`'s object.
  int CollisionsWith(const GameObject& other) const {
    int n = 0;
    for (auto& c : collisions) n += c.gameObject.get() == &other;
    return n;
  }
};

/// Collects log lines of warning level and above while it lives.
class LogCapture {
 public:
  LogCapture() {
    Log::SetSink([this](LogLevel level, const std::string& line) {
      if (level >= LogLevel::Warning) lines.push_back(line);
    });
  }
  ~LogCapture() { Log::SetSink({}); }
  bool Contains(const std::string& part) const {
    for (auto& l : lines) {
      if (l.find(part) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::string> lines;
};

class PhysicsFixture : public ::testing::Test {
 protected:
  PhysicsFixture() { RegisterPhysicsComponents(engine.registry()); }

  /// One frame of exactly one fixed step, through the engine's frame (FixedUpdate, the step,
  /// then the events).
  void Step(int steps = 1) {
    for (int i = 0; i < steps; ++i) engine.Frame(engine.clock().fixedDeltaTime);
  }
  void Simulate(float seconds) {
    Step(static_cast<int>(seconds / engine.clock().fixedDeltaTime + 0.5f));
  }

  /// Static ground: a wide slab whose top is at `top`.
  GameObject& Ground(float top = 0) {
    GameObject& go = scene.CreateGameObject("Ground");
    go.tag = "Ground";
    go.transform().SetPosition({0, top - 0.5f, 0});
    go.AddComponent<BoxCollider>().SetSize({40, 1, 40});
    return go;
  }
  /// A dynamic box of `size` metres and `mass` kilograms centred at `position`.
  GameObject& Box(const std::string& name, const glm::vec3& position,
                  const glm::vec3& size = glm::vec3(1), float mass = 1) {
    GameObject& go = scene.CreateGameObject(name);
    go.transform().SetPosition(position);
    go.AddComponent<BoxCollider>().SetSize(size);
    go.AddComponent<Rigidbody>().SetMass(mass);
    return go;
  }
  GameObject& Ball(const std::string& name, const glm::vec3& position, float radius = 0.5f) {
    GameObject& go = scene.CreateGameObject(name);
    go.transform().SetPosition(position);
    go.AddComponent<SphereCollider>().SetRadius(radius);
    go.AddComponent<Rigidbody>();
    return go;
  }
  static Rigidbody& Body(GameObject& go) { return *go.GetComponent<Rigidbody>(); }
  static ContactRecorder& Record(GameObject& go) { return go.AddComponent<ContactRecorder>(); }

  Engine engine;
  Input& input = engine.AddSubsystem<Input>();
  PhysicsWorld& world = engine.AddSubsystem<PhysicsWorld>(engine);
  PointerRaycaster& raycaster = engine.AddSubsystem<PointerRaycaster>(engine);
  Scene& scene = engine.scene();
};

/// A pointer event at screen pixel `pixel` (origin bottom-left, as cameras use) on a screen
/// `height` pixels high; sources report window coordinates, origin top-left.
inline InputEvent PointerEvent(InputEvent::Kind kind, const glm::vec2& pixel, int height) {
  InputEvent e{kind, {pixel.x, static_cast<float>(height) - pixel.y}, {}, {}};
  return e;
}

/// The angle between an object's up and the world's, degrees.
inline float TiltDegrees(const GameObject& go) {
  const float c = glm::clamp(glm::dot(go.transform().up(), glm::vec3(0, 1, 0)), -1.0f, 1.0f);
  return glm::degrees(std::acos(c));
}

}  // namespace platform::testing
