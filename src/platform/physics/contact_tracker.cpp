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

}  // namespace

void ContactTracker::AddRun(Collider* c0, Collider* c1, const btPersistentManifold* manifold,
                            bool close) {
  const uint64_t id0 = c0->instanceId(), id1 = c1->instanceId();
  const bool zeroFirst = id0 < id1;
  runs_.push_back({zeroFirst ? Key{id0, id1} : Key{id1, id0}, static_cast<uint32_t>(runs_.size()),
                   zeroFirst ? c0 : c1, zeroFirst ? c1 : c0, manifold, close});
}

std::vector<ContactTracker::Event> ContactTracker::Update(btDispatcher& dispatcher) {
  // Runs of points per collider pair; a manifold of two single-shape bodies is one run.
  runs_.clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
    const CollisionHost* host0 = HostOf(manifold->getBody0());
    const CollisionHost* host1 = HostOf(manifold->getBody1());
    if (!host0 || !host1) continue;
    const int points = manifold->getNumContacts();
    if (points == 0) continue;
    if (host0->colliders.size() == 1 && host1->colliders.size() == 1) {
      // One shape on each side, the usual case: one run for the whole manifold.
      Collider* c0 = host0->colliders[0];
      Collider* c1 = host1->colliders[0];
      if (!c0 || !c1) continue;
      bool close = false;
      for (int p = 0; p < points && !close; ++p)
        close = manifold->getContactPoint(p).getDistance() <= kTouching;
      AddRun(c0, c1, manifold, close);
      continue;
    }
    Collider* last0 = nullptr;
    Collider* last1 = nullptr;
    for (int p = 0; p < points; ++p) {
      const btManifoldPoint& point = manifold->getContactPoint(p);
      Collider* c0 = host0->At(point.m_index0);
      Collider* c1 = host1->At(point.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      const bool close = point.getDistance() <= kTouching;
      if (c0 == last0 && c1 == last1) {
        runs_.back().close = runs_.back().close || close;
        continue;
      }
      last0 = c0;
      last1 = c1;
      AddRun(c0, c1, manifold, close);
    }
  }
  // Manifold order is deterministic for the same world, but pairs are reported by collider age
  // so that the order does not depend on how Bullet stores them.
  std::sort(runs_.begin(), runs_.end(), [](const Run& x, const Run& y) {
    return x.key != y.key ? x.key < y.key : x.order < y.order;
  });

  std::vector<Event> began;
  now_.clear();
  auto was = touching_.begin();
  for (size_t i = 0; i < runs_.size();) {
    const Key key = runs_[i].key;
    bool close = false;
    size_t end = i;
    for (; end < runs_.size() && runs_[end].key == key; ++end) close = close || runs_[end].close;
    while (was != touching_.end() && *was < key) ++was;
    const bool touching = was != touching_.end() && *was == key;
    if (touching || close) now_.push_back(key);
    if (close && !touching) {
      Event event;
      event.a = runs_[i].a;
      event.b = runs_[i].b;
      event.trigger = runs_[i].a->isTrigger() || runs_[i].b->isTrigger();
      for (size_t r = i; r < end; ++r) {
        const btPersistentManifold& manifold = *runs_[r].manifold;
        const CollisionHost* host0 = HostOf(manifold.getBody0());
        const CollisionHost* host1 = HostOf(manifold.getBody1());
        for (int p = 0; p < manifold.getNumContacts(); ++p) {
          const btManifoldPoint& pt = manifold.getContactPoint(p);
          Collider* c0 = host0->At(pt.m_index0);
          Collider* c1 = host1->At(pt.m_index1);
          const bool aIsBody0 = c0 == runs_[r].a && c1 == runs_[r].b;
          if (!aIsBody0 && !(c1 == runs_[r].a && c0 == runs_[r].b)) continue;
          const btVector3 normal = aIsBody0 ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB;
          event.points.push_back({(pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f,
                                  normal, pt.getDistance()});
        }
        if (r == i) {
          const bool aIsBody0 = std::find(host0->colliders.begin(), host0->colliders.end(),
                                          runs_[r].a) != host0->colliders.end();
          event.velocityA = VelocityOf(aIsBody0 ? host0 : host1);
          event.velocityB = VelocityOf(aIsBody0 ? host1 : host0);
        }
      }
      began.push_back(std::move(event));
    }
    i = end;
  }
  touching_.swap(now_);
  return began;
}

}  // namespace platform
