/*
 * Mirrors a scene's Rigidbody and Collider components into a Bullet world, steps it and answers
 * ray and overlap queries. A registered collider belongs either to the nearest body above it or to
 * a static record of its own; records are built lazily, when a sync finds them dirty. Each step
 * pulls in transforms changed by game code, applies pending moves, lets Bullet advance, writes
 * poses back and collects contacts. Transform revisions tell outside changes from the world's own
 * writes. While depth_ is above zero Bullet is running, and calls guarded by Refuse do nothing.
 */
#include "platform/physics/bullet_world.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/collider.h"
#include "platform/physics/collider_shapes.h"
#include "platform/physics/rigidbody.h"

namespace platform {

namespace {

// The common cases of a step's two passes over the bodies, tested in the loops themselves
// without a call: a pile of a thousand bodies spends most of its step overhead on records with
// nothing to do.

/// Nothing for SyncBody to do: built as it is, and its transform not moved since we last looked.
bool NothingToSync(const BodyRecord& record) {
  // A body with colliders on descendants takes the full path each time: a child can move while the
  // body's own revision stays the same.
  return !record.dirty && !record.excluded && record.rb && !record.collidersOffBody &&
         record.transform->revision() == record.revision;
}

/// Slept through this step and the last: its marks, its trigger and its transform are as they
/// were, so WriteBack has nothing to write.
bool SleptThroughUnchanged(const BodyRecord& record) {
  // resting still holds the verdict of the previous step, while activeBeforeStep and isActive()
  // describe this one. The first step a body sleeps through therefore fails this test, and
  // WriteBack gets to set its marks and put its trigger to sleep.
  return record.body && !record.excluded && record.rb && record.resting &&
         !record.activeBeforeStep && !record.followBody && !record.body->isActive();
}

using Kind = CollisionHost::Kind;

// Groups only label objects for queries; the pair filter decides which pairs exist.
int GroupOf(Kind kind) {
  return 1 << static_cast<int>(kind);
}
constexpr int kEveryGroup = -1;
constexpr btScalar kSecondsToSleep = 1;

bool IsTrigger(Kind k) {
  return k == Kind::StaticTrigger || k == Kind::BodyTrigger;
}
bool IsBodyPart(Kind k) {
  return k == Kind::DynamicSolid || k == Kind::KinematicSolid || k == Kind::BodyTrigger;
}

// The usual engine rules: a dynamic body meets everything; without one, a pair exists only
// when a trigger is involved and at least one side belongs to a body. Two pieces of scenery,
// or a kinematic body and scenery, never meet.
bool PairAllowed(Kind a, Kind b) {
  // Worked cases: a kinematic solid and a static trigger get past the second test and pass the
  // third, since the kinematic side is a body part. Two static triggers fail the third, and a
  // kinematic solid against static scenery fails the second.
  if (a == Kind::DynamicSolid || b == Kind::DynamicSolid) return true;
  if (!IsTrigger(a) && !IsTrigger(b)) return false;
  return IsBodyPart(a) || IsBodyPart(b);
}

// Bullet multiplies the two frictions of a contact; we take the average, so that two 0.6
// surfaces grip at 0.6. A body whose solid colliders share one material carries it on its Bullet
// object and Bullet averages the objects' values itself; only a body with mixed materials asks
// for the per-contact callback, which looks up the collider of each compound child. Bullet
// offers these hooks only as process-wide function pointers; they read nothing but the objects.
btScalar AverageFriction(const btCollisionObject* body0, const btCollisionObject* body1) {
  return (body0->getFriction() + body1->getFriction()) * 0.5f;
}

btScalar AverageRestitution(const btCollisionObject* body0, const btCollisionObject* body1) {
  return (body0->getRestitution() + body1->getRestitution()) * 0.5f;
}

// Bullet calls this for a new contact point when either object carries
// CF_CUSTOM_MATERIAL_CALLBACK. The indices name the compound child hit on each side. When either
// collider cannot be found, the point keeps the values Bullet already combined from the two
// objects.
bool CombineMaterials(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int,
                      int index0, const btCollisionObjectWrapper* wrap1, int, int index1) {
  const auto* host0 =
      static_cast<const CollisionHost*>(wrap0->getCollisionObject()->getUserPointer());
  const auto* host1 =
      static_cast<const CollisionHost*>(wrap1->getCollisionObject()->getUserPointer());
  const Collider* c0 = host0 ? host0->At(index0) : nullptr;
  const Collider* c1 = host1 ? host1->At(index1) : nullptr;
  if (c0 && c1) {
    point.m_combinedFriction = (c0->friction() + c1->friction()) * 0.5f;
    point.m_combinedRestitution = (c0->bounciness() + c1->bounciness()) * 0.5f;
  }
  return true;
}

// Engine-style drag (the speed falls by drag × speed per second) as Bullet's damping, which
// keeps (1 - damping) ^ dt of the speed each step.
btScalar BulletDamping(float drag, float dt) {
  // The negated comparisons also catch NaN. With drag 1 and dt 0.02 a step keeps 0.98 of the
  // speed; Bullet raises its factor to the power dt, so the damping is 1 - 0.98^50, about 0.636.
  // Drag 60 at that dt would keep less than nothing, which becomes full damping.
  if (!(drag > 0) || !(dt > 0)) return 0;
  const float kept = 1 - drag * dt;
  if (kept <= 0) return 1;
  return 1 - std::pow(kept, 1 / dt);
}

glm::mat4 Compose(const glm::vec3& p, const glm::quat& r, const glm::vec3& s) {
  return glm::scale(glm::translate(glm::mat4(1), p) * glm::mat4_cast(r), s);
}

struct Placement {
  glm::vec3 position{0};
  glm::quat rotation{1, 0, 0, 0};
  glm::vec3 scale{1};
};

// Where `colliderObject` sits in the unscaled frame of `bodyObject`, with its world scale.
// Computed from the local values along the way, so that it does not change when the body
// alone moves.
Placement RelativePlacement(const GameObject& bodyObject, const GameObject& colliderObject) {
  const glm::vec3 bodyScale = bodyObject.transform().lossyScale();
  if (&colliderObject == &bodyObject) return {glm::vec3(0), glm::quat(1, 0, 0, 0), bodyScale};
  std::vector<const Transform*> chain;
  for (const GameObject* go = &colliderObject; go && go != &bodyObject; go = go->parent())
    chain.push_back(&go->transform());
  // The body's world scale goes in first, while its position and rotation are left out. With a
  // body scale of 2, a child at local (1, 0, 0) with scale 3 ends at (2, 0, 0) with scale 6.
  glm::mat4 m = glm::scale(glm::mat4(1), bodyScale);
  glm::quat r(1, 0, 0, 0);
  glm::vec3 s = bodyScale;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const Transform& t = **it;
    m = m * Compose(t.localPosition(), t.localRotation(), t.localScale());
    r = r * t.localRotation();
    s *= t.localScale();
  }
  return {glm::vec3(m[3]), glm::normalize(r), s};
}

bool Same(const BodyRecord::ChildLayout& child, const Placement& p) {
  return child.position == p.position && child.rotation == p.rotation && child.scale == p.scale;
}

// The colliders on `go` and its active descendants that belong to `record`, in hierarchy
// order. Colliders queued for destruction still count: they leave at the end of the frame.
void CollectColliders(const GameObject& go, const BodyRecord& record, std::vector<Collider*>& out) {
  if (!go.activeInHierarchy()) return;
  for (auto& c : go.components()) {
    auto* collider = dynamic_cast<Collider*>(c.get());
    if (collider && collider->attachedRigidbody() == record.rb) out.push_back(collider);
  }
  for (GameObject* child : go.children()) CollectColliders(*child, record, out);
}

}  // namespace

