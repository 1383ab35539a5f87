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

  /// Advances all clocks by one frame of `realDelta` seconds and counts the fixed steps owed in
  /// it. Only the engine calls this.
  void BeginFrame(double realDelta);
  /// True, taking one, while this frame owes a fixed step. Only the engine calls this.
  bool TakeFixedStep();
  /// Restarts the fixed steps' phase as in a fresh run, from the start of the first frame whose
  /// fixed steps have not run yet: called before this frame's steps (between frames, in the
  /// input step), this frame's steps are counted again from nothing; called after them, the
  /// next frame starts from nothing. So a level started from a tap and one started between
  /// frames step on the same frames. Main thread; the physics calls it when content is replaced.
  void ResetFixedStepPhase();

 private:
  float fixedAccumulator_ = 0;
  int stepsOwed_ = 0;
  bool stepsTaken_ = true;  ///< this frame's steps have begun (or no frame has begun yet)

  int CountOwed();
};

}  // namespace platform
