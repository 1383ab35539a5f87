#pragma once
// The engine's stand-in for an animation controller with one boolean parameter, "run": while it
// is set, the object (a character's look) bobs above its rest position, as a walk cycle would
// show; cleared, it stands at rest. Game time, so it stands still while the game is paused.
#include <glm/glm.hpp>

#include "platform/core/behaviour.h"

namespace platform {

class RunLook final : public Behaviour {
 public:
  /// Metres of the bob, and bobs per second of game time.
  float bobHeight = 0.05f;
  float bobRate = 3;

  /// The "run" parameter; the owner sets it each frame (main thread).
  void SetRun(bool value) { run_ = value; }
  bool run() const { return run_; }

  void Awake() override;
  void LateUpdate() override;
  void Fields(FieldVisitor& v) override;

 private:
  bool run_ = false;
  glm::vec3 rest_{0};
};

}  // namespace platform
