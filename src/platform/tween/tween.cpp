/*
 * Builds each tween as a shared TweenState whose closures do the work: apply sets an eased value
 * and begin, where present, captures the start. The factories register the state at once; the
 * returned handle shares it, so chained setters still shape a tween already in the list. Ending a
 * tween, by Kill, a lost target or full progress, only sets finished, and the entry leaves the
 * list at the end of Tick.
 */
#include "platform/tween/tween.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace platform {

namespace {

Engine& EngineOf(const Object& o) {
  if (auto* go = dynamic_cast<const GameObject*>(&o)) return go->scene().engine();
  // Whatever is not a GameObject must be a Component; this cast does not check it.
  return static_cast<const Component&>(o).engine();
}

std::shared_ptr<TweenState> NewState(Object& target, TweenState::Kind kind, float seconds) {
  auto s = std::make_shared<TweenState>();
  s->kind = kind;
  s->target = target.weak_from_this();
  s->targetRaw = &target;
  // A negative duration becomes 0, which Tick completes in the tween's first step.
  s->duration = std::max(seconds, 0.0f);
  return s;
}

Tween VectorTween(Transform& t, TweenState::Kind kind, glm::vec3 to, float seconds) {
  auto s = NewState(t, kind, seconds);
  // Shared because begin writes the value that apply later reads, from two separate closures. The
  // raw Transform pointer relies on Tick testing the weak target before it calls either.
  auto from = std::make_shared<glm::vec3>();
  Transform* tr = &t;
  auto get = [tr, kind] {
    return kind == TweenState::kScale  ? tr->localScale()
           : kind == TweenState::kMove ? tr->position()
                                       : tr->localPosition();
  };
  s->begin = [from, get] { *from = get(); };
  s->apply = [from, to, tr, kind](float e) {
    // From 4 to 10 at e = 0.5 gives 7; a Back curve may pass e outside 0..1 and so overshoot.
    const glm::vec3 v = *from + (to - *from) * e;
    if (kind == TweenState::kScale) tr->SetLocalScale(v);
    if (kind == TweenState::kMove) tr->SetPosition(v);
    if (kind == TweenState::kLocalMove) tr->SetLocalPosition(v);
  };
  return EngineOf(t).tweens().Add(std::move(s));
}

}  // namespace

Tween Tween::Scale(Transform& target, glm::vec3 to, float seconds) {
  return VectorTween(target, TweenState::kScale, to, seconds);
}
Tween Tween::Move(Transform& target, glm::vec3 to, float seconds) {
  return VectorTween(target, TweenState::kMove, to, seconds);
}
Tween Tween::LocalMove(Transform& target, glm::vec3 to, float seconds) {
  return VectorTween(target, TweenState::kLocalMove, to, seconds);
}

Tween Tween::FadeImpl(Component& owner, FadeTarget& target, float to, float seconds) {
  auto& manager = owner.engine().tweens();
  // Must come before Add, or it would end the new fade too.
  manager.KillTarget(owner, TweenState::kFade);  // the last request wins
  auto s = NewState(owner, TweenState::kFade, seconds);
  auto from = std::make_shared<float>(0);
  FadeTarget* t = &target;
  s->begin = [from, t] { *from = t->GetAlpha(); };
  s->apply = [from, to, t](float e) { t->SetAlpha(*from + (to - *from) * e); };
  return manager.Add(std::move(s));
}

Tween Tween::Value(Object& owner, float from, float to, float seconds,
                   std::function<void(float)> apply) {
  auto s = NewState(owner, TweenState::kValue, seconds);
  // With no begin closure, the start is the value given here, whatever happens during the delay.
  s->apply = [from, to, apply = std::move(apply)](float e) { apply(from + (to - from) * e); };
  return EngineOf(owner).tweens().Add(std::move(s));
}

void Tween::Kill(const Object& target) {
  EngineOf(target).tweens().KillTarget(target);
}

Tween& Tween::Delay(float seconds) {
  if (state_) state_->delay = std::max(seconds, 0.0f);
  return *this;
}
Tween& Tween::Ease(platform::Ease ease) {
  if (state_) state_->ease = ease;
  return *this;
}
Tween& Tween::Unscaled(bool unscaled) {
  if (state_) state_->unscaled = unscaled;
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
  if (state_) state_->onComplete = std::move(fn);
  return *this;
}
bool Tween::IsActive() const {
  return state_ && !state_->finished && !state_->target.expired();
}
void Tween::Kill() {
  if (state_) state_->finished = true;
}

Tween TweenManager::Add(std::shared_ptr<TweenState> state) {
  state->createdFrame = clock_.frameCount;
  tweens_.push_back(state);
  return Tween(std::move(state));
}

void TweenManager::KillTarget(const Object& target, int kind) {
  for (auto& t : tweens_) {
    // A negative kind matches all kinds. Marking instead of erasing keeps the list intact when a
    // callback calls this during Tick.
    if (t->targetRaw == &target && (kind < 0 || t->kind == kind)) t->finished = true;
  }
}

void TweenManager::Tick() {
  // Index loop: callbacks may start new tweens (they begin next frame).
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    // Holds the state itself, since a callback that adds a tween can reallocate the list.
    auto state = tweens_[i];
    TweenState& t = *state;
    if (t.finished) continue;
    if (t.target.expired()) {
      t.finished = true;
      continue;
    }
    if (t.createdFrame == clock_.frameCount) continue;  // time counts from the next frame
    float dt = t.unscaled ? clock_.unscaledDeltaTime : clock_.deltaTime;
    if (!t.started) {
      if (t.delay > dt) {
        t.delay -= dt;
        continue;
      }
      // The rest of the frame goes to the tween: a delay of 0.05 with steps of 0.02 leaves 0.03,
      // then 0.01, and the third frame starts it with dt 0.01.
      dt -= t.delay;
      t.delay = 0;
      t.started = true;
      if (t.begin) t.begin();
    }
    t.elapsed += dt;
    const float progress =
        t.duration <= 0 ? 1.0f : static_cast<float>(std::min(t.elapsed / t.duration, 1.0));
    t.apply(Evaluate(t.ease, progress));
    // apply may have killed the tween, in which case the completion callback is skipped.
    if (progress >= 1.0f && !t.finished) {
      t.finished = true;
      if (t.onComplete) {
        try {
          t.onComplete();
        } catch (const std::exception& e) {
          Log::Error("tween completion threw: ", e.what());
        }
      }
    }
  }
  std::erase_if(tweens_, [](const auto& t) { return t->finished; });
}

size_t TweenManager::activeCount() const {
  return std::count_if(tweens_.begin(), tweens_.end(), [](auto& t) { return !t->finished; });
}

}  // namespace platform
