/*
 * Lets game code configure, read and push a simulated body, whether or not it is in the Bullet
 * world at the moment. A null record_ means it is not: setters then just store their value, and
 * with a record most of them also pass it on to Bullet. Operations that need an up-to-date Bullet
 * body go through LiveRecord(), which has the BulletWorld make it ready first. Enabling the
 * component adds the body to the world; disabling or destroying it takes the body out.
 */
#include "platform/physics/rigidbody.h"

#include <cmath>
#include <limits>
#include <tuple>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/bullet_world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace platform {

namespace {

bool Finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
  // Uses the cached world_ instead of World(), which could start a lookup or log through the game
  // object during destruction.
  if (record_ && world_) world_->bullet().RemoveBody(*this);
}

BulletWorld* Rigidbody::World() const {
  // A found world is cached, but a failed lookup is repeated on the next call, so a PhysicsWorld
  // added later is still picked up. The flag below silences just the repeated warning.
  if (!world_) world_ = engine().GetSubsystem<PhysicsWorld>();
  if (!world_) {
    if (!warnedNoWorld_) {
      warnedNoWorld_ = true;
      Log::Warning("Rigidbody on '", gameObject().path(),
                   "': the engine has no PhysicsWorld; the body does not move");
    }
    return nullptr;
  }
  return &world_->bullet();
}

BodyRecord* Rigidbody::LiveRecord() const {
  // Tested before World(), so a body that is out of the world causes neither a lookup nor a
  // warning.
  if (!record_) return nullptr;
  BulletWorld* world = World();
  // The cast is needed because const getters such as worldCenterOfMass() come through here, while
  // Ready() takes a mutable body. Callers have to handle a null result.
  return world ? world->Ready(const_cast<Rigidbody&>(*this)) : nullptr;
}

void Rigidbody::EngineAwake() {
  World();
}

void Rigidbody::EngineEnable() {
  if (BulletWorld* world = World()) world->AddBody(*this);
}

void Rigidbody::EngineDisable() {
  if (record_ && world_) world_->bullet().RemoveBody(*this);
}

// --- Settings -------------------------------------------------------------------------------

void Rigidbody::ApplyMotionSettings() {
  if (record_ && world_) world_->bullet().ApplyMotionSettings(*record_);
}

void Rigidbody::SetMass(float kilograms) {
  // The finite test is needed besides the comparison: NaN <= 0 is false, so NaN would otherwise be
  // stored as the mass.
  if (!std::isfinite(kilograms) || kilograms <= 0) {
    Log::Warning("Rigidbody on '", gameObject().path(), "': mass ", kilograms,
                 " kg must be above 0; keeping ", mass_);
    return;
  }
  mass_ = kilograms;
  if (record_ && world_) world_->bullet().ApplyMass(*record_);
}

void Rigidbody::SetUseGravity(bool use) {
  useGravity_ = use;
  ApplyMotionSettings();
  // Bullet does not move a sleeping body, so without this a body asleep in mid-air would stay
  // there after gravity is switched on.
  WakeUp();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  // Returning early keeps the velocities, which a real switch clears.
  if (kinematic == isKinematic_) return;
  // Has to come before the flag changes; a refused switch would otherwise leave isKinematic_
  // disagreeing with the Bullet body.
  if (world_ && world_->bullet().Refuse("switch a body between kinematic and dynamic")) return;
  isKinematic_ = kinematic;
  if (record_ && world_) world_->bullet().ApplyKinematic(*record_);
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
  constraints_ = constraints;
  ApplyMotionSettings();
}

bool Rigidbody::AcceptDrag(float value, const char* what, float kept) const {
  if (std::isfinite(value) && value >= 0) return true;
  Log::Warning("Rigidbody on '", gameObject().path(), "': ", what, " ", value,
               " must be 0 or more; keeping ", kept);
  return false;
}

void Rigidbody::SetDrag(float drag) {
  if (!AcceptDrag(drag, "drag", drag_)) return;
  drag_ = drag;
  ApplyMotionSettings();
}

