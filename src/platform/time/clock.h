#pragma once
// The engine's clocks. Game time is scaled by timeScale; unscaled and real time run on during
// pauses. All values are seconds.

namespace platform {

struct Clock {
  float time = 0;               ///< scaled game time at the start of this frame
  float deltaTime = 0;          ///< scaled delta of this frame (fixedDeltaTime inside FixedUpdate)
  float unscaledTime = 0;       ///< unscaled time at the start of this frame
  float unscaledDeltaTime = 0;  ///< unscaled delta of this frame, capped at maximumDeltaTime
  double realtimeSinceStartup = 0;  ///< uncapped real (or virtual, headless) time
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 0.333f;  ///< a stall longer than this is not replayed
  float fixedTime = 0;              ///< game time of the last fixed step
  int frameCount = 0;
  bool inFixedStep = false;

  /// Advances all clocks by one frame of `realDelta` seconds and returns how many fixed steps are
  /// owed. Only the engine calls this.
  int BeginFrame(double realDelta);
  /// Drops the part of a fixed step owed so far, so that fixed steps fall on the same frames as
  /// in a fresh run. The physics calls it when a level's content replaces the old one.
  void ResetFixedStepPhase() { fixedAccumulator_ = 0; }

 private:
  float fixedAccumulator_ = 0;
};

}  // namespace platform
