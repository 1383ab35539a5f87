#pragma once
// What a Bullet collision object's user pointer points at: which colliders it carries. Internal
// to the physics module.
#include <cstdint>
#include <vector>

namespace platform {

class Collider;
struct BodyRecord;

/// The user index 2 of a body's Bullet objects from the end of a step until the next: asleep
/// before and after it.
constexpr int kSleptThroughStep = 1;

struct CollisionHost {
  /// Decides which pairs the broadphase keeps (see BulletWorld's pair filter).
  enum class Kind : uint8_t {
    StaticSolid,
    StaticTrigger,
    DynamicSolid,
    KinematicSolid,
    BodyTrigger
  };

  Kind kind = Kind::StaticSolid;
  /// The body this object belongs to; null for static scenery.
  BodyRecord* body = nullptr;
  /// By compound child index; a static object carries exactly one.
  std::vector<Collider*> colliders;

  /// The collider of compound child `index` (-1 when the object is not a compound); null when
  /// it is gone.
  Collider* At(int index) const {
    if (colliders.size() == 1) return colliders[0];
    if (index < 0 || index >= static_cast<int>(colliders.size())) return nullptr;
    return colliders[index];
  }
  void Forget(const Collider* collider) {
    for (auto& c : colliders) {
      if (c == collider) c = nullptr;
    }
  }
};

}  // namespace platform
