#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace platform {

/// A worker thread that runs queued work once a clock reaches each item's due time. The clock is
/// not the wall clock but a time the owner publishes with AdvanceTo (the engine's real time, which
/// is virtual in headless runs), so the same run delivers the same work in the same frames.
class TimedWorkQueue {
 public:
  TimedWorkQueue();
  /// Joins the worker; work not yet due is dropped.
  ~TimedWorkQueue();
  TimedWorkQueue(const TimedWorkQueue&) = delete;
  TimedWorkQueue& operator=(const TimedWorkQueue&) = delete;

  /// Any thread, including the worker. `fn` runs on the worker once the published time reaches
  /// `dueTime` (seconds); items with the same due time run in the order posted.
  void Post(double dueTime, std::function<void()> fn);
  /// Publishes `now` (seconds; never goes back) and waits until every item due by then, and
  /// whatever those items posted for times up to `now`, has run. Call from one thread only.
  void AdvanceTo(double now);
  /// The last published time.
  double now() const;
  std::thread::id workerId() const { return worker_.get_id(); }

 private:
  bool HasDueWork() const;  // mutex held
  void Run();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::multimap<std::pair<double, std::uint64_t>, std::function<void()>> items_;
  std::uint64_t nextSequence_ = 0;
  double now_ = 0;
  bool running_ = false;  ///< the worker is inside an item
  bool stop_ = false;
  std::thread worker_;  // last: started after every other member exists
};

}  // namespace platform
