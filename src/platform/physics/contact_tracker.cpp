#include "platform/physics/contact_tracker.h"

#include <algorithm>

#include "platform/physics/body_record.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision_host.h"

namespace platform {

namespace {

// A point this close counts as touching; Bullet keeps points up to 2 cm apart, and dropping
// them is what ends a contact, so a resting pair does not flicker.
constexpr btScalar kTouching = 0.005f;

btVector3 VelocityOf(const CollisionHost* host) {
  return host && host->body ? host->body->velocityBeforeStep : btVector3(0, 0, 0);
}

const CollisionHost* HostOf(const btCollisionObject* object) {
  return static_cast<const CollisionHost*>(object->getUserPointer());
}

// Scenery, or a body that slept through the whole last step (marked so on its objects after
// the step): Bullet did not look at its pairs.
bool Resting(const btCollisionObject* object) {
  return object->isStaticObject() || object->getUserIndex2() == kSleptThroughStep;
}

// Scenery rests always; a body when its last rest run covers steps [from, to].
bool RestedThrough(const CollisionHost* host, uint64_t from, uint64_t to) {
  return !host->body || host->body->RestedThrough(from, to);
}

// Dropping old entries, and looking at sleeping pairs so that theirs are kept, every 64 steps.
constexpr uint64_t kSweepEvery = 64;

}  // namespace

void ContactTracker::AddRun(Collider* c0, Collider* c1, const btPersistentManifold* manifold,
                            bool close, bool single) {
  const uint64_t id0 = c0->instanceId(), id1 = c1->instanceId();
  const bool zeroFirst = id0 < id1;
  runs_.push_back({zeroFirst ? Key{id0, id1} : Key{id1, id0}, static_cast<uint32_t>(runs_.size()),
                   zeroFirst ? c0 : c1, zeroFirst ? c1 : c0, manifold, close, single});
}

void ContactTracker::Collect(Event& event, const Run& run) const {
  const btPersistentManifold& manifold = *run.manifold;
  const CollisionHost* host0 = HostOf(manifold.getBody0());
  const CollisionHost* host1 = HostOf(manifold.getBody1());
  for (int p = 0; p < manifold.getNumContacts(); ++p) {
    const btManifoldPoint& pt = manifold.getContactPoint(p);
    Collider* c0 = host0->At(pt.m_index0);
    Collider* c1 = host1->At(pt.m_index1);
    const bool aIsBody0 = c0 == run.a && c1 == run.b;
    if (!aIsBody0 && !(c1 == run.a && c0 == run.b)) continue;
    const btVector3 normal = aIsBody0 ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB;
    event.points.push_back(
        {(pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f, normal, pt.getDistance()});
  }
}

bool ContactTracker::StillTouching(const Run& run, uint64_t seen) const {
  if (seen + 1 >= step_) return true;
  return RestedThrough(HostOf(run.manifold->getBody0()), seen + 1, step_ - 1) &&
         RestedThrough(HostOf(run.manifold->getBody1()), seen + 1, step_ - 1);
}

std::vector<ContactTracker::Event> ContactTracker::Update(btDispatcher& dispatcher, uint64_t step) {
  step_ = step;
  const bool sweep = step_ % kSweepEvery == 0;
  // Runs of points per collider pair; a manifold of two single-shape bodies is one run.
  runs_.clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
    const btCollisionObject* body0 = manifold->getBody0();
    const btCollisionObject* body1 = manifold->getBody1();
    // Bullet leaves a sleeping pair's points as they were: it stays as touching as it was, and
    // needs no look unless old entries are being dropped.
    const bool asleep = Resting(body0) && Resting(body1);
    if (asleep && !sweep) continue;
    const CollisionHost* host0 = HostOf(body0);
    const CollisionHost* host1 = HostOf(body1);
    if (!host0 || !host1) continue;
    const int points = manifold->getNumContacts();
    if (points == 0) continue;
    if (host0->colliders.size() == 1 && host1->colliders.size() == 1) {
      // One shape on each side, the usual case: one run for the whole manifold.
      Collider* c0 = host0->colliders[0];
      Collider* c1 = host1->colliders[0];
      if (!c0 || !c1) continue;
      bool close = false;
      for (int p = 0; p < points && !close && !asleep; ++p)
        close = manifold->getContactPoint(p).getDistance() <= kTouching;
      AddRun(c0, c1, manifold, close, true);
      continue;
    }
    Collider* last0 = nullptr;
    Collider* last1 = nullptr;
    for (int p = 0; p < points; ++p) {
      const btManifoldPoint& point = manifold->getContactPoint(p);
      Collider* c0 = host0->At(point.m_index0);
      Collider* c1 = host1->At(point.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      const bool close = !asleep && point.getDistance() <= kTouching;
      if (c0 == last0 && c1 == last1) {
        runs_.back().close = runs_.back().close || close;
        continue;
      }
      last0 = c0;
      last1 = c1;
      AddRun(c0, c1, manifold, close, false);
    }
  }

  // A pair touches on while any of its runs is close (or it touched and Bullet keeps a point);
  // the first close run of a pair that did not touch begins it.
  began_.clear();
  for (size_t i = 0; i < runs_.size(); ++i) {
    const Run& run = runs_[i];
    auto it = touching_.find(run.key);
    const bool touching = it != touching_.end() && StillTouching(run, it->second);
    if (touching) {
      it->second = step_;
    } else if (run.close) {
      touching_.insert_or_assign(run.key, step_);
      began_.push_back(i);
    }
  }
  if (sweep) std::erase_if(touching_, [&](const auto& e) { return e.second < step_; });
  if (began_.empty()) return {};

  // Pairs are reported by collider age so that the order does not depend on how Bullet stores
  // them; only the few that began are sorted.
  std::sort(began_.begin(), began_.end(), [&](size_t x, size_t y) {
    return runs_[x].key != runs_[y].key ? runs_[x].key < runs_[y].key : x < y;
  });
  std::vector<Event> began;
  began.reserve(began_.size());
  for (size_t i : began_) {
    const Run& first = runs_[i];
    Event event;
    event.a = first.a;
    event.b = first.b;
    event.trigger = first.a->isTrigger() || first.b->isTrigger();
    // A pair of single-shape objects has one manifold; compounds may spread a pair over
    // several, taken in manifold order.
    if (first.single) {
      Collect(event, first);
    } else {
      for (const Run& run : runs_) {
        if (run.key == first.key) Collect(event, run);
      }
    }
    const CollisionHost* host0 = HostOf(first.manifold->getBody0());
    const CollisionHost* host1 = HostOf(first.manifold->getBody1());
    const bool aIsBody0 = std::find(host0->colliders.begin(), host0->colliders.end(), first.a) !=
                          host0->colliders.end();
    event.velocityA = VelocityOf(aIsBody0 ? host0 : host1);
    event.velocityB = VelocityOf(aIsBody0 ? host1 : host0);
    began.push_back(std::move(event));
  }
  return began;
}

}  // namespace platform