// Bullet asks this when the bounds of two objects come to overlap, not anew at each step. The
// answer rests on the hosts' kinds at that moment, so an object must have its user pointer and
// kind set before it enters the world, and must be taken out and put back when its kind changes.
class BulletWorld::PairFilter final : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0,
                               btBroadphaseProxy* proxy1) const override {
    const auto* o0 = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
    const auto* h0 = static_cast<const CollisionHost*>(o0->getUserPointer());
    const auto* h1 = static_cast<const CollisionHost*>(o1->getUserPointer());
    if (!h0 || !h1) return false;
    // A body's triggers never report the body itself.
    if (h0->body && h0->body == h1->body) return false;
    return PairAllowed(h0->kind, h1->kind);
  }
};

BulletWorld::BulletWorld(Scene& scene, const PhysicsSettings& settings)
    : scene_(scene), settings_(settings), filter_(std::make_unique<PairFilter>()) {
  gContactAddedCallback = &CombineMaterials;
  gCalculateCombinedFrictionCallback = &AverageFriction;
  gCalculateCombinedRestitutionCallback = &AverageRestitution;
  // A settling pile jiggles by millimetres until it sleeps; Bullet's two seconds below the
  // sleep thresholds let it wander twice as far as one does. Also a process-wide knob.
  gDeactivationTime = kSecondsToSleep;
  // filter_ must exist by now, because CreateWorld hands its raw pointer to the broadphase.
  CreateWorld();
}

// Bullet objects leave the world before it is destroyed, and the components' back pointers are
// cleared because the records they point to go with this object.
BulletWorld::~BulletWorld() {
  for (auto& record : bodies_) {
    TearDownBody(*record, false);
    if (record->rb) record->rb->record_ = nullptr;
    for (Collider* c : record->colliders) c->body_ = nullptr;
  }
  for (auto& record : statics_) {
    TearDownStatic(*record, false);
    if (record->collider) record->collider->static_ = nullptr;
  }
  DestroyWorld();
}

void BulletWorld::CreateWorld() {
  // Bullet's pools are filled in at creation, so their whole size stays resident: 4,096 contact
  // manifolds (about 3.5 MB) is for worlds far larger than a level. A world that outgrows
  // 1,024 takes the rest from the heap.
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = 1024;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
  configuration_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
  // Several contact points per new convex pair at once, so that hulls settle flat at once.
  configuration_->setConvexConvexMultipointIterations(3, 3);
  configuration_->setPlaneConvexMultipointIterations(3, 3);
  dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  // The world keeps raw pointers to the dispatcher, broadphase, solver and configuration, which is
  // why DestroyWorld releases it first and them in the opposite order.
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                     solver_.get(), configuration_.get());
  world_->setGravity(ToBt(settings_.gravity));
  // Sleeping piles keep their bounds; only what moves is updated (we update the rest ourselves).
  world_->setForceUpdateAllAabbs(false);
  world_->getSolverInfo().m_numIterations = std::max(1, settings_.solverIterations);
}

void BulletWorld::DestroyWorld() {
  world_.reset();
  solver_.reset();
  broadphase_.reset();
  dispatcher_.reset();
  configuration_.reset();
}

// depth_ is raised around stepSimulation, rayTest and the broadphase query of OverlapSphere. A
// true result means the caller must leave without touching the world, since Bullet may be walking
// the very lists it would change.
bool BulletWorld::Refuse(const char* what) const {
  if (depth_ == 0) return false;
  Log::Error("physics: cannot ", what, " while Bullet is stepping or answering a query");
  return true;
}

// --- Membership ----------------------------------------------------------------------------

Rigidbody* BulletWorld::OwnerOf(const Collider& collider) const {
  for (const GameObject* go = &collider.gameObject(); go; go = go->parent()) {
    for (auto& c : go->components()) {
      // A Rigidbody without a record is passed over and the search goes on upwards. RemoveBody
      // relies on this by clearing record_ before it resolves the colliders again.
      if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->record_) return rb;
    }
  }
  return nullptr;
}

void BulletWorld::AddBody(Rigidbody& rb) {
  if (rb.record_ || Refuse("add a body")) return;
  // Records live behind unique_ptr, so the raw pointers held by components and hosts stay good
  // while bodies_ grows or is sorted.
  auto record = std::make_unique<BodyRecord>();
  record->rb = &rb;
  record->transform = &rb.transform();
  rb.record_ = record.get();
  bodies_.push_back(std::move(record));
  // Colliders below that had no nearer body now belong to this one.
  for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>()) Resolve(*c);
}

void BulletWorld::RemoveBody(Rigidbody& rb) {
  BodyRecord* record = rb.record_;
  if (!record) return;
  rb.record_ = nullptr;
  TearDownBody(*record, true);
  // A copy, since the record and its own list are freed by the erase below. Each body_ is cleared
  // first, so that Resolve does not reach into the freed record.
  const std::vector<Collider*> colliders = record->colliders;
  for (Collider* c : colliders) c->body_ = nullptr;
  record->rb = nullptr;
  std::erase_if(bodies_, [&](const auto& r) { return r.get() == record; });
  // Its colliders go to the next body up, or become scenery.
  for (Collider* c : colliders) Resolve(*c);
}

void BulletWorld::AddCollider(Collider& collider) {
  if (collider.registered_ || Refuse("add a collider")) return;
  collider.registered_ = true;
  Resolve(collider);
}

void BulletWorld::RemoveCollider(Collider& collider) {
  Detach(collider);
  collider.registered_ = false;
}

void BulletWorld::ColliderMoved(Collider& collider) {
  if (collider.registered_) Resolve(collider);
}

void BulletWorld::ColliderChanged(Collider& collider) {
  if (collider.body_) collider.body_->dirty = true;
  if (collider.static_) collider.static_->dirty = true;
}

void BulletWorld::MaterialChanged(Collider& collider) {
  if (collider.body_ && collider.body_->built()) ApplyMaterials(*collider.body_);
  if (collider.static_ && collider.static_->built()) {
    collider.static_->object->setFriction(collider.friction());
    collider.static_->object->setRestitution(collider.bounciness());
  }
}

