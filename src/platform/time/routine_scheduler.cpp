/*
 * Drives routines and timers from the shared clock. Resume turns a routine's wait into an absolute
 * wake time, and each Tick resumes the entries that IsDue accepts. Stopping only marks an entry;
 * Compact deletes it once no routine is executing. Timers are likewise marked when cancelled, and
 * their Tick moves the due ones into a separate batch before calling them. Both sides hold a weak
 * reference to test whether the owner lives and a raw pointer to match it by identity.
 */
#include "platform/time/routine_scheduler.h"

#include <algorithm>

#include "platform/core/log.h"

namespace platform {

// Rethrows to recover the exception's type. Once this returns, the coroutine goes on to
// final_suspend, so a parent awaiting a failed nested routine resumes as if it had ended normally.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error("routine ended by an exception: ", e.what());
  } catch (...) {
    Log::Error("routine ended by an unknown exception");
  }
}

RoutineScheduler::~RoutineScheduler() = default;

void RoutineScheduler::Start(Object& owner, std::string name, Routine routine) {
  if (!routine.valid()) return;
  auto entry = std::make_unique<Entry>();
  entry->owner = owner.weak_from_this();
  entry->ownerRaw = &owner;
  entry->name = std::move(name);
  entry->state = std::make_shared<Routine::State>();
  entry->routine = std::move(routine);
  entry->routine.handle_.promise().state = entry->state;
  entry->state->leaf = entry->routine.handle_;
  // Stays valid when a nested Start grows entries_ during Resume, because the vector holds
  // pointers.
  Entry& ref = *entry;
  entries_.push_back(std::move(entry));
  Resume(ref);
  Compact();
}

void RoutineScheduler::Resume(Entry& entry) {
  entry.running = true;
  entry.state->wait = {};
  ++depth_;
  entry.state->leaf.resume();
  --depth_;
  entry.running = false;
  entry.suspendedFrame = clock_.frameCount;
  auto& wait = entry.state->wait;
  // Wake times count from the moment of suspension: at time 2.0 a wait of 0.5 s gives 2.5.
  if (wait.kind == RoutineWait::Kind::GameTime) wait.wakeAt = clock_.time + wait.seconds;
  if (wait.kind == RoutineWait::Kind::RealTime)
    wait.wakeAt = clock_.realtimeSinceStartup + wait.seconds;
  wait.scheduled = true;
}

bool RoutineScheduler::IsDue(const Entry& entry) const {
  // Whatever a routine waits for, it is resumed in a later frame than the one it yielded in.
  if (clock_.frameCount <= entry.suspendedFrame) return false;
  const auto& wait = entry.state->wait;
  switch (wait.kind) {
    case RoutineWait::Kind::NextFrame:
      return true;
    case RoutineWait::Kind::GameTime:
      return clock_.time >= wait.wakeAt;
    case RoutineWait::Kind::RealTime:
      return clock_.realtimeSinceStartup >= wait.wakeAt;
    case RoutineWait::Kind::Until:
      // An empty predicate counts as fulfilled.
      return !wait.predicate || wait.predicate();
  }
  return true;
}

void RoutineScheduler::Stop(const Object& owner, const std::string& name) {
  for (auto& e : entries_) {
    if (e->ownerRaw == &owner && e->name == name) e->stopped = true;
  }
  Compact();
}

void RoutineScheduler::StopAll(const Object& owner) {
  for (auto& e : entries_) {
    if (e->ownerRaw == &owner) e->stopped = true;
  }
  Compact();
}

bool RoutineScheduler::IsRunning(const Object& owner, const std::string& name) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) {
    return e->ownerRaw == &owner && e->name == name && !e->stopped && !e->state->done;
  });
}

void RoutineScheduler::Tick() {
  // Routines started during this pass are appended behind count and first looked at in the next
  // Tick.
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    Entry& e = *entries_[i];
    if (e.stopped || e.state->done) continue;
    if (e.owner.expired()) {
      e.stopped = true;
      continue;
    }
    if (IsDue(e)) Resume(e);
  }
  Compact();
}

size_t RoutineScheduler::runningCount() const {
  return std::count_if(entries_.begin(), entries_.end(),
                       [](const auto& e) { return !e->stopped && !e->state->done; });
}

void RoutineScheduler::Compact() {
  // A routine that stops itself is still on the stack; it is removed once it has suspended.
  if (depth_ > 0) return;
  std::erase_if(entries_,
                [](const auto& e) { return (e->stopped || e->state->done) && !e->running; });
}

// Names need not be unique: a second timer of the same name joins the first instead of replacing
// it.
void TimerScheduler::Invoke(Object& owner, std::string name, float seconds,
                            std::function<void()> fn) {
  timers_.push_back({owner.weak_from_this(), &owner, std::move(name),
                     clock_.time + static_cast<double>(seconds), nextOrder_++, std::move(fn)});
}

void TimerScheduler::Cancel(const Object& owner, const std::string& name) {
  for (auto* list : {&timers_, &firing_}) {
    for (auto& t : *list) {
      if (t.ownerRaw == &owner && t.name == name) t.cancelled = true;
    }
  }
}

void TimerScheduler::CancelAll(const Object& owner) {
  for (auto* list : {&timers_, &firing_}) {
    for (auto& t : *list) {
      if (t.ownerRaw == &owner) t.cancelled = true;
    }
  }
}

bool TimerScheduler::IsInvoking(const Object& owner, const std::string& name) const {
  // A timer moved to the firing batch no longer counts, so a callback asking about its own name
  // sees only timers still waiting.
  return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) {
    return t.ownerRaw == &owner && t.name == name && !t.cancelled;
  });
}

void TimerScheduler::Tick() {
  firing_.clear();
  for (auto& t : timers_) {
    if (!t.cancelled && !t.owner.expired() && clock_.time >= t.dueAt) {
      firing_.push_back(std::move(t));
      // The moved-from shell stays in timers_ until the erase below, as removing it here would
      // upset the loop.
      t.cancelled = true;
    }
  }
  std::erase_if(timers_, [](const Timer& t) { return t.cancelled || t.owner.expired(); });
  // A timer due at 1.2 fires before one due at 1.5 even if added later; equal times go by order of
  // Invoke.
  std::sort(firing_.begin(), firing_.end(), [](const Timer& a, const Timer& b) {
    return a.dueAt != b.dueAt ? a.dueAt < b.dueAt : a.order < b.order;
  });
  // Index loop: a callback may cancel a later timer of this batch (marking it) or add new ones.
  for (size_t i = 0; i < firing_.size(); ++i) {
    if (firing_[i].cancelled || firing_[i].owner.expired()) continue;
    auto fn = std::move(firing_[i].fn);
    firing_[i].cancelled = true;
    fn();
  }
  firing_.clear();
}

}  // namespace platform
