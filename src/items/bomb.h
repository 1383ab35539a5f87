#pragma once
#include "items/game_item.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/physics/rigidbody.h"

namespace velloran {

/// A bomb (tag "Bomb"): not counted. Its blast throws every body within `radius` and catches a
/// cat that is very close. What sets it off depends on its kind; the cat always does.
class Bomb : public GameItem {
 public:
  enum class BombType : int { ClickBomb = 0, HitGroundBomb = 1, TimeWaitBomb = 2 };
  /// Distance (m) from the blast within which the cat is caught, not only thrown.
  static constexpr float kCatHitDistance = 1;
  /// The push (N) that rolls a tapped-kind bomb away once it lies on the ground.
  static constexpr glm::vec3 kGroundPush{5, 0, 5};
  static constexpr const char* kBoomSound = "Sounds/BombBoom";

  BombType bombType = BombType::ClickBomb;
  /// Reach of the blast, metres.
  float radius = 4;
  /// Velocity change at the centre of the blast, m/s; it falls off linearly to 0 at `radius`.
  float force = 15;

  void Awake() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const platform::Collision& collision) override;
  void Fields(platform::FieldVisitor& v) override;

  /// The explosion, once; also set off by fire.
  void DoBomb();
  /// Tappable again, on no ground, not spent.
  void ResetData() override;
  /// Removes the holder at once (end of frame), without shrink or effect.
  void DestroySelf() override;

 private:
  /// The bomb's visuals left every camera's view: a bomb rolling away on the ground goes.
  void OnInvisible();
  void SetBombEffect();

  platform::Ref<platform::Rigidbody> rigidbody;
  platform::Ref<platform::GameObject> groundDisable;
  bool isOnGround = false;
  bool hasExplode = false;
  bool hasDestroySelf = false;
};

}  // namespace velloran