void BulletWorld::ApplyMaterials(BodyRecord& record) {
  btRigidBody& body = *record.body;
  const auto& solids = record.solidHost.colliders;
  // The first solid's values go on the object as the shared material. If another solid differs,
  // say 0.6 and 0.2, the flag makes Bullet call CombineMaterials for the exact child instead. The
  // flag is cleared first, so that a body whose materials agree again drops back to the cheaper
  // path.
  bool mixed = false;
  if (!solids.empty()) {
    const Collider& first = *solids.front();
    body.setFriction(first.friction());
    body.setRestitution(first.bounciness());
    for (const Collider* c : solids)
      mixed |= c->friction() != first.friction() || c->bounciness() != first.bounciness();
  }
  const int flags = body.getCollisionFlags() & ~btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  body.setCollisionFlags(mixed ? flags | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK : flags);
}

void BulletWorld::Resolve(Collider& collider) {
  if (!collider.registered_) return;
  Rigidbody* owner = OwnerOf(collider);
  if (owner && collider.body_ == owner->record_) {
    collider.body_->dirty = true;
    return;
  }
  if (!owner && collider.static_) {
    collider.static_->dirty = true;
    return;
  }
  // The owner changed, or the collider had none yet. Detaching first keeps a collider from being
  // in a body's list and a static record at once.
  Detach(collider);
  Attach(collider, owner);
}

void BulletWorld::Attach(Collider& collider, Rigidbody* owner) {
  if (owner) {
    BodyRecord* record = owner->record_;
    record->colliders.push_back(&collider);
    record->dirty = true;
    collider.body_ = record;
    return;
  }
  auto record = std::make_unique<StaticRecord>();
  record->collider = &collider;
  collider.static_ = record.get();
  statics_.push_back(std::move(record));
}

void BulletWorld::Detach(Collider& collider) {
  if (BodyRecord* record = collider.body_) {
    // The body's Bullet shapes keep this collider's part until the rebuild that dirty asks for, so
    // both hosts must forget the pointer now; contacts and queries map child indices through them.
    std::erase(record->colliders, &collider);
    record->solidHost.Forget(&collider);
    record->triggerHost.Forget(&collider);
    std::erase_if(record->layout,
                  [&](const BodyRecord::ChildLayout& l) { return l.collider == &collider; });
    record->collidersOffBody =
        std::any_of(record->layout.begin(), record->layout.end(),
                    [](const BodyRecord::ChildLayout& l) { return !l.onBodyObject; });
    record->dirty = true;
    collider.body_ = nullptr;
  }
  if (StaticRecord* record = collider.static_) {
    TearDownStatic(*record, true);
    collider.static_ = nullptr;
    std::erase_if(statics_, [&](const auto& r) { return r.get() == record; });
  }
}

// --- Building -------------------------------------------------------------------------------

void BulletWorld::Report(Collider& collider, const std::string& why) {
  // The last problem is remembered, so a collider that fails for the same reason at each rebuild
  // warns once; an empty reason clears it and lets a later failure be reported again.
  if (why == collider.problem_) return;
  collider.problem_ = why;
  if (!why.empty())
    Log::Warning("collider on '", collider.gameObject().path(), "': ", why,
                 "; it takes no part in the physics until that changes");
}

float BulletWorld::EffectiveMass(BodyRecord& record) {
  // Zero, negative, infinite and NaN masses all become 1 kg; Bullet would take a mass of 0 for an
  // immovable body. The warning comes once per record, the fallback each time.
  const float mass = record.rb->mass_;
  if (std::isfinite(mass) && mass > 0) return mass;
  if (!record.warnedMass) {
    record.warnedMass = true;
    Log::Warning("Rigidbody on '", record.rb->gameObject().path(), "': mass ", mass,
                 " kg must be above 0; simulating it as 1 kg");
  }
  return 1;
}

void BulletWorld::BuildBody(BodyRecord& record, bool wake, bool sleeping) {
  btVector3 oldMin, oldMax;
  const bool hadBody = record.built();
  // Read before TearDownBody destroys the body. The old place is woken at the end together with
  // the new one, which is why the teardown itself wakes nothing.
  if (hadBody) record.body->getAabb(oldMin, oldMax);
  TearDownBody(record, false);
  record.dirty = false;

  Rigidbody& rb = *record.rb;
  GameObject& go = rb.gameObject();
  Transform& t = go.transform();
  std::vector<Collider*> ordered;
  // record.colliders has no fixed order, so the hierarchy is walked to give the compound's
  // children an order that does not depend on when each collider was added.
  CollectColliders(go, record, ordered);

  struct Part {
    Collider* collider;
    BuiltShape built;
    btTransform local;  // in the object's frame
  };
  std::vector<Part> solids, triggers;
  record.layout.clear();
  record.collidersOffBody = false;
  for (Collider* c : ordered) {
    const Placement p = RelativePlacement(go, c->gameObject());
    const bool onBodyObject = &c->gameObject() == &go;
    // Noted even for a collider whose shape then fails, so that SyncBody can see it move or change
    // scale and try the build again.
    record.layout.push_back(
        {c, onBodyObject, c->transform().revision(), p.position, p.rotation, p.scale});
    record.collidersOffBody |= !onBodyObject;
    std::string why;
    auto built = BuildColliderShape(c->shape(), p.scale, why);
    Report(*c, why);
    if (!built) continue;
    const btTransform local =
        ToBt(p.position, p.rotation) * btTransform(btQuaternion::getIdentity(), built->offset);
    (c->isTrigger() ? triggers : solids).push_back({c, std::move(*built), local});
  }

  // The mass spreads over the solid parts by volume; they give the centre of mass and axes.
  const float mass = EffectiveMass(record);
  record.principal.setIdentity();
  record.unitInertia = btVector3(0.1f, 0.1f, 0.1f);  // a 1 m ball, when there is no shape
  if (!solids.empty()) {
    float volume = 0;
    for (const Part& s : solids) volume += s.built.volume;
    btCompoundShape probe(false, static_cast<int>(solids.size()));
    std::vector<btScalar> shares;
    // The shares add up to 1, so the inertia that comes out is for 1 kg and later mass changes
    // only scale it. Volumes of 3 and 1 give shares of 0.75 and 0.25.
    for (const Part& s : solids) {
      probe.addChildShape(s.local, s.built.shape.get());
      shares.push_back(s.built.volume / volume);
    }
    probe.calculatePrincipalAxisTransform(shares.data(), record.principal, record.unitInertia);
  }
  // Bullet puts a body's origin at its centre of mass. An object at (5, 0, 0) with one box centred
  // 1 m above it gets a principal origin of (0, 1, 0), so the body sits at (5, 1, 0); toObject
  // takes that back to (5, 0, 0) in WriteTransform.
  record.toObject = record.principal.inverse();

  const bool kinematic = rb.isKinematic_;
  record.solidShape =
      std::make_unique<btCompoundShape>(solids.size() > 4, static_cast<int>(solids.size()));
  record.solidHost = {kinematic ? Kind::KinematicSolid : Kind::DynamicSolid, &record, {}};
  // The compound and the host grow together: child i of the shape is colliders[i] in the host.
  // CombineMaterials, Raycast and Locate rely on that match, so a collider without a shape is in
  // neither. The compound keeps raw pointers; childShapes owns the parts.
  for (Part& s : solids) {
    record.solidShape->addChildShape(record.toObject * s.local, s.built.shape.get());
    record.solidHost.colliders.push_back(s.collider);
    record.childShapes.push_back(std::move(s.built.shape));
  }
  record.triggerHost = {Kind::BodyTrigger, &record, {}};
  if (!triggers.empty()) {
    record.triggerShape =
        std::make_unique<btCompoundShape>(triggers.size() > 4, static_cast<int>(triggers.size()));
    for (Part& s : triggers) {
      record.triggerShape->addChildShape(record.toObject * s.local, s.built.shape.get());
      record.triggerHost.colliders.push_back(s.collider);
      record.childShapes.push_back(std::move(s.built.shape));
    }
  }

  const btTransform pose = ToBt(t.position(), t.rotation()) * record.principal;
  // No motion state is passed; WriteTransform reads the pose from the body itself. A kinematic
  // body gets zero mass, so forces do not move it.
  btRigidBody::btRigidBodyConstructionInfo info(
      kinematic ? 0 : mass, nullptr, record.solidShape.get(),
      kinematic ? btVector3(0, 0, 0) : record.unitInertia * mass);
  info.m_startWorldTransform = pose;
  info.m_linearSleepingThreshold = settings_.linearSleepThreshold;
  info.m_angularSleepingThreshold = settings_.angularSleepThreshold;
  record.body = std::make_unique<btRigidBody>(info);
  btRigidBody& body = *record.body;
  body.setUserPointer(&record.solidHost);
  ApplyMaterials(record);
  int flags = body.getCollisionFlags();
  // A kinematic body is not static scenery: it moves, and sleeps when it stops.
  if (kinematic)
    flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
  body.setCollisionFlags(flags);
  // Must come before the velocities, which are multiplied by the linear and angular factors set
  // here, and before addRigidBody, which gives the world's gravity to a dynamic body that lacks
  // BT_DISABLE_WORLD_GRAVITY.
  ApplyMotionSettings(record);
  if (!kinematic) {
    body.setLinearVelocity(ToBt(rb.velocity_) * body.getLinearFactor());
    body.setAngularVelocity(ToBt(rb.angularVelocity_) * body.getAngularFactor());
  }
  world_->addRigidBody(&body, GroupOf(record.solidHost.kind), kEveryGroup);
  if (sleeping) body.forceActivationState(ISLAND_SLEEPING);

  if (record.triggerShape) {
    // Triggers need an object of their own, because CF_NO_CONTACT_RESPONSE applies to a whole
    // object and the solid parts must still collide. It shares the body's pose and has no motion
    // of its own; WriteBack and Teleport carry it along.
    record.trigger = std::make_unique<btCollisionObject>();
    btCollisionObject& trigger = *record.trigger;
    trigger.setCollisionShape(record.triggerShape.get());
    trigger.setWorldTransform(pose);
    trigger.setInterpolationWorldTransform(pose);
    trigger.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                              btCollisionObject::CF_NO_CONTACT_RESPONSE);
    trigger.setUserPointer(&record.triggerHost);
    world_->addCollisionObject(&trigger, GroupOf(Kind::BodyTrigger), kEveryGroup);
    trigger.forceActivationState(sleeping ? ISLAND_SLEEPING : ACTIVE_TAG);
  }

  record.revision = t.revision();
  record.position = t.position();
  record.rotation = t.rotation();
  record.lossyScale = t.lossyScale();
  if (wake) {
    if (hadBody) WakeAround(oldMin, oldMax, &body);
    btVector3 min, max;
    body.getAabb(min, max);
    WakeAround(min, max, &body);
  }
}

