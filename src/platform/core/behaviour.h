#pragma once
#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/time/routine.h"

namespace platform {

class Collision;
class Collider;
struct Clock;

/// A component with an `enabled` switch and the lifecycle callbacks. Callbacks run on the main
/// thread only, in the order of the frame (see Engine::Frame).
class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  /// Calls OnEnable / OnDisable when this changes whether the behaviour runs.
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const override;

  void Fields(FieldVisitor& v) override { v.Field("enabled", enabled_); }

  // Lifecycle, overridden by game code.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnPointerDown() {}
  /// True for a behaviour on something the player taps on purpose (an item, not scenery): a
  /// tap that reaches no such object is given to the one such object, if only one, drawn
  /// within the pointer raycaster's near radius of the pointer.
  virtual bool TakesTaps() const { return false; }
  virtual void OnBecameVisible() {}
  virtual void OnBecameInvisible() {}
  /// This object or one of its parents was moved under another parent.
  virtual void OnTransformParentChanged() {}

  // Routines and timers; both end when the behaviour is destroyed, routines also when its object
  // is deactivated.
  void StartRoutine(std::string name, Routine routine);
  void StartRoutine(Routine routine) { StartRoutine("", std::move(routine)); }
  void StopRoutine(const std::string& name);
  void StopAllRoutines();
  bool IsRoutineRunning(const std::string& name) const;
  /// Calls `fn` once after `seconds` of game time, unless cancelled first.
  void Invoke(std::string name, float seconds, std::function<void()> fn);
  void CancelInvoke(const std::string& name);
  void CancelInvoke();
  bool IsInvoking(const std::string& name) const;

  /// The engine's clocks.
  const Clock& clock() const;

 protected:
  /// False for engine behaviours that never use Update, FixedUpdate or LateUpdate (colliders):
  /// the scene then leaves them out of its per-frame walks.
  virtual bool RunsEachFrame() const { return true; }

 private:
  friend class Scene;
  void EngineAwake() override { Awake(); }
  void EngineEnable() override { OnEnable(); }
  void EngineDisable() override;
  void EngineStart() override { Start(); }
  void EngineDestroy() override;
  bool WantsEnable() const override { return enabled_; }

  bool enabled_ = true;
};

}  // namespace platform
