#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

/// An event with listeners run in the order they were added. Listeners added while the signal is
/// being invoked run from the next Invoke on; removed ones stop at once.
template <typename... Args>
class Signal {
 public:
  using Listener = std::function<void(Args...)>;
  using Id = uint64_t;

  /// Returns an id for RemoveListener.
  Id AddListener(Listener listener) {
    listeners_.push_back({++lastId_, std::move(listener)});
    return lastId_;
  }
  void RemoveListener(Id id) {
    for (auto& entry : listeners_) {
      if (entry.id == id) entry.id = 0;
    }
    Compact();
  }
  void RemoveAllListeners() {
    for (auto& entry : listeners_) entry.id = 0;
    Compact();
  }
  size_t listenerCount() const {
    return std::count_if(listeners_.begin(), listeners_.end(), [](auto& e) { return e.id != 0; });
  }

  void Invoke(Args... args) {
    ++depth_;
    const size_t count = listeners_.size();
    for (size_t i = 0; i < count; ++i) {
      if (listeners_[i].id == 0) continue;
      // Copy: the listener may remove itself (and so reallocate nothing, but clear its slot).
      Listener call = listeners_[i].fn;
      call(args...);
    }
    --depth_;
    Compact();
  }

 private:
  struct Entry {
    Id id;
    Listener fn;
  };
  void Compact() {
    if (depth_ > 0) return;
    std::erase_if(listeners_, [](const Entry& e) { return e.id == 0; });
  }

  std::vector<Entry> listeners_;
  Id lastId_ = 0;
  int depth_ = 0;
};

}  // namespace platform