void BulletWorld::TearDownBody(BodyRecord& record, bool wake) {
  if (record.built()) {
    // Its contacts go with the Bullet body: its rest ends with the last step it was in.
    if (record.resting) {
      // steps_ already counts the last finished step, so a body at rest through step 8 and torn
      // down before step 9 gets restTo = 8.
      record.restTo = steps_;
      record.resting = false;
    }
    btRigidBody& body = *record.body;
    // The body keeps its motion across the rebuild (or while it is out of the world).
    if (record.rb && !record.rb->isKinematic_) {
      record.rb->velocity_ = ToGlm(body.getLinearVelocity());
      record.rb->angularVelocity_ = ToGlm(body.getAngularVelocity());
    }
    btVector3 min, max;
    body.getAabb(min, max);
    if (record.trigger) world_->removeCollisionObject(record.trigger.get());
    world_->removeRigidBody(&body);
    record.trigger.reset();
    record.body.reset();
    if (wake) WakeAround(min, max, nullptr);
  }
  // The body and the trigger point to these shapes, so the shapes go last. This part also runs for
  // a record that was not built.
  record.solidShape.reset();
  record.triggerShape.reset();
  record.childShapes.clear();
  record.solidHost.colliders.clear();
  record.triggerHost.colliders.clear();
}

