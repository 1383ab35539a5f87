#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/run_look.h"

namespace velloran {

/// A walker: while not standing (`onPlace` false) it walks forward and turns towards `point`;
/// it stops on touching the ground layer or on reaching a TriggerOnTarget. Every frame its look's
/// "run" parameter (a RunLook on it or below it: the engine's animation parameter, docs in
/// content/README.md) is set to whether it walks.
class GGMovement final : public platform::Behaviour {
 public:
  /// The layer whose touch stops the walk.
  static constexpr int kStopLayer = 9;

  /// Metres per second.
  float speed = 15;
  /// Where to walk.
  platform::Ref<platform::GameObject> point;
  /// A tap closer than this (m) on any axis does not set a new target.
  float radiusNoClick = 0.5f;
  glm::vec3 target{0};
  /// Turn rate towards the walking direction, per second of frame time.
  float speedRotation = 10;
  /// Standing.
  bool onPlace = true;

  void Start() override;
  void Update() override;
  void OnCollisionEnter(const platform::Collision& collision) override;
  void Fields(platform::FieldVisitor& v) override;

  /// Takes `tar` (world) as the new target when it is far enough on every axis, and walks.
  void GetTarget(glm::vec3 tar);

 private:
  platform::Ref<platform::Rigidbody> rigidbody;
  platform::Ref<platform::RunLook> animator;
  glm::vec3 direction{0};
};

}  // namespace velloran
