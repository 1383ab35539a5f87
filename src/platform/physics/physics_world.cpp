/*
 * Advances the simulation and then tells game code what touched what. A fixed step runs Bullet
 * first, counts the step, and then takes the collected events and hands them to the behaviours on
 * both sides, so handlers run after Bullet has finished stepping. Queries, gravity and rebuilding
 * are passed on to the owned BulletWorld.
 */
#include "platform/physics/physics_world.h"

#include <exception>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/bullet_world.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"

namespace platform {

namespace {

// Events go to the object that owns the body (or holds the collider when it has none).
GameObject& ReceiverOf(Collider& collider) {
  Rigidbody* rb = collider.attachedRigidbody();
  return rb ? rb->gameObject() : collider.gameObject();
}

// As engines do, physics events reach disabled behaviours too, so that they can enable
// themselves in response; behaviours queued for destruction get nothing.
template <typename Fn>
void ForEachBehaviour(GameObject& go, const ContactTracker::Event& event, const char* what,
                      Fn&& fn) {
  if (!go.activeInHierarchy()) return;
  // Loops over a copy of the list, so that a handler may add or remove components without
  // upsetting the iteration.
  for (auto& c : std::vector(go.components())) {
    // A handler may destroy either side at once; the rest then hear nothing of it.
    if (!event.a || !event.b) return;
    auto* b = dynamic_cast<Behaviour*>(c.get());
    if (!b || b->destroyQueued()) continue;
    // Catching per behaviour lets the remaining ones still get the event after one throws.
    try {
      fn(*b);
    } catch (const std::exception& e) {
      Log::Error(what, " of '", go.name, "' threw: ", e.what());
    }
  }
}

Collision MakeCollision(const ContactTracker::Event& event, bool forA) {
  Collider& self = forA ? *event.a : *event.b;
  Collider& other = forA ? *event.b : *event.a;
  Collision collision;
  collision.collider = &other;
  collision.rigidbody = other.attachedRigidbody();
  collision.gameObject = &ReceiverOf(other);
  for (const ContactTracker::Event::Point& p : event.points) {
    // The stored normal is the one for A; B gets it reversed.
    const btVector3 normal = forA ? p.normalToA : -p.normalToA;
    collision.contacts.push_back({ToGlm(p.position), ToGlm(normal), p.separation, &self, &other});
  }
  // Velocity of the other side as seen from the receiver: with A at 2 m/s and B at 5 m/s along x,
  // A gets +3 and B gets -3.
  collision.relativeVelocity =
      forA ? ToGlm(event.velocityB - event.velocityA) : ToGlm(event.velocityA - event.velocityB);
  return collision;
}

}  // namespace

// Members are initialised in declaration order, so settings_ has to stay declared before bullet_,
// whose construction reads it.
PhysicsWorld::PhysicsWorld(Engine& engine, PhysicsSettings settings)
    : engine_(engine),
      settings_(settings),
      bullet_(std::make_unique<BulletWorld>(engine.scene(), settings_)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::FixedStep(float dt) {
  // Written as a negated comparison so that a NaN dt is rejected too.
  if (!(dt > 0)) return;
  bullet_->Step(dt);
  // Counted before delivery, so a handler that reads stepCount() sees the step its event came
  // from.
  ++stepCount_;
  DeliverEvents();
}

void PhysicsWorld::DeliverEvents() {
  for (ContactTracker::Event& event : bullet_->TakeEvents()) {
    for (const bool forA : {true, false}) {
      // Checked again for the second side, because A's handlers may have destroyed either collider
      // and the code below dereferences both. The break ends this event, not the ones after it.
      if (!event.a || !event.b) break;
      Collider& self = forA ? *event.a : *event.b;
      if (event.trigger) {
        Collider& other = forA ? *event.b : *event.a;
        ForEachBehaviour(ReceiverOf(self), event, "OnTriggerEnter",
                         [&](Behaviour& b) { b.OnTriggerEnter(other); });
      } else {
        const Collision collision = MakeCollision(event, forA);
        ForEachBehaviour(ReceiverOf(self), event, "OnCollisionEnter",
                         [&](Behaviour& b) { b.OnCollisionEnter(collision); });
      }
    }
  }
}

void PhysicsWorld::OnContentReplaced() {
  Rebuild();
  engine_.clock().ResetFixedStepPhase();
}

void PhysicsWorld::Rebuild() {
  bullet_->Rebuild();
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray& ray, float maxDistance,
                                                unsigned layerMask, bool hitTriggers) {
  return bullet_->Raycast(ray, maxDistance, layerMask, hitTriggers);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& centre, float radius,
                                                   unsigned layerMask, bool includeTriggers) {
  return bullet_->OverlapSphere(centre, radius, layerMask, includeTriggers);
}

glm::vec3 PhysicsWorld::gravity() const {
  return ToGlm(bullet_->gravity());
}

void PhysicsWorld::SetGravity(const glm::vec3& g) {
  bullet_->SetGravity(ToBt(g));
  // Keeps settings() in agreement with gravity(), which reads its value from Bullet.
  settings_.gravity = g;
}

bool PhysicsWorld::insideBullet() const {
  return bullet_->inside();
}

}  // namespace platform