void BulletWorld::BuildStatic(StaticRecord& record, bool wake) {
  TearDownStatic(record, wake);
  record.dirty = false;
  Collider& c = *record.collider;
  const Transform& t = c.transform();
  // Stored before the shape is tried. If the shape fails, dirty stays false, so the collider is
  // not tried at every sync but when it is marked changed or gets another scale.
  record.revision = t.revision();
  record.position = t.position();
  record.rotation = t.rotation();
  record.scale = t.lossyScale();
  std::string why;
  auto built = BuildColliderShape(c.shape(), record.scale, why);
  Report(c, why);
  if (!built) return;
  record.shape = std::move(built->shape);
  record.offset = built->offset;
  record.host = {c.isTrigger() ? Kind::StaticTrigger : Kind::StaticSolid, nullptr, {&c}};
  record.object = std::make_unique<btCollisionObject>();
  btCollisionObject& object = *record.object;
  object.setCollisionShape(record.shape.get());
  const btTransform pose = ToBt(record.position, record.rotation) *
                           btTransform(btQuaternion::getIdentity(), record.offset);
  object.setWorldTransform(pose);
  object.setInterpolationWorldTransform(pose);
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (c.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  object.setCollisionFlags(flags);
  object.setFriction(c.friction());
  object.setRestitution(c.bounciness());
  object.setUserPointer(&record.host);
  world_->addCollisionObject(&object, GroupOf(record.host.kind), kEveryGroup);
  // Bullet skips a pair in which neither side is active, so sleeping scenery lets a pile at rest
  // on it cost little.
  object.forceActivationState(ISLAND_SLEEPING);
  if (wake) {
    btVector3 min, max;
    object.getCollisionShape()->getAabb(pose, min, max);
    WakeAround(min, max, &object);
  }
}

void BulletWorld::TearDownStatic(StaticRecord& record, bool wake) {
  if (record.built()) {
    btVector3 min, max;
    record.shape->getAabb(record.object->getWorldTransform(), min, max);
    world_->removeCollisionObject(record.object.get());
    record.object.reset();
    if (wake) WakeAround(min, max, nullptr);
  }
  record.shape.reset();
  record.host.colliders.clear();
}

// --- Keeping bodies and transforms in step --------------------------------------------------

void BulletWorld::Sync() {
  if (Refuse("sync transforms")) return;
  // Index loops: building never adds or removes records.
  for (size_t i = 0; i < bodies_.size(); ++i) SyncBody(*bodies_[i]);
  for (size_t i = 0; i < statics_.size(); ++i) SyncStatic(*statics_[i]);
}

// Brings one body up to date and returns its record, or null when it has none, is excluded or has
// no Bullet body. While Bullet is running nothing is synced, so the caller gets the body as it
// stands.
BodyRecord* BulletWorld::Ready(Rigidbody& rb) {
  BodyRecord* record = rb.record_;
  if (!record || record->excluded) return nullptr;
  if (!inside()) SyncBody(*record);
  return record->built() ? record : nullptr;
}

// Returns true when the body was rebuilt or moved, which Step uses to decide whether its notes
// still hold. Checks run from cheap to dear: the dirty flag, the body's revision, then the
// descendants' revisions.
bool BulletWorld::SyncBody(BodyRecord& record) {
  if (record.excluded || !record.rb) return false;
  if (record.dirty) {
    BuildBody(record, true);
    return true;
  }
  const Transform& t = *record.transform;
  bool moved = false;
  if (t.revision() != record.revision) {
    // Game code moved (or scaled) the body's object.
    record.revision = t.revision();
    // Shapes are built for one scale, so a new scale needs a rebuild, whereas a new position or
    // rotation only moves the body.
    if (t.lossyScale() != record.lossyScale) {
      BuildBody(record, true);
      return true;
    }
    const glm::vec3 position = t.position();
    const glm::quat rotation = t.rotation();
    if (position != record.position || rotation != record.rotation) {
      record.position = position;
      record.rotation = rotation;
      Teleport(record, true);
      moved = true;
    }
  }
  if (!record.collidersOffBody) return moved;
  const GameObject& go = record.rb->gameObject();
  for (BodyRecord::ChildLayout& child : record.layout) {
    if (child.onBodyObject) continue;  // its placement is the body's own scale, seen above
    const uint64_t revision = child.collider->transform().revision();
    if (revision == child.revision) continue;
    // Noted before the comparison, so a revision that rose without changing the placement is
    // examined once, not at every sync.
    child.revision = revision;
    if (!Same(child, RelativePlacement(go, child.collider->gameObject()))) {
      BuildBody(record, true);
      return true;
    }
  }
  return moved;
}

bool BulletWorld::SyncStatic(StaticRecord& record) {
  if (record.excluded) return false;
  if (record.dirty) {
    BuildStatic(record, true);
    return true;
  }
  const Transform& t = record.collider->transform();
  if (t.revision() == record.revision) return false;
  record.revision = t.revision();
  if (t.lossyScale() != record.scale) {
    BuildStatic(record, true);
    return true;
  }
  const glm::vec3 position = t.position();
  const glm::quat rotation = t.rotation();
  if (position == record.position && rotation == record.rotation) return false;
  record.position = position;
  record.rotation = rotation;
  if (!record.built()) return false;
  btCollisionObject& object = *record.object;
  btVector3 oldMin, oldMax, min, max;
  // Both the old and the new bounds are needed: what leaned on the collider must be able to fall,
  // and what it now touches must react.
  record.shape->getAabb(object.getWorldTransform(), oldMin, oldMax);
  const btTransform pose =
      ToBt(position, rotation) * btTransform(btQuaternion::getIdentity(), record.offset);
  object.setWorldTransform(pose);
  object.setInterpolationWorldTransform(pose);
  // With setForceUpdateAllAabbs(false) Bullet does not refresh the bounds of sleeping objects, so
  // one moved by hand must ask for it.
  world_->updateSingleAabb(&object);
  record.shape->getAabb(pose, min, max);
  WakeAround(oldMin, oldMax, &object);
  WakeAround(min, max, &object);
  return true;
}

void BulletWorld::Teleport(BodyRecord& record, bool keepVelocity) {
  if (!record.built()) return;
  btRigidBody& body = *record.body;
  btVector3 oldMin, oldMax;
  body.getAabb(oldMin, oldMax);
  const btTransform pose = ToBt(record.position, record.rotation) * record.principal;
  body.setWorldTransform(pose);
  // No sweep: a kinematic body gets no speed from the jump.
  body.setInterpolationWorldTransform(pose);
  if (!keepVelocity || body.isKinematicObject()) {
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
  }
  // Kept equal to the real velocities, so that no motion from before the jump lingers in Bullet's
  // interpolation state.
  body.setInterpolationLinearVelocity(body.getLinearVelocity());
  body.setInterpolationAngularVelocity(body.getAngularVelocity());
  body.activate(true);
  world_->updateSingleAabb(&body);
  if (record.trigger) {
    record.trigger->setWorldTransform(pose);
    record.trigger->setInterpolationWorldTransform(pose);
    record.trigger->forceActivationState(ACTIVE_TAG);
    world_->updateSingleAabb(record.trigger.get());
  }
  // What rested on it at the old place must notice that it is gone.
  WakeAround(oldMin, oldMax, &body);
}

void BulletWorld::ApplyPendingMove(BodyRecord& record) {
  if (!record.movePending) return;
  // The request is used up here even if the body cannot take it, so a move asked of an unbuilt or
  // excluded body is dropped and not replayed later. A half that was not set falls back on the
  // last known pose: with movePosition alone, the rotation stays.
  record.movePending = false;
  const glm::vec3 position = record.movePosition.value_or(record.position);
  const glm::quat rotation = record.moveRotation.value_or(record.rotation);
  record.movePosition.reset();
  record.moveRotation.reset();
  if (!record.built() || record.excluded) return;
  btRigidBody& body = *record.body;
  if (body.isKinematicObject()) {
    // Only the target: Bullet derives the sweep's velocity from the last pose, so the body
    // pushes what is in its way; the transform follows after the step.
    body.setWorldTransform(ToBt(position, rotation) * record.principal);
    // A target 0.1 m away at a step of 0.02 s makes a sweep of 5 m/s. record.position is left as
    // it is; WriteBack updates it once followBody lets it write.
    body.activate(true);
    record.followBody = true;
    return;
  }
  record.position = position;
  record.rotation = rotation;
  Teleport(record, true);
  WriteTransform(record);
}

void BulletWorld::WriteTransform(BodyRecord& record) {
  const btTransform pose = record.body->getWorldTransform() * record.toObject;
  Transform& t = record.rb->transform();
  const glm::vec3 position = ToGlm(pose.getOrigin());
  const glm::quat rotation = ToGlm(pose.getRotation());
  if (const GameObject* parent = t.gameObject().parent()) {
    const Transform& pt = parent->transform();
    if (record.parentId != parent->instanceId() || record.parentRevision != pt.revision()) {
      record.parentId = parent->instanceId();
      record.parentRevision = pt.revision();
      record.parentToLocal = glm::inverse(pt.localToWorldMatrix());
      record.parentInverseRotation = glm::inverse(pt.rotation());
    }
    t.SetLocalPosition(glm::vec3(record.parentToLocal * glm::vec4(position, 1)));
    t.SetLocalRotation(record.parentInverseRotation * rotation);
  } else {
    t.SetLocalPosition(position);
    t.SetLocalRotation(rotation);
  }
  // Our own write, not game code: note the revisions it produced.
  record.revision = t.revision();
  // Read back from the transform, not copied from Bullet: the trip through the parent can round
  // differently, and SyncBody compares exactly.
  record.position = t.position();
  record.rotation = t.rotation();
  if (!record.collidersOffBody) return;
  // The write may have raised the descendants' revisions too. Their placement relative to the body
  // is the same, so noting the new numbers spares SyncBody a comparison.
  for (BodyRecord::ChildLayout& child : record.layout) {
    if (!child.onBodyObject) child.revision = child.collider->transform().revision();
  }
}

// Returns true when the body slept through the step or takes no part in it; Step skips the contact
// update when this holds for all bodies. `step` is the number of the step just finished.
bool BulletWorld::WriteBack(BodyRecord& record, uint64_t step) {
  if (!record.built() || record.excluded || !record.rb) return true;
  if (SleptThroughUnchanged(record)) return true;
  btRigidBody& body = *record.body;
  const bool rested = !record.activeBeforeStep && !body.isActive();
  if (rested != record.resting) {
    // Only a change of state is written: a sleeping pile costs no stores here.
    if (rested) {
      // A body asleep through steps 5 to 8 and awake in 9 gets restFrom = 5 and then restTo = 8.
      record.restFrom = step;
    } else {
      record.restTo = step - 1;
    }
    record.resting = rested;
  }
  const int restMark = rested ? kSleptThroughStep : 0;
  if (body.getUserIndex2() != restMark) body.setUserIndex2(restMark);
  // A dynamic body active at either end of the step may have moved, including one that fell asleep
  // during it. A kinematic body is written only after a MovePosition; otherwise its transform is
  // the source.
  const bool moved =
      body.isKinematicObject() ? record.followBody : record.activeBeforeStep || body.isActive();
  record.followBody = false;
  if (moved) WriteTransform(record);
  if (record.trigger) {
    if (moved) {
      record.trigger->setWorldTransform(body.getWorldTransform());
      record.trigger->setInterpolationWorldTransform(body.getWorldTransform());
    }
    // Asleep with its body, so that resting pairs cost nothing.
    const int state = body.isActive() ? ACTIVE_TAG : ISLAND_SLEEPING;
    if (record.trigger->getActivationState() != state) record.trigger->forceActivationState(state);
    record.trigger->setUserIndex2(restMark);
  }
  return rested;
}

// Wakes dynamic objects whose broadphase bounds meet the given box, so that sleepers notice when
// something appears, is moved by hand or vanishes. `except` is only compared by address and may be
// null.
void BulletWorld::WakeAround(const btVector3& min, const btVector3& max,
                             const btCollisionObject* except) {
  struct Waker final : btBroadphaseAabbCallback {
    const btCollisionObject* except = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
      auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
      if (object != except && !object->isStaticOrKinematicObject()) object->activate();
      return true;
    }
  } waker;
  waker.except = except;
  // A little margin, because objects at rest may be separated by a small gap: a box ending at y =
  // 1 still reaches bounds that start at y = 1.04.
  const btVector3 grow(0.05f, 0.05f, 0.05f);
  broadphase_->aabbTest(min - grow, max + grow, waker);
}

