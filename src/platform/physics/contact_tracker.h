#pragma once
// Turns Bullet's contact manifolds into "began touching" events, once per collider pair.
// Internal to the physics module.
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/ref.h"

namespace platform {

class Collider;

class ContactTracker {
 public:
  /// A pair of colliders that began touching (or, with a trigger, overlapping) in the last step.
  /// `a` is the collider created first.
  struct Event {
    struct Point {
      btVector3 position;   ///< world, between the two surfaces
      btVector3 normalToA;  ///< unit, from b towards a
      btScalar separation;  ///< metres, negative when overlapping
    };
    Ref<Collider> a;
    Ref<Collider> b;
    bool trigger = false;
    std::vector<Point> points;
    btVector3 velocityA{0, 0, 0};  ///< of a's body just before the step, m/s (0 for scenery)
    btVector3 velocityB{0, 0, 0};
  };

  /// Reads the manifolds of `dispatcher` after step `step` (counted up by one per step, never
  /// reset) and returns the pairs that began touching, ordered by the creation order of their
  /// colliders. A pair begins when one of its points comes within a few millimetres and ends when
  /// Bullet drops its last point, so that a resting contact reports once. Pairs of bodies that
  /// slept through the step (see BodyRecord's rest run) are left out most steps: they stay as
  /// touching as they were.
  std::vector<Event> Update(btDispatcher& dispatcher, uint64_t step);
  /// Forgets every pair (a fresh world starts with none).
  void Clear() { touching_.clear(); }

 private:
  struct Key {
    uint64_t a, b;
    auto operator<=>(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return static_cast<size_t>(k.a * 0x9E3779B97F4A7C15ull ^ (k.b + 0x632BE59BD9B4E019ull));
    }
  };
  /// A run of points of one manifold that belong to one collider pair.
  struct Run {
    Key key;
    uint32_t order;  ///< position in the manifold walk, for a stable order
    Collider* a;
    Collider* b;
    const btPersistentManifold* manifold;
    bool close;
    bool single;  ///< both objects carry one shape: the pair has no other run
  };
  void AddRun(Collider* c0, Collider* c1, const btPersistentManifold* manifold, bool close,
              bool single);
  void Collect(Event& event, const Run& run) const;
  /// Whether a pair last seen in step `seen` touches on: seen in the last step or this one, or
  /// both sides slept through every step since (so that Bullet kept its points as they were).
  bool StillTouching(const Run& run, uint64_t seen) const;

  /// The step in which each pair was last seen touching. Older entries are dropped now and then,
  /// not every step; those steps also look at the sleeping pairs, so that theirs stay.
  std::unordered_map<Key, uint64_t, KeyHash> touching_;
  uint64_t step_ = 0;
  // Reused from step to step.
  std::vector<Run> runs_;
  std::vector<size_t> began_;  ///< indices into runs_ of pairs that began this step
};

}  // namespace platform
