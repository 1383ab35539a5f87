#pragma once
#include <glm/glm.hpp>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/subsystem.h"
#include "platform/physics/physics_settings.h"
#include "platform/physics/raycast_hit.h"
#include "platform/render/ray.h"

namespace platform {

class BulletWorld;
class Collider;
class Engine;

/// The rigid-body simulation (Bullet's discrete dynamics world) as an engine subsystem. The
/// engine's fixed step drives it: each FixedStep(dt) is exactly one Bullet step of dt seconds,
/// after which poses go to the transforms and the collision and trigger enter events that began
/// in that step are delivered, in a deterministic order. Add it once per engine:
///   engine.AddSubsystem<PhysicsWorld>(engine);
/// Rigidbody and collider components find it themselves. Main thread only.
class PhysicsWorld : public Subsystem {
 public:
  explicit PhysicsWorld(Engine& engine, PhysicsSettings settings = {});
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// One step of `dt` seconds (the engine calls it after every FixedUpdate); dt <= 0 does
  /// nothing.
  void FixedStep(float dt) override;
  /// A new level or scene: the world is rebuilt (see Rebuild) and the fixed steps start in phase
  /// with the frames, as in a fresh run.
  void OnContentReplaced() override;
  /// Replaces the Bullet world by a fresh one holding the live bodies and static colliders,
  /// re-added in hierarchy order, with no contact caches or broadphase order carried over, so
  /// that the same content steps the same way whatever ran before. Bodies keep their poses,
  /// velocities and sleep. Objects already queued for destruction are left out.
  void Rebuild();

  /// The nearest collider hit by `ray` within `maxDistance` metres whose object's layer is in
  /// `layerMask`; triggers count unless `hitTriggers` is false. A ray starting inside a shape
  /// does not hit that shape.
  std::optional<RaycastHit> Raycast(const Ray& ray,
                                    float maxDistance = std::numeric_limits<float>::infinity(),
                                    unsigned layerMask = Layers::All, bool hitTriggers = true);
  /// Every collider with a point within `radius` metres of `centre` whose object's layer is in
  /// `layerMask`, each once, in creation order.
  std::vector<Collider*> OverlapSphere(const glm::vec3& centre, float radius,
                                       unsigned layerMask = Layers::All,
                                       bool includeTriggers = true);

  glm::vec3 gravity() const;
  void SetGravity(const glm::vec3& metresPerSecondSquared);
  const PhysicsSettings& settings() const { return settings_; }

  /// Steps taken since the world was created.
  long stepCount() const { return stepCount_; }
  /// True while Bullet runs a step or a query; the world refuses changes then.
  bool insideBullet() const;

  /// The Bullet side, for the physics components.
  BulletWorld& bullet() { return *bullet_; }

 private:
  void DeliverEvents();

  Engine& engine_;
  PhysicsSettings settings_;
  std::unique_ptr<BulletWorld> bullet_;
  long stepCount_ = 0;
};

}  // namespace platform
