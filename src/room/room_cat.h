#pragma once
// The cat of the cat room: a tap on the floor sends it walking there, a tap on the cat makes it
// meow (at most once every 3 s of game time). Taps over the interface do neither.
#include <glm/glm.hpp>
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/physics/rigidbody.h"

namespace velloran {

class RoomCat final : public platform::Behaviour {
 public:
  /// Seconds of game time between two meows.
  static constexpr float kMeowInterval = 3;
  /// Metres from the target at which the walk ends.
  static constexpr float kArriveDistance = 0.5f;

  /// World units per second.
  float moveSpeed = 1;
  /// The meow (content path).
  std::string catSound;
  /// Shown at the walk target while the cat walks.
  platform::Ref<platform::GameObject> moveTargetObj;
  /// The looks that bob while the cat walks (the engine has no animation controller; this is
  /// the walk cycle's "run" switch).
  platform::Ref<platform::GameObject> walkLook;
  /// Metres of the bob and bobs per second.
  float bobHeight = 0.05f;
  float bobRate = 3;

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void Fields(platform::FieldVisitor& v) override;

  /// Turns the cat toward moveTarget and shows the marker.
  void StartMove();

  bool isMoving() const { return isMove; }
  glm::vec3 target() const { return moveTarget; }

 private:
  bool IsPointerOverUI();
  void PlayCatSound();
  void PlayClickItemSound();
  void ShowWalk();

  platform::Ref<platform::Rigidbody> rigidbody;
  // A new cat stays where it was put until it is sent somewhere: its first step takes its own
  // position as the target, not the world's origin (which lies outside the room).
  glm::vec3 moveTarget{0};
  bool hasTarget = false;
  bool isMove = false;
  float lastPlaySoundTime = 0;
  glm::vec3 lookRest{0};
};

}  // namespace velloran
