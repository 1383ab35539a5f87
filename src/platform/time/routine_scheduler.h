#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/time/clock.h"
#include "platform/time/routine.h"

namespace platform {

/// Runs the routines of all behaviours. A routine belongs to an owner object and ends with it.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Clock& clock) : clock_(clock) {}
  ~RoutineScheduler();

  /// Runs `routine` at once up to its first wait. An empty name is allowed (not stoppable by name).
  void Start(Object& owner, std::string name, Routine routine);
  /// Stops every routine of `owner` with this name.
  void Stop(const Object& owner, const std::string& name);
  void StopAll(const Object& owner);
  bool IsRunning(const Object& owner, const std::string& name) const;

  /// Resumes every routine whose wait is over. Called once per frame by the engine.
  void Tick();
  size_t runningCount() const;

 private:
  struct Entry {
    std::weak_ptr<Object> owner;
    const Object* ownerRaw;
    std::string name;
    Routine routine;
    std::shared_ptr<Routine::State> state;
    int suspendedFrame = 0;
    bool running = false;
    bool stopped = false;
  };

  void Resume(Entry& entry);
  bool IsDue(const Entry& entry) const;
  void Compact();

  const Clock& clock_;
  std::vector<std::unique_ptr<Entry>> entries_;
  int depth_ = 0;
};

/// Named one-shot timers on game time, owned by an object.
class TimerScheduler {
 public:
  explicit TimerScheduler(const Clock& clock) : clock_(clock) {}

  void Invoke(Object& owner, std::string name, float seconds, std::function<void()> fn);
  void Cancel(const Object& owner, const std::string& name);
  void CancelAll(const Object& owner);
  bool IsInvoking(const Object& owner, const std::string& name) const;
  /// Fires every timer that is due, earliest first. Called once per frame by the engine.
  void Tick();

 private:
  struct Timer {
    std::weak_ptr<Object> owner;
    const Object* ownerRaw;
    std::string name;
    double dueAt;
    uint64_t order;
    std::function<void()> fn;
    bool cancelled = false;
  };
  const Clock& clock_;
  std::vector<Timer> timers_;
  std::vector<Timer> firing_;  ///< the batch being fired by Tick
  uint64_t nextOrder_ = 0;
};

}  // namespace platform
