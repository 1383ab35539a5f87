#pragma once
// Routine: a C++20 coroutine owned by a behaviour and resumed by the engine each frame.
//   co_await WaitForSeconds{t};          // game time (stands still while the time scale is 0)
//   co_await WaitForSecondsRealtime{t};  // real time (runs on during pauses)
//   co_await NextFrame{};
//   co_await WaitUntil{[&] { return ready; }};
//   co_await request;                    // anything with `bool IsDone() const`
//   co_await OtherRoutine();             // runs a nested routine to its end
#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

namespace platform {

struct WaitForSeconds {
  float seconds;
};
struct WaitForSecondsRealtime {
  float seconds;
};
struct NextFrame {};
struct WaitUntil {
  std::function<bool()> predicate;
};

template <typename T>
concept Completable = requires(const T& t) {
  { t.IsDone() } -> std::convertible_to<bool>;
};

/// What a suspended routine waits for. Relative times are turned into absolute ones by the
/// scheduler right after the routine suspends.
struct RoutineWait {
  enum class Kind { NextFrame, GameTime, RealTime, Until };
  Kind kind = Kind::NextFrame;
  double seconds = 0;
  double wakeAt = 0;
  bool scheduled = false;
  std::function<bool()> predicate;
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  /// Shared by a top-level routine and the nested routines it awaits.
  struct State {
    Handle leaf;  ///< the innermost frame, the one to resume
    RoutineWait wait;
    bool done = false;
  };

  struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle h) noexcept {
      auto& state = *h.promise().state;
      state.leaf = h;
      state.wait = std::move(wait);
    }
    void await_resume() const noexcept {}
  };

  /// Owns the nested routine's frame for as long as the parent awaits it.
  struct NestedAwaiter {
    Handle child;
    explicit NestedAwaiter(Handle h) : child(h) {}
    NestedAwaiter(NestedAwaiter&& o) noexcept : child(std::exchange(o.child, {})) {}
    NestedAwaiter(const NestedAwaiter&) = delete;
    ~NestedAwaiter() {
      if (child) child.destroy();
    }
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept {
      auto& promise = child.promise();
      promise.state = parent.promise().state;
      promise.continuation = parent;
      promise.state->leaf = child;
      return child;
    }
    void await_resume() const noexcept {}
  };

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept {
      auto& promise = h.promise();
      if (promise.continuation) {
        promise.state->leaf = promise.continuation;
        return promise.continuation;
      }
      if (promise.state) promise.state->done = true;
      return std::noop_coroutine();
    }
    void await_resume() const noexcept {}
  };

  struct promise_type {
    std::shared_ptr<State> state;
    Handle continuation;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    static WaitAwaiter Wait(RoutineWait::Kind kind, double seconds = 0,
                            std::function<bool()> predicate = {}) {
      RoutineWait w;
      w.kind = kind;
      w.seconds = seconds;
      w.predicate = std::move(predicate);
      return WaitAwaiter{std::move(w)};
    }
    WaitAwaiter await_transform(WaitForSeconds w) {
      return Wait(RoutineWait::Kind::GameTime, w.seconds);
    }
    WaitAwaiter await_transform(WaitForSecondsRealtime w) {
      return Wait(RoutineWait::Kind::RealTime, w.seconds);
    }
    WaitAwaiter await_transform(NextFrame) { return Wait(RoutineWait::Kind::NextFrame); }
    WaitAwaiter await_transform(WaitUntil w) {
      return Wait(RoutineWait::Kind::Until, 0, std::move(w.predicate));
    }
    template <Completable T>
    WaitAwaiter await_transform(T& completable) {
      return Wait(RoutineWait::Kind::Until, 0, [c = &completable] { return c->IsDone(); });
    }
    template <Completable T>
    WaitAwaiter await_transform(std::shared_ptr<T> completable) {
      return Wait(RoutineWait::Kind::Until, 0,
                  [c = std::move(completable)] { return c->IsDone(); });
    }
    NestedAwaiter await_transform(Routine child);
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Routine() { Destroy(); }

  bool valid() const { return static_cast<bool>(handle_); }

 private:
  friend class RoutineScheduler;
  explicit Routine(Handle h) : handle_(h) {}
  void Destroy() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

inline Routine::NestedAwaiter Routine::promise_type::await_transform(Routine child) {
  return NestedAwaiter(std::exchange(child.handle_, {}));
}

}  // namespace platform
