#pragma once
// The cat-room cake: it falls onto the room cat, is eaten, and feeds the cat when it is removed,
// eaten or not (a cake cleared away with the room still counts).
#include <string>

#include "platform/core/behaviour.h"

namespace velloran {

class Food final : public platform::Behaviour {
 public:
  static constexpr float kEatSeconds = 0.5f;

  /// The crunch (content path).
  std::string eatSound;
  int addRepletion = 10;

  void OnTriggerEnter(platform::Collider& other) override;
  void OnDestroy() override;
  void Fields(platform::FieldVisitor& v) override;

 private:
  bool hasHitCat = false;
};

}  // namespace velloran
