#pragma once
// Ref<T>: the only way one scene object keeps another. It reads as empty once its target has been
// destroyed, so `if (ref)` is the liveness test.
#include <memory>
#include <type_traits>
#include <unordered_map>

#include "platform/core/object.h"

namespace platform {

class GameObject;
class Component;

/// Maps originals to their copies while a subtree is cloned (objects and components alike).
using CloneMap = std::unordered_map<const Object*, Object*>;

/// Type-erased part of Ref<T>, used by field reflection.
class RefBase {
 public:
  virtual ~RefBase() = default;

  Object* object() const { return weak_.expired() ? nullptr : raw_; }
  /// The game object the target is or belongs to, or null.
  GameObject* targetGameObject() const;
  /// Points the reference at `go` (or at its component of the referenced type). Returns false
  /// when `go` has no such component; the reference is then empty.
  virtual bool AssignFromGameObject(GameObject* go) = 0;
  /// Redirects the reference to the copy of its target when the target was cloned.
  void Remap(const CloneMap& map);
  void Reset() {
    weak_.reset();
    raw_ = nullptr;
  }

 protected:
  void SetObject(Object* object) {
    if (object) {
      weak_ = object->weak_from_this();
      raw_ = object;
    } else {
      Reset();
    }
  }

  std::weak_ptr<Object> weak_;
  Object* raw_ = nullptr;
};

namespace detail {
Component* FindComponent(GameObject* go, bool (*matches)(Component*));
GameObject* OwnerOf(Component* component);
}  // namespace detail

template <typename T>
class Ref final : public RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { SetObject(ToObject(target)); }
  Ref(T& target) { SetObject(ToObject(&target)); }
  Ref(const Ref& other) { CopyFrom(other); }
  Ref& operator=(const Ref& other) {
    CopyFrom(other);
    return *this;
  }
  template <typename U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

  T* get() const { return static_cast<T*>(FromObject(object())); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return object() != nullptr; }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }

  bool AssignFromGameObject(GameObject* go) override {
    if constexpr (std::is_same_v<T, GameObject>) {
      SetObject(ToObject(go));
      return go != nullptr;
    } else {
      Component* found = go ? detail::FindComponent(go, &Matches) : nullptr;
      SetObject(found ? ToObject(static_cast<T*>(found)) : nullptr);
      return found != nullptr;
    }
  }

 private:
  static bool Matches(Component* c) { return dynamic_cast<T*>(c) != nullptr; }
  static Object* ToObject(T* target) { return target; }
  static T* FromObject(Object* object) { return static_cast<T*>(object); }
  void CopyFrom(const RefBase& other) { SetObject(other.object()); }
};

}  // namespace platform
