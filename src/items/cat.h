#pragma once
// The cat of a level: it decides how the level ends.
#include <glm/glm.hpp>
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/physics/rigidbody.h"

namespace platform {
class Collision;
}

namespace velloran {

/// On the level's object tagged "Cat", with its body and colliders. Its first touch of the ground
/// starts the wait for it to come to rest (success upright, failure tilted); a deadly zone, a
/// bomb's blast or fire fail the level after a short delay. It meows every 10 s of play. All its
/// timers run on game time, so no decision is taken while the game is paused.
class Cat final : public platform::Behaviour {
 public:
  /// Seconds of game time.
  static constexpr float kMeowInterval = 10;
  static constexpr float kLandingWait = 1.5f;
  static constexpr float kRestRecheck = 0.5f;
  static constexpr float kFireWait = 1;
  /// Speed (m/s) below which the cat counts as resting.
  static constexpr float kRestSpeed = 0.1f;
  /// Degrees from upright: a landing at this or more is lying down; a rest at kUprightDegrees or
  /// more is a fall.
  static constexpr float kLyingDegrees = 90;
  static constexpr float kUprightDegrees = 15;
  /// Seconds of the shrink and of the growth when a mover carries the cat (unscaled).
  static constexpr float kMoveScaleSeconds = 0.125f;
  /// Metres below the lowest ground or deadly zone of the level at which a falling cat has left
  /// the play area: nothing can catch it any more.
  static constexpr float kFallenBelow = 5;
  /// A level whose pile has come to rest with the cat neither landed nor lost (seconds of game
  /// time at rest): the tappable items glow after kHintAfter and every kHintRepeat after that;
  /// with nothing tappable left it is lost after kNothingLeftWait, with the cat tilted (at
  /// kUprightDegrees or more) after kTiltedRestWait.
  static constexpr float kHintAfter = 2;
  static constexpr float kHintRepeat = 2;
  static constexpr float kNothingLeftWait = 2;
  static constexpr float kTiltedRestWait = 5;
  /// Speeds (m/s, rad/s) below which a body of the pile counts as still for the rest watch:
  /// stricter than kRestSpeed, so that a cat creeping down a plank is left to land on its own.
  static constexpr float kStillSpeed = 0.02f;
  static constexpr float kStillSpin = 0.1f;

  /// The cat of the level in play.
  static platform::Ref<Cat> Instance;
  /// The meow clip (content path).
  std::string catSound;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const platform::Collision& collision) override;
  void Fields(platform::FieldVisitor& v) override;

  /// Carries the cat to `targetPosition` (world) in a blink, unless it has already landed.
  void CatMovePosition(glm::vec3 targetPosition);
  /// A bomb's blast reached the cat.
  void HitBomb();
  /// A fire touched the cat.
  void HitFire();

  /// Degrees between the world's up and the cat's own up, 0..180.
  float TiltDegrees() const;

 private:
  void PlayCatSound();
  void OnGround();
  void HitDie();
  bool CheckFirstHit() const;
  bool CheckFall() const;
  void FailAfter(float seconds);
  /// A deadly zone touched, or the play area left: the level fails after the landing wait.
  void HitDeadly();
  /// The height below which the cat has left the play area, from the level's static scenery.
  float FallenHeight();
  void PlaceGroundEffect(const platform::Collision& collision);
  /// One physics step of the watch over a pile at rest with the cat undecided.
  void WatchStall();
  /// The cat and every body still in the play area rest.
  bool PileAtRest(const platform::GameObject& level);

  platform::Ref<platform::Rigidbody> rigidbody;
  bool isHitDie = false;
  bool isOnGround = false;
  bool fallenHeightKnown = false;
  float fallenHeight = 0;
  /// Game time the pile has been at rest, undecided, since the last tap or movement.
  float stallSeconds = 0;
  float nextHintAt = kHintAfter;
  /// Taps seen by the watch; a tap starts its count again.
  int tapsSeen = 0;
  int tapsCounted = 0;
  bool listeningForTaps = false;
};

}  // namespace velloran