// --- Settings of built bodies ---------------------------------------------------------------

void BulletWorld::ApplyKinematic(BodyRecord& record) {
  if (!record.built() || record.excluded || Refuse("switch a body between kinematic and dynamic"))
    return;
  btRigidBody& body = *record.body;
  const bool kinematic = record.rb->isKinematic_;
  // The broadphase filters pairs by kind when they are made, so the body goes out and back in.
  world_->removeRigidBody(&body);
  body.setLinearVelocity(btVector3(0, 0, 0));
  body.setAngularVelocity(btVector3(0, 0, 0));
  if (kinematic) {
    body.setMassProps(0, btVector3(0, 0, 0));
  } else {
    const float mass = EffectiveMass(record);
    body.setMassProps(mass, record.unitInertia * mass);
  }
  // setMassProps sets the static flag for a zero mass, so both flags are masked off after it and
  // only the kinematic one is put back.
  int flags = body.getCollisionFlags() &
              ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  body.setCollisionFlags(flags);
  body.updateInertiaTensor();
  body.setInterpolationWorldTransform(body.getWorldTransform());
  body.setInterpolationLinearVelocity(btVector3(0, 0, 0));
  body.setInterpolationAngularVelocity(btVector3(0, 0, 0));
  // PairFilter reads the kind once the body is back in the world, so it has to be right before
  // addRigidBody.
  record.solidHost.kind = kinematic ? Kind::KinematicSolid : Kind::DynamicSolid;
  ApplyMotionSettings(record);
  world_->addRigidBody(&body, GroupOf(record.solidHost.kind), kEveryGroup);
  body.activate(true);
}

void BulletWorld::ApplyMass(BodyRecord& record) {
  // A kinematic body keeps its Bullet mass of zero; ApplyKinematic reads the current mass when the
  // body turns dynamic.
  if (!record.built() || record.rb->isKinematic_) return;
  const float mass = EffectiveMass(record);
  // Inertia is proportional to mass, so 0.1 at 1 kg becomes 2 at 20 kg without looking at the
  // shapes again.
  record.body->setMassProps(mass, record.unitInertia * mass);
  record.body->updateInertiaTensor();
  record.body->activate();
}

void BulletWorld::ApplyMotionSettings(BodyRecord& record) {
  if (!record.built()) return;
  btRigidBody& body = *record.body;
  const Rigidbody& rb = *record.rb;
  // The damping values are worked out for this step length, so they fit only as long as it stays
  // the same.
  const float dt = scene_.engine().clock().fixedDeltaTime;
  body.setDamping(BulletDamping(std::max(rb.drag_, 0.0f), dt),
                  BulletDamping(std::max(rb.angularDrag_, 0.0f), dt));
  const auto frozen = [&](RigidbodyConstraints flag) {
    return HasFlags(rb.constraints_, flag) ? 0.0f : 1.0f;
  };
  body.setLinearFactor(btVector3(frozen(RigidbodyConstraints::FreezePositionX),
                                 frozen(RigidbodyConstraints::FreezePositionY),
                                 frozen(RigidbodyConstraints::FreezePositionZ)));
  body.setAngularFactor(btVector3(frozen(RigidbodyConstraints::FreezeRotationX),
                                  frozen(RigidbodyConstraints::FreezeRotationY),
                                  frozen(RigidbodyConstraints::FreezeRotationZ)));
  if (rb.useGravity_) {
    body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(world_->getGravity());
  } else {
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  }
  if (rb.detection_ == CollisionDetectionMode::Continuous && !record.solidHost.colliders.empty()) {
    btVector3 min, max;
    record.solidShape->getAabb(btTransform::getIdentity(), min, max);
    const btVector3 half = (max - min) * 0.5f;
    // A body with bounds of 1 by 1 by 0.2 m has a smallest half extent of 0.1, which gives a
    // motion threshold of 0.05 m and a swept sphere of radius 0.08 m, small enough to fit inside
    // those bounds.
    const btScalar inner = std::min({half.x(), half.y(), half.z()});
    // Sweep once the body moves more than about half its thickness in one step.
    body.setCcdMotionThreshold(inner * 0.5f);
    body.setCcdSweptSphereRadius(inner * 0.8f);
  } else {
    body.setCcdMotionThreshold(0);
    body.setCcdSweptSphereRadius(0);
  }
}

