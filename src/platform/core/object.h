#pragma once
#include <cstdint>
#include <memory>

namespace platform {

/// Base of everything that lives in a scene (game objects and components). Objects are owned by
/// shared pointers inside the tree; everybody else keeps them through Ref<T>.
class Object : public std::enable_shared_from_this<Object> {
 public:
  Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  /// Unique for the process, never reused.
  uint64_t instanceId() const { return instanceId_; }
  /// True once Destroy was called; the object stays usable until the end of the frame.
  bool destroyQueued() const { return destroyQueued_; }

 private:
  friend class Scene;
  uint64_t instanceId_;
  bool destroyQueued_ = false;
};

}  // namespace platform
