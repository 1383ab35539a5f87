#pragma once
#include <string>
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

}  // namespace platform