void BulletWorld::SetGravity(const btVector3& gravity) {
  if (Refuse("change gravity")) return;
  // Kept in the settings too, because CreateWorld starts from them when Rebuild makes a new world.
  settings_.gravity = ToGlm(gravity);
  world_->setGravity(gravity);
  // Bullet updates only awake bodies; sleeping ones would keep the old pull.
  for (auto& record : bodies_) {
    if (!record->built() || record->rb->isKinematic_) continue;
    if (record->rb->useGravity_) record->body->setGravity(gravity);
    record->body->activate();
  }
}

// --- Steps ----------------------------------------------------------------------------------

void BulletWorld::Step(float dt) {
  if (Refuse("step")) return;
  // As Sync, but while nothing has been built, moved or woken yet, each body's state before the
  // step is noted in the same pass; the usual step changes nothing here.
  const auto noteState = [](BodyRecord& record) {
    if (!record.built()) return;
    record.velocityBeforeStep = record.body->getLinearVelocity();
    record.activeBeforeStep = record.body->isActive();
  };
  // quiet holds while no record has been rebuilt or moved and none has a pending move. Once it
  // falls, notes already taken may be wrong, since a rebuild or a jump wakes neighbours; the
  // second pass then applies the moves and takes the notes again.
  bool quiet = true;
  for (size_t i = 0; i < bodies_.size(); ++i) {
    BodyRecord& record = *bodies_[i];
    const bool changed = !NothingToSync(record) && SyncBody(record);
    quiet = quiet && !changed && !record.movePending;
    if (quiet) noteState(record);
  }
  for (size_t i = 0; i < statics_.size(); ++i) {
    if (SyncStatic(*statics_[i])) quiet = false;
  }
  if (!quiet) {
    for (auto& record : bodies_) {
      ApplyPendingMove(*record);
      noteState(*record);
    }
  }
  ++depth_;
  // One step of exactly dt: no substeps and no interpolation of Bullet's own.
  world_->stepSimulation(dt, 0, dt);
  --depth_;
  // Raised before WriteBack, so that rest marks and contacts carry the number of the step just
  // done.
  ++steps_;
  bool allRested = true;
  // WriteBack must run for each body that fails the quick test, so its result is combined with &=,
  // which does not short-circuit.
  for (auto& record : bodies_) {
    if (!SleptThroughUnchanged(*record)) allRested &= WriteBack(*record, steps_);
  }
  // When every body slept through the step, so did every pair: nothing began or ended.
  if (allRested) return;
  auto began = contacts_.Update(*dispatcher_, steps_);
  events_.insert(events_.end(), std::make_move_iterator(began.begin()),
                 std::make_move_iterator(began.end()));
}

// Makes a fresh Bullet world and enters the live records again in hierarchy order, so that the
// order no longer depends on when objects were added. Records are excluded at first, and those the
// walk reaches are let back in; the velocities of dynamic bodies survive in their Rigidbody
// components.
void BulletWorld::Rebuild() {
  if (Refuse("rebuild the world")) return;
  for (auto& record : bodies_) {
    record->sleepingAtRebuild =
        record->built() && record->body->getActivationState() == ISLAND_SLEEPING;
    TearDownBody(*record, false);
    record->dirty = true;
    record->excluded = true;
  }
  for (auto& record : statics_) {
    TearDownStatic(*record, false);
    record->dirty = true;
    record->excluded = true;
  }
  contacts_.Clear();
  events_.clear();
  DestroyWorld();
  CreateWorld();

  // Everything live, in hierarchy order; what is queued for destruction stays out.
  std::vector<BodyRecord*> bodyOrder;
  std::vector<StaticRecord*> staticOrder;
  std::vector<std::pair<BodyRecord*, StaticRecord*>> order;
  const auto visit = [&](auto&& self, GameObject& go, bool leaving) -> void {
    // leaving passes down the tree, so one object queued for destruction keeps its whole subtree
    // out.
    leaving = leaving || go.destroyQueued();
    for (auto& c : go.components()) {
      if (c->destroyQueued() || leaving) continue;
      if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->record_) {
        order.emplace_back(rb->record_, nullptr);
      } else if (auto* collider = dynamic_cast<Collider*>(c.get()); collider && collider->static_) {
        order.emplace_back(nullptr, collider->static_);
      }
    }
    for (GameObject* child : go.children()) self(self, *child, leaving);
  };
  for (GameObject* root : scene_.roots()) visit(visit, *root, false);
  for (auto [body, fixed] : order) {
    if (body) {
      body->excluded = false;
      // Neighbours are not woken, and a body that slept before goes back in asleep, so a settled
      // pile stays settled.
      BuildBody(*body, false, body->sleepingAtRebuild);
      bodyOrder.push_back(body);
    } else {
      fixed->excluded = false;
      BuildStatic(*fixed, false);
      staticOrder.push_back(fixed);
    }
  }
  // Later steps walk the records in the same order.
  const auto rank = [](const auto& list, const auto* item) {
    // Records left out get the list's size, one past the last real rank, and the stable sort keeps
    // them at the end in their old order.
    auto it = std::find(list.begin(), list.end(), item);
    return it == list.end() ? list.size() : static_cast<size_t>(it - list.begin());
  };
  std::stable_sort(bodies_.begin(), bodies_.end(), [&](const auto& x, const auto& y) {
    return rank(bodyOrder, x.get()) < rank(bodyOrder, y.get());
  });
  std::stable_sort(statics_.begin(), statics_.end(), [&](const auto& x, const auto& y) {
    return rank(staticOrder, x.get()) < rank(staticOrder, y.get());
  });
}

// --- Queries --------------------------------------------------------------------------------

bool BulletWorld::ChildGeometry(const btCollisionObject& object, int child,
                                const btCollisionShape*& shape, btTransform& world) {
  // Fills in the shape and world pose of one collider's part. `child` counts only for a compound,
  // where an index out of range gives false; a plain shape ignores it.
  const btCollisionShape* own = object.getCollisionShape();
  if (own->isCompound()) {
    const auto* compound = static_cast<const btCompoundShape*>(own);
    if (child < 0 || child >= compound->getNumChildShapes()) return false;
    shape = compound->getChildShape(child);
    world = object.getWorldTransform() * compound->getChildTransform(child);
    return true;
  }
  shape = own;
  world = object.getWorldTransform();
  return true;
}

