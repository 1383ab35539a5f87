#pragma once
// The cat of the cat room: a tap on the floor sends it walking there, a tap on the cat makes it
// meow (at most once every 3 s of game time). Taps over the interface do neither.
#include <glm/glm.hpp>
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/run_look.h"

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
  /// Sets the look's "run" parameter to whether the cat walks.
  void ShowWalk();

  platform::Ref<platform::Rigidbody> rigidbody;
  /// The "run" animation parameter on the cat's looks (a RunLook below the cat).
  platform::Ref<platform::RunLook> animator;
  // A new cat stays where it was put until it is sent somewhere: its first step takes its own
  // position as the target, not the world's origin (which lies outside the room).
  glm::vec3 moveTarget{0};
  bool hasTarget = false;
  bool isMove = false;
  float lastPlaySoundTime = 0;
};

}  // namespace velloran
