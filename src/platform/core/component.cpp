/*
 * Reaches the scene and engine through the owning game object, and keeps a behaviour's enabled
 * switch in step with its OnEnable and OnDisable callbacks. Routines and timers live in the
 * engine's schedulers under the behaviour that started them, so the methods here pass *this as the
 * owner. The accessors dereference gameObject_ directly and need an attached component.
 */
#include "platform/core/component.h"

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"

namespace platform {

Transform& Component::transform() const {
  return gameObject_->transform();
}
Scene& Component::scene() const {
  return gameObject_->scene();
}
Engine& Component::engine() const {
  return gameObject_->scene().engine();
}

bool Component::isActiveAndEnabled() const {
  return gameObject_ && gameObject_->activeInHierarchy();
}

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && Component::isActiveAndEnabled();
}

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The flag is already stored, so a change made before Awake or on an inactive object is kept
  // without a callback; WantsEnable reports it later.
  if (!gameObject_ || !gameObject_->inScene_ || !gameObject_->activeInHierarchy() || !awoken_)
    return;
  if (enabled) {
    if (!enabledInEngine_) {
      // Set before the callback, so that SetEnabled(false) called inside OnEnable finds it true
      // and runs OnDisable at once.
      enabledInEngine_ = true;
      EngineEnable();
    }
  } else if (enabledInEngine_) {
    enabledInEngine_ = false;
    EngineDisable();
  }
}

void Behaviour::EngineDisable() {
  OnDisable();
}

void Behaviour::EngineDestroy() {
  OnDestroy();
  // Stopped after OnDestroy, so a timer that callback starts is cancelled too.
  engine().routines().StopAll(*this);
  engine().timers().CancelAll(*this);
}

void Behaviour::StartRoutine(std::string name, Routine routine) {
  if (!gameObject_ || !gameObject_->activeInHierarchy()) {
    // As engines do: an inactive object cannot run routines.
    return;
  }
  engine().routines().Start(*this, std::move(name), std::move(routine));
}

void Behaviour::StopRoutine(const std::string& name) {
  engine().routines().Stop(*this, name);
}
void Behaviour::StopAllRoutines() {
  engine().routines().StopAll(*this);
}
bool Behaviour::IsRoutineRunning(const std::string& name) const {
  return engine().routines().IsRunning(*this, name);
}

void Behaviour::Invoke(std::string name, float seconds, std::function<void()> fn) {
  engine().timers().Invoke(*this, std::move(name), seconds, std::move(fn));
}
void Behaviour::CancelInvoke(const std::string& name) {
  engine().timers().Cancel(*this, name);
}
void Behaviour::CancelInvoke() {
  engine().timers().CancelAll(*this);
}
bool Behaviour::IsInvoking(const std::string& name) const {
  return engine().timers().IsInvoking(*this, name);
}

const Clock& Behaviour::clock() const {
  return engine().clock();
}

}  // namespace platform