bool BulletWorld::Locate(const Collider& collider, const btCollisionObject*& object,
                         int& child) const {
  if (const BodyRecord* record = collider.body_; record && record->built()) {
    // The index found in the host is also the child index in the compound, by the order in which
    // BuildBody filled both.
    const auto find = [&](const CollisionHost& host, const btCollisionObject* owner) {
      for (size_t i = 0; i < host.colliders.size(); ++i) {
        if (host.colliders[i] == &collider) {
          object = owner;
          child = static_cast<int>(i);
          return true;
        }
      }
      return false;
    };
    return find(record->solidHost, record->body.get()) ||
           (record->trigger && find(record->triggerHost, record->trigger.get()));
  }
  if (const StaticRecord* record = collider.static_; record && record->built()) {
    object = record->object.get();
    child = -1;
    return true;
  }
  return false;
}

bool BulletWorld::ClosestPoint(const Collider& collider, const btVector3& point,
                               btVector3& closest) {
  // Asked from within a step, the answer comes from the objects as they are, since Sync would be
  // refused. On false, `closest` is left as it was.
  if (!inside()) Sync();
  const btCollisionObject* object = nullptr;
  int child = -1;
  const btCollisionShape* shape = nullptr;
  btTransform world;
  if (!Locate(collider, object, child) || !ChildGeometry(*object, child, shape, world))
    return false;
  closest = ClosestPointOnShape(*shape, world, point);
  return true;
}

bool BulletWorld::WorldBounds(const Collider& collider, btVector3& min, btVector3& max) {
  if (!inside()) Sync();
  const btCollisionObject* object = nullptr;
  int child = -1;
  const btCollisionShape* shape = nullptr;
  btTransform world;
  if (!Locate(collider, object, child) || !ChildGeometry(*object, child, shape, world))
    return false;
  shape->getAabb(world, min, max);
  return true;
}

std::optional<RaycastHit> BulletWorld::Raycast(const Ray& ray, float maxDistance,
                                               unsigned layerMask, bool hitTriggers) {
  if (Refuse("cast a ray")) return std::nullopt;
  const float length = glm::length(ray.direction);
  if (!(length > 0) || !std::isfinite(length) || !std::isfinite(ray.origin.x) ||
      !std::isfinite(ray.origin.y) || !std::isfinite(ray.origin.z) || std::isnan(maxDistance)) {
    Log::Warning("physics: ray from (", ray.origin.x, ", ", ray.origin.y, ", ", ray.origin.z,
                 ") has no usable direction or length; it hits nothing");
    return std::nullopt;
  }
  if (maxDistance <= 0) return std::nullopt;
  // Runs before depth_ is raised, because Sync refuses to work while it is.
  Sync();
  // Bullet needs an end point; a million metres is as good as infinity here.
  const float reach = std::isfinite(maxDistance) ? maxDistance : 1e6f;
  const btVector3 from = ToBt(ray.origin);
  // The direction is normalised, so maxDistance is in metres whatever its length: direction (0, 0,
  // 2) from the origin with 10 ends at (0, 0, 10), and a hit fraction of 0.3 is then 3 m.
  const btVector3 to = ToBt(ray.origin + ray.direction / length * reach);

  // Keeps the closest hit that passes the layer mask and the trigger choice. needsCollision lets
  // every object through, since layers belong to single colliders and are known only when a child
  // is hit.
  struct Nearest final : btCollisionWorld::RayResultCallback {
    unsigned mask = 0;
    bool triggers = true;
    Collider* hit = nullptr;
    btVector3 normal{0, 1, 0};
    bool needsCollision(btBroadphaseProxy*) const override { return true; }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
      if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
      const auto* host = static_cast<const CollisionHost*>(r.m_collisionObject->getUserPointer());
      const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      Collider* c = host ? host->At(child) : nullptr;
      // A refused hit returns the old fraction, so the ray is not cut short and can still find
      // what lies behind.
      if (!c || !(mask & (1u << c->gameObject().layer())) || (!triggers && c->isTrigger()))
        return m_closestHitFraction;
      m_closestHitFraction = r.m_hitFraction;
      m_collisionObject = r.m_collisionObject;
      hit = c;
      normal = normalInWorld
                   ? r.m_hitNormalLocal
                   : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      return r.m_hitFraction;
    }
  } nearest;
  nearest.mask = layerMask;
  nearest.triggers = hitTriggers;
  ++depth_;
  world_->rayTest(from, to, nearest);
  --depth_;
  if (!nearest.hit) return std::nullopt;
  RaycastHit hit;
  hit.distance = nearest.m_closestHitFraction * reach;
  hit.point = ray.origin + ray.direction / length * hit.distance;
  hit.normal = ToGlm(nearest.normal.normalized());
  hit.collider = nearest.hit;
  hit.rigidbody = nearest.hit->attachedRigidbody();
  // A hit on any part of a body names the body's object, not the child the collider sits on;
  // hit.collider tells the part.
  hit.gameObject = hit.rigidbody ? &hit.rigidbody->gameObject() : &nearest.hit->gameObject();
  return hit;
}

// Works in two passes: the broadphase gathers objects whose bounds meet the sphere's box, then
// each collider that passes the filters is measured by its nearest point.
std::vector<Collider*> BulletWorld::OverlapSphere(const glm::vec3& centre, float radius,
                                                  unsigned layerMask, bool includeTriggers) {
  if (Refuse("test an overlap")) return {};
  if (!std::isfinite(radius) || radius < 0 || !std::isfinite(centre.x) ||
      !std::isfinite(centre.y) || !std::isfinite(centre.z)) {
    Log::Warning("physics: OverlapSphere at (", centre.x, ", ", centre.y, ", ", centre.z,
                 ") with radius ", radius, " finds nothing: not a usable sphere");
    return {};
  }
  Sync();
  struct Gather final : btBroadphaseAabbCallback {
    std::vector<const btCollisionObject*> objects;
    bool process(const btBroadphaseProxy* proxy) override {
      objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
      return true;
    }
  } gather;
  const btVector3 c = ToBt(centre);
  const btVector3 r(radius, radius, radius);
  ++depth_;
  broadphase_->aabbTest(c - r, c + r, gather);
  --depth_;
  std::vector<Collider*> found;
  for (const btCollisionObject* object : gather.objects) {
    const auto* host = static_cast<const CollisionHost*>(object->getUserPointer());
    if (!host) continue;
    const bool compound = object->getCollisionShape()->isCompound();
    for (size_t i = 0; i < host->colliders.size(); ++i) {
      Collider* collider = host->colliders[i];
      if (!collider || !(layerMask & (1u << collider->gameObject().layer()))) continue;
      if (!includeTriggers && collider->isTrigger()) continue;
      const btCollisionShape* shape = nullptr;
      btTransform world;
      if (!ChildGeometry(*object, compound ? static_cast<int>(i) : -1, shape, world)) continue;
      // Bounds alone would let corners through: with the centre 0.9 m off a box corner along two
      // axes, the nearest point is about 1.27 m away, so radius 1 misses although the bounds
      // overlap.
      if ((ClosestPointOnShape(*shape, world, c) - c).length() <= radius) found.push_back(collider);
    }
  }
  // Sorting by id gives a result that does not depend on the order of the broadphase's walk, and
  // brings duplicates together for std::unique.
  std::sort(found.begin(), found.end(),
            [](const Collider* a, const Collider* b) { return a->instanceId() < b->instanceId(); });
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

}  // namespace platform