void Rigidbody::SetAngularDrag(float drag) {
  if (!AcceptDrag(drag, "angular drag", angularDrag_)) return;
  angularDrag_ = drag;
  ApplyMotionSettings();
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
  // An enum variable can hold a number outside its listed values, for example one cast from
  // content, so the mode is checked like other input.
  if (mode != CollisionDetectionMode::Discrete && mode != CollisionDetectionMode::Continuous) {
    Log::Warning("Rigidbody on '", gameObject().path(), "': unknown collision detection mode ",
                 static_cast<int>(mode), "; keeping the current one");
    return;
  }
  detection_ = mode;
  ApplyMotionSettings();
}

// --- State ----------------------------------------------------------------------------------

glm::vec3 Rigidbody::velocity() const {
  // A record can exist before its Bullet body is built; until then the stored field is the answer.
  if (record_ && record_->built()) return ToGlm(record_->body->getLinearVelocity());
  return velocity_;
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
  if (!Finite(v)) {
    Log::Warning("Rigidbody on '", gameObject().path(), "': velocity is not a number; ignored");
    return;
  }
  velocity_ = v;
  if (isKinematic_) return;
  if (BodyRecord* record = LiveRecord()) {
    btRigidBody& body = *record->body;
    // Bullet's setter does not apply the linear factor itself, so frozen axes are masked here: a
    // factor of (1, 0, 1) turns (2, 3, 4) into (2, 0, 4).
    body.setLinearVelocity(ToBt(v) * body.getLinearFactor());
    // A sleeping body would keep the new velocity without moving.
    body.activate();
  }
}

glm::vec3 Rigidbody::angularVelocity() const {
  if (record_ && record_->built()) return ToGlm(record_->body->getAngularVelocity());
  return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
  if (!Finite(w)) {
    Log::Warning("Rigidbody on '", gameObject().path(),
                 "': angular velocity is not a number; ignored");
    return;
  }
  angularVelocity_ = w;
  if (isKinematic_) return;
  if (BodyRecord* record = LiveRecord()) {
    btRigidBody& body = *record->body;
    body.setAngularVelocity(ToBt(w) * body.getAngularFactor());
    body.activate();
  }
}

glm::vec3 Rigidbody::position() const {
  return transform().position();
}

glm::quat Rigidbody::rotation() const {
  return transform().rotation();
}

void Rigidbody::SetPosition(const glm::vec3& p) {
  if (!Finite(p)) {
    Log::Warning("Rigidbody on '", gameObject().path(), "': position is not a number; ignored");
    return;
  }
  // The transform has to change first, since LiveRecord() brings the body to the pose it finds
  // there.
  transform().SetPosition(p);
  LiveRecord();  // teleports the body now, so that queries see it there
}

void Rigidbody::SetRotation(const glm::quat& q) {
  transform().SetRotation(q);
  LiveRecord();
}

glm::vec3 Rigidbody::worldCenterOfMass() const {
  if (BodyRecord* record = LiveRecord()) return ToGlm(record->body->getCenterOfMassPosition());
  return transform().position();
}

void Rigidbody::MovePosition(const glm::vec3& p) {
  if (!Finite(p)) {
    Log::Warning("Rigidbody on '", gameObject().path(),
                 "': MovePosition target is not a number; ignored");
    return;
  }
  // Without a record there is no step to wait for, so the transform moves at once. Otherwise the
  // target is kept for the next step, and a second call before then replaces it.
  if (!record_) {
    transform().SetPosition(p);
    return;
  }
  record_->movePosition = p;
  record_->movePending = true;
}

