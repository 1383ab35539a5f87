#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/object.h"

namespace platform {

class GameObject;
class Scene;
class Engine;
class Transform;

/// Base of everything attachable to a game object. Its public fields are listed in Fields().
class Component : public Object {
 public:
  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  Scene& scene() const;
  Engine& engine() const;

  /// Lists the serialized fields. Overrides call their base class's Fields first.
  virtual void Fields(FieldVisitor&) {}

  /// Lifecycle hooks the object model drives; Behaviour turns them into the public callbacks.
  virtual bool isActiveAndEnabled() const;

  template <typename T>
  T* GetComponent() const;

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* gameObject_ = nullptr;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledInEngine_ = false;  ///< OnEnable seen without a matching OnDisable
  int updateSlot_ = -1;           ///< index in the scene's behaviour list, -1 when not listed

  /// Internal hooks, in lifecycle order.
  virtual void EngineAwake() {}
  virtual void EngineEnable() {}
  virtual void EngineDisable() {}
  virtual void EngineStart() {}
  virtual void EngineDestroy() {}
  virtual bool WantsEnable() const { return true; }

  friend class Behaviour;
  friend class Transform;
};

/// `component` as a T, or null: dynamic_cast, with its answer remembered per dynamic type. A
/// failed dynamic_cast walks the class hierarchy comparing type names, and the scene-wide
/// lookups (cameras, renderers) ran it on every component of the scene every frame.
template <typename T>
T* ComponentAs(Component* component) {
  if (!component) return nullptr;
  if constexpr (std::is_same_v<T, Component>) {
    return component;
  } else {
    // Direct-mapped by the address of the type's record; a clash only costs a fresh cast.
    struct Slot {
      const std::type_info* type = nullptr;
      bool isA = false;
    };
    thread_local Slot slots[64];
    const std::type_info* type = &typeid(*component);
    Slot& slot = slots[(reinterpret_cast<std::uintptr_t>(type) >> 4) % 64];
    if (slot.type != type) slot = {type, dynamic_cast<T*>(component) != nullptr};
    if (!slot.isA) return nullptr;
    // A base of Component's hierarchy converts without a walk; an interface still needs one.
    if constexpr (std::is_base_of_v<Component, T>)
      return static_cast<T*>(component);
    else
      return dynamic_cast<T*>(component);
  }
}

}  // namespace platform
