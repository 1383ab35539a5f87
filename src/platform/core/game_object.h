#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"

namespace platform {

class Scene;

/// Layers 0..31; masks have bit `layer` set.
namespace Layers {
inline constexpr int Default = 0;
inline constexpr int UI = 5;
inline constexpr int kCount = 32;
inline constexpr unsigned All = 0xFFFFFFFFu;
}  // namespace Layers

/// A node of the scene tree: name, tag, layer, active flag, a Transform, components and ordered
/// children. Created only by a Scene (CreateGameObject, Instantiate, content loading).
class GameObject final : public Object {
 public:
  std::string name;
  std::string tag = "Untagged";

  int layer() const { return layer_; }
  void SetLayer(int layer);
  bool CompareTag(std::string_view t) const { return tag == t; }

  Transform& transform() const { return *transform_; }
  Scene& scene() const { return *scene_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Runs Awake (first time), OnEnable / OnDisable on the subtree as its activity changes.
  void SetActive(bool active);

  GameObject* parent() const { return parent_; }
  size_t childCount() const { return children_.size(); }
  GameObject* GetChild(size_t index) const;
  /// Children in sibling order (a copy: safe to walk while the tree changes).
  std::vector<GameObject*> children() const;
  /// Moves under `newParent` (null: a scene root). Keeps the world pose unless told otherwise.
  void SetParent(GameObject* newParent, bool worldPositionStays = true);
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling() { SetSiblingIndex(static_cast<int>(siblingCount()) - 1); }
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  bool IsChildOf(const GameObject& ancestor) const;
  /// Slash path from the scene root, e.g. "Canvas/StartPanel/PlayButton".
  std::string path() const;

  /// Finds a descendant by slash path relative to this object ("ButtonsRoot/NextButton"),
  /// inactive objects included. Returns null when any step is missing.
  GameObject* Find(std::string_view path) const;

  template <typename T, typename... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_shared<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component));
    return ref;
  }
  /// Adds an already created component (content loading and cloning).
  Component& AddComponent(std::shared_ptr<Component> component) {
    Component& ref = *component;
    Attach(std::move(component));
    return ref;
  }
  /// Adds a component by its registered type name; null for an unknown name.
  Component* AddComponent(std::string_view typeName);

  template <typename T>
  T* GetComponent() const {
    for (auto& c : components_) {
      if (auto* t = ComponentAs<T>(c.get()); t && !c->destroyQueued()) return t;
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_) {
      if (auto* t = ComponentAs<T>(c.get()); t && !c->destroyQueued()) out.push_back(t);
    }
    return out;
  }
  /// This object first, then its children depth first in sibling order.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& child : children_) {
      if (auto* t = child->template GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  /// This object first, then its parents upwards.
  template <typename T>
  T* GetComponentInParent() const {
    for (const GameObject* go = this; go; go = go->parent_) {
      if (auto* t = go->GetComponent<T>()) return t;
    }
    return nullptr;
  }

  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

  // Only the scene creates game objects; the constructor is public for make_shared.
  struct Token {
   private:
    friend class Scene;
    Token() = default;
  };
  GameObject(Token, Scene& scene, std::string name);

 private:
  friend class Scene;
  friend class Component;
  friend class Behaviour;
  friend class Transform;

  template <typename T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_) {
      if (auto* t = ComponentAs<T>(c.get()); t && !c->destroyQueued()) out.push_back(t);
    }
    for (auto& child : children_) child->CollectInChildren<T>(out, includeInactive);
  }
  size_t siblingCount() const;
  void Attach(std::shared_ptr<Component> component);
  void UpdateActiveInHierarchy(bool parentActive);
  void NotifyParentChanged();

  Scene* scene_;
  Transform* transform_ = nullptr;
  GameObject* parent_ = nullptr;
  std::vector<std::shared_ptr<GameObject>> children_;
  std::vector<std::shared_ptr<Component>> components_;
  int layer_ = Layers::Default;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  ///< set once the object is placed in the scene
  bool inScene_ = false;            ///< false while a subtree is being built
  bool destroying_ = false;
};

template <typename T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}

}  // namespace platform
