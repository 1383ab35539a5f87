#include "platform/services/ads/timed_work_queue.h"

#include <chrono>
#include <exception>

#include "platform/core/log.h"
#include "platform/core/threads.h"

namespace platform {

#ifdef VELLORAN_NO_THREADS
// Without threads the items run on the thread that publishes the time, inside AdvanceTo, in the
// same order and on the same frames as the worker would run them.
TimedWorkQueue::TimedWorkQueue() = default;
TimedWorkQueue::~TimedWorkQueue() = default;

void TimedWorkQueue::AdvanceTo(double now) {
  std::unique_lock lock(mutex_);
  if (now > now_) now_ = now;
  while (HasDueWork()) {
    std::function<void()> fn = std::move(items_.extract(items_.begin()).mapped());
    lock.unlock();
    try {
      fn();
    } catch (const std::exception& e) {
      Log::Error("timed work queue: an item threw: ", e.what());
    }
    fn = nullptr;
    lock.lock();
  }
}
#else
TimedWorkQueue::TimedWorkQueue() : worker_([this] { Run(); }) {}

TimedWorkQueue::~TimedWorkQueue() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

#endif

void TimedWorkQueue::Post(double dueTime, std::function<void()> fn) {
  {
    std::lock_guard lock(mutex_);
    // The sequence number breaks ties: the first two items posted for 2.0 get the keys (2.0, 0)
    // and (2.0, 1).
    items_.emplace(std::make_pair(dueTime, nextSequence_++), std::move(fn));
  }
  wake_.notify_all();
}

bool TimedWorkQueue::HasDueWork() const {
  return !items_.empty() && items_.begin()->first.first <= now_;
}

double TimedWorkQueue::now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

#ifndef VELLORAN_NO_THREADS
void TimedWorkQueue::AdvanceTo(double now) {
  std::unique_lock lock(mutex_);
  if (now > now_) now_ = now;
  if (!HasDueWork() && !running_) return;
  wake_.notify_all();
  // Items are short (they hand events on); a long wait means a callback is stuck.
  if (!idle_.wait_for(lock, std::chrono::seconds(5), [&] { return !HasDueWork() && !running_; }))
    Log::Warning("timed work queue: due work still running after 5 s; going on without it");
}

void TimedWorkQueue::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || HasDueWork(); });
    if (stop_) return;
    std::function<void()> fn = std::move(items_.extract(items_.begin()).mapped());
    running_ = true;
    lock.unlock();
    try {
      fn();
    } catch (const std::exception& e) {
      Log::Error("timed work queue: an item threw: ", e.what());
    }
    fn = nullptr;  // its captures may post again: release them unlocked
    lock.lock();
    running_ = false;
    if (!HasDueWork()) idle_.notify_all();
  }
}

#endif

}  // namespace platform
