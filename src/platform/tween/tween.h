#pragma once
// Tweens: scale, movement, opacity and plain values over time, with delay, easing, an unscaled
// option and a completion callback. A tween whose target is destroyed ends silently.
//   Tween::Scale(transform, glm::vec3(1), 0.5f).Delay(0.5f).Ease(Ease::OutBack);
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/time/clock.h"
#include "platform/tween/easing.h"
#include "platform/tween/fade_target.h"

namespace platform {

class Transform;
class Engine;
struct TweenState;

/// A handle to a running tween; cheap to copy, harmless once the tween has ended.
class Tween {
 public:
  static Tween Scale(Transform& target, glm::vec3 to, float seconds);
  /// World position.
  static Tween Move(Transform& target, glm::vec3 to, float seconds);
  static Tween LocalMove(Transform& target, glm::vec3 to, float seconds);
  /// Opacity of a component that is a FadeTarget. A new fade on the same target replaces the
  /// running one (which then never completes).
  template <typename T>
  requires std::is_base_of_v<Component, T> && std::is_base_of_v<FadeTarget, T>
  static Tween Fade(T& target, float to, float seconds) {
    return FadeImpl(target, target, to, seconds);
  }
  /// Calls `apply` with the eased value each frame; the tween lives as long as `owner`.
  static Tween Value(Object& owner, float from, float to, float seconds,
                     std::function<void(float)> apply);
  /// Ends every tween of `target` (or whose owner is `target`) without completion callbacks.
  static void Kill(const Object& target);

  Tween& Delay(float seconds);
  Tween& Ease(platform::Ease ease);
  /// Runs on unscaled time (goes on during pauses).
  Tween& Unscaled(bool unscaled = true);
  Tween& OnComplete(std::function<void()> fn);
  bool IsActive() const;
  void Kill();

 private:
  friend class TweenManager;
  static Tween FadeImpl(Component& owner, FadeTarget& target, float to, float seconds);
  explicit Tween(std::shared_ptr<TweenState> state) : state_(std::move(state)) {}
  std::shared_ptr<TweenState> state_;
};

/// Owned by the engine; advances every tween once per frame.
class TweenManager {
 public:
  explicit TweenManager(const Clock& clock) : clock_(clock) {}
  Tween Add(std::shared_ptr<TweenState> state);
  void KillTarget(const Object& target, int kind = -1);
  void Tick();
  size_t activeCount() const;

 private:
  const Clock& clock_;
  std::vector<std::shared_ptr<TweenState>> tweens_;
};

struct TweenState {
  enum Kind { kScale, kMove, kLocalMove, kFade, kValue };
  Kind kind = kValue;
  std::weak_ptr<Object> target;
  const Object* targetRaw = nullptr;
  float duration = 0;
  float delay = 0;
  /// Seconds run; double, so that a 1 s tween at 60 frames a second ends in its 60th frame
  /// rather than in the 61st when float sums fall a hair short.
  double elapsed = 0;
  int createdFrame = 0;
  bool started = false;
  bool unscaled = false;
  bool finished = false;
  platform::Ease ease = Ease::OutQuad;
  std::function<void()> begin;       ///< captures the start value when the delay is over
  std::function<void(float)> apply;  ///< eased progress 0..1
  std::function<void()> onComplete;
};

}  // namespace platform
