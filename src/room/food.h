#pragma once
// The cat-room cake: it falls onto the room cat and is eaten. Its `addRepletion` is credited
// when it is bought, in the commit that pays for it; removing it, eaten or not, shows the
// satiety on the bar.
#include <string>

#include "platform/core/behaviour.h"

namespace velloran {

class Food final : public platform::Behaviour {
 public:
  static constexpr float kEatSeconds = 0.5f;

  /// The crunch (content path).
  std::string eatSound;
  /// Satiety points the cake brings; FeedCat credits them.
  int addRepletion = 10;

  void OnTriggerEnter(platform::Collider& other) override;
  void OnDestroy() override;
  void Fields(platform::FieldVisitor& v) override;

 private:
  bool hasHitCat = false;
};

}  // namespace velloran
