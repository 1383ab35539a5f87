#pragma once
#include "items/game_item.h"
#include "platform/core/ref.h"
#include "platform/physics/rigidbody.h"

namespace velloran {

/// A star (tag "Star"): tapped, or touched by the cat, it clears every item within `radius`
/// while the game stands still for its own short shrink.
class Star : public GameItem {
 public:
  /// Seconds of the star's shrink (unscaled): the length of the pause.
  static constexpr float kShrinkSeconds = 0.3f;
  static constexpr const char* kPauseId = "Star";
  static constexpr const char* kBlastSound = "Sounds/StarSparkle";

  /// Reach of the blast, metres.
  float radius = 1.5f;

  void Awake() override;
  void OnTriggerEnter(platform::Collider& other) override;
  void OnDestroy() override;
  void Fields(platform::FieldVisitor& v) override;

  void DestroySelf() override;

 private:
  void Blast();
  void SetStarEffect(glm::vec3 position);

  platform::Ref<platform::Rigidbody> rigidbody;
  /// This star holds one "Star" entry of the pause registry until it is gone.
  bool hasPaused_ = false;
};

}  // namespace velloran
