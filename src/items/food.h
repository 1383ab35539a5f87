#pragma once
#include <string>

#include "platform/core/behaviour.h"

namespace velloran {

/// The cake dropped onto the room cat. The cat eats it on touch; however the cake goes, eaten
/// or swept away with the room, its satiety points are given.
class Food final : public platform::Behaviour {
 public:
  /// Seconds of game time the cake takes to disappear once eaten.
  static constexpr float kEatSeconds = 0.5f;

  /// The crunch (content path).
  std::string eatSound;
  /// Satiety points given.
  int addRepletion = 10;

  void OnTriggerEnter(platform::Collider& other) override;
  void OnDestroy() override;
  void Fields(platform::FieldVisitor& v) override;

 private:
  bool hasHitCat = false;
};

}  // namespace velloran