void Rigidbody::MoveRotation(const glm::quat& q) {
  if (!record_) {
    transform().SetRotation(q);
    return;
  }
  // Bullet expects unit rotations; glm::normalize also turns a zero-length quaternion into the
  // identity.
  record_->moveRotation = glm::normalize(q);
  record_->movePending = true;
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  if (!Finite(force)) {
    Log::Warning("Rigidbody on '", gameObject().path(), "': force is not a number; ignored");
    return;
  }
  if (isKinematic_) return;
  BodyRecord* record = LiveRecord();
  if (!record) return;
  btRigidBody& body = *record->body;
  // Bullet skips sleeping bodies when it integrates forces, so the body is woken before the push
  // is applied.
  body.activate();
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force:
      body.applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      // Dividing by the inverse mass multiplies by the mass, which Bullet later divides out again:
      // 5 m/s² on a 2 kg body (inverse 0.5) becomes 10 N. This relies on the inverse mass not
      // being zero.
      body.applyCentralForce(f / body.getInvMass());
      break;
    case ForceMode::Impulse:
      body.applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      // The velocity is set directly, so the linear factor is applied by hand; Bullet's own force
      // and impulse calls above already include it.
      body.setLinearVelocity(body.getLinearVelocity() + f * body.getLinearFactor());
      break;
  }
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
  if (!Finite(torque)) {
    Log::Warning("Rigidbody on '", gameObject().path(), "': torque is not a number; ignored");
    return;
  }
  if (isKinematic_) return;
  BodyRecord* record = LiveRecord();
  if (!record) return;
  btRigidBody& body = *record->body;
  body.activate();
  const btVector3 t = ToBt(torque);
  // Gives the torque that produces the angular acceleration t, by inverting the world-space
  // inverse inertia tensor. With 0.5 on its diagonal, (0, 3, 0) becomes (0, 6, 0). A tensor that
  // cannot be inverted gives no torque.
  const auto inertia = [&] {
    const btMatrix3x3& inverse = body.getInvInertiaTensorWorld();
    return inverse.determinant() != 0 ? inverse.inverse() * t : btVector3(0, 0, 0);
  };
  switch (mode) {
    case ForceMode::Force:
      body.applyTorque(t);
      break;
    case ForceMode::Acceleration:
      body.applyTorque(inertia());
      break;
    case ForceMode::Impulse:
      body.applyTorqueImpulse(t);
      break;
    case ForceMode::VelocityChange:
      body.setAngularVelocity(body.getAngularVelocity() + t * body.getAngularFactor());
      break;
  }
}

void Rigidbody::AddExplosionForce(float force, const glm::vec3& centre, float radius,
                                  float upwardsModifier, ForceMode mode) {
  if (!std::isfinite(force) || !std::isfinite(radius) || !std::isfinite(upwardsModifier) ||
      !Finite(centre)) {
    Log::Warning("Rigidbody on '", gameObject().path(),
                 "': explosion settings are not numbers; ignored");
    return;
  }
  if (isKinematic_) return;
  BodyRecord* record = LiveRecord();
  if (!record) return;
  const glm::vec3 com = ToGlm(record->body->getCenterOfMassPosition());
  // Distance from the centre to the nearest solid part of the body.
  float distance = std::numeric_limits<float>::infinity();
  for (Collider* c : record->solidHost.colliders) {
    if (c) distance = std::min(distance, glm::length(c->ClosestPoint(centre) - centre));
  }
  // Still infinite when the body has no solid collider, so the centre of mass stands in for the
  // nearest point.
  if (!std::isfinite(distance)) distance = glm::length(com - centre);
  if (radius > 0 && distance >= radius) return;
  // Linear fall-off: force 100, radius 10 and distance 4 give 60. A radius of 0 or less skips both
  // the range test and the fall-off.
  const float strength = radius > 0 ? force * (1 - distance / radius) : force;
  // Lowering the origin tilts the push upwards without changing the fall-off. With centre (0, 0,
  // 0), centre of mass (3, 0, 0) and modifier 4, along is (3, 4, 0) and the direction (0.6, 0.8,
  // 0).
  const glm::vec3 from = centre - glm::vec3(0, upwardsModifier, 0);
  const glm::vec3 along = com - from;
  const float length = glm::length(along);
  // When the lowered centre coincides with the centre of mass there is no direction to normalise,
  // so the push goes straight up.
  const glm::vec3 direction = length > 1e-6f ? along / length : glm::vec3(0, 1, 0);
  AddForce(direction * strength, mode);
}

bool Rigidbody::IsSleeping() const {
  return record_ && record_->built() && record_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
  if (!record_ || !record_->built() || isKinematic_) return;
  btRigidBody& body = *record_->body;
  // Cleared first, so that the body does not resume its old motion when something wakes it.
  body.setLinearVelocity(btVector3(0, 0, 0));
  body.setAngularVelocity(btVector3(0, 0, 0));
  // The forcing call takes effect even in activation states that Bullet's ordinary setter leaves
  // alone.
  body.forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  // Passing true makes Bullet wake kinematic bodies as well, which a plain activate() ignores.
  if (record_ && record_->built()) record_->body->activate(true);
}

std::vector<Collider*> Rigidbody::attachedColliders() const {
  std::vector<Collider*> out;
  if (!record_) return out;
  for (Collider* c : gameObject().GetComponentsInChildren<Collider>()) {
    // The search also finds colliders below a nested Rigidbody; those belong to that body and are
    // left out.
    if (c->attachedRigidbody() == this) out.push_back(c);
  }
  return out;
}

// --- Fields ---------------------------------------------------------------------------------

void Rigidbody::Fields(FieldVisitor& v) {
  // Bullet holds the live velocities; the fields carry them to copies.
  if (record_ && record_->built() && !isKinematic_) {
    // Has to happen before the snapshot below, or the motion since the last refresh would look
    // like an edit made by the visitor.
    velocity_ = ToGlm(record_->body->getLinearVelocity());
    angularVelocity_ = ToGlm(record_->body->getAngularVelocity());
  }
  // The visitor may read the fields or overwrite them, and comparing snapshots tells which
  // happened. interpolation_ is left out because no Bullet state depends on it.
  const auto before = std::tuple(mass_, drag_, angularDrag_, useGravity_, isKinematic_, detection_,
                                 constraints_, velocity_, angularVelocity_);
  v.Field("mass", mass_);
  v.Field("drag", drag_);
  v.Field("angularDrag", angularDrag_);
  v.Field("useGravity", useGravity_);
  v.Field("isKinematic", isKinematic_);
  v.Field("interpolation", interpolation_);
  v.Field("collisionDetectionMode", detection_);
  v.Field("constraints", constraints_);
  v.Field("velocity", velocity_);
  v.Field("angularVelocity", angularVelocity_);
  const auto after = std::tuple(mass_, drag_, angularDrag_, useGravity_, isKinematic_, detection_,
                                constraints_, velocity_, angularVelocity_);
  if (record_ && before != after) {
    // Values read into a live body go through the setters (checks and Bullet updates).
    const auto [mass, drag, angularDrag, gravity, kinematic, detection, constraints, velocity,
                spin] = after;
    // Puts the old values back so that the setters see a real change and have something to keep if
    // they reject the new one. A mass of 2 read over 1 goes back to 1 and then through SetMass(2);
    // a mass of -3 is logged and 1 stays.
    std::tie(mass_, drag_, angularDrag_, useGravity_, isKinematic_, detection_, constraints_,
             velocity_, angularVelocity_) = before;
    if (mass != mass_) SetMass(mass);
    if (drag != drag_) SetDrag(drag);
    if (angularDrag != angularDrag_) SetAngularDrag(angularDrag);
    if (gravity != useGravity_) SetUseGravity(gravity);
    // Needs no comparison here, as the setter returns early on an equal value. It has to run
    // before the velocities are set, because switching clears them.
    SetIsKinematic(kinematic);
    if (detection != detection_) SetCollisionDetectionMode(detection);
    if (constraints != constraints_) SetConstraints(constraints);
    if (velocity != velocity_) SetVelocity(velocity);
    if (spin != angularVelocity_) SetAngularVelocity(spin);
  }
}

}  // namespace platform
