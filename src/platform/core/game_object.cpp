/*
 * Links game objects into a tree and decides when their activity changes; the scene then runs the
 * resulting callbacks. A parent owns its children and an object owns its components through shared
 * pointers, while the links back to parent and scene are raw. SetActive and SetParent both end in
 * UpdateActiveInHierarchy, which calls the scene when the effective state differs from the stored
 * one. Until inScene_ is set, changes are just recorded, so a subtree can be built without
 * callbacks. The helpers behind Ref<T> sit here because they need the complete GameObject type.
 */
#include "platform/core/game_object.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace platform {

namespace detail {
// Returns the first match in attach order. The type test comes in as a function pointer, so Ref<T>
// can search with GameObject merely forward declared.
Component* FindComponent(GameObject* go, bool (*matches)(Component*)) {
  for (auto& c : go->components()) {
    if (matches(c.get())) return c.get();
  }
  return nullptr;
}
GameObject* OwnerOf(Component* component) {
  return &component->gameObject();
}
}  // namespace detail

GameObject* RefBase::targetGameObject() const {
  Object* o = object();
  if (!o) return nullptr;
  if (auto* go = dynamic_cast<GameObject*>(o)) return go;
  if (auto* c = dynamic_cast<Component*>(o)) return &c->gameObject();
  return nullptr;
}

// A target outside the cloned subtree is absent from the map, so the copy goes on pointing at the
// original's target.
void RefBase::Remap(const CloneMap& map) {
  auto it = map.find(object());
  if (it != map.end()) SetObject(it->second);
}

GameObject::GameObject(Token, Scene& scene, std::string n) : name(std::move(n)), scene_(&scene) {
  // The Transform becomes the first entry of components_, which owns it; transform_ is a raw
  // shortcut into that list.
  auto t = std::make_shared<Transform>();
  transform_ = t.get();
  t->gameObject_ = this;
  components_.push_back(std::move(t));
}

void GameObject::SetLayer(int layer) {
  // A layer is a bit position in a 32-bit mask, so 0 to 31 are accepted; 32 logs a warning and
  // leaves the old layer in place.
  if (layer < 0 || layer >= Layers::kCount) {
    Log::Warning("layer ", layer, " out of range for '", name, "'; kept ", layer_);
    return;
  }
  layer_ = layer;
}

GameObject* GameObject::GetChild(size_t index) const {
  return index < children_.size() ? children_[index].get() : nullptr;
}

std::vector<GameObject*> GameObject::children() const {
  std::vector<GameObject*> out;
  out.reserve(children_.size());
  for (auto& c : children_) out.push_back(c.get());
  return out;
}

size_t GameObject::siblingCount() const {
  if (parent_) return parent_->children_.size();
  return scene_->roots().size();
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (!inScene_) return;
  // Under an inactive parent the effective state stays false, so the new flag takes effect when
  // the parent is activated.
  const bool parentActive = !parent_ || parent_->activeInHierarchy_;
  UpdateActiveInHierarchy(parentActive);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
  const bool now = parentActive && activeSelf_;
  if (now == activeInHierarchy_) return;
  if (now) {
    scene_->Activate(*this);
  } else {
    scene_->Deactivate(*this);
  }
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // Moving an object below itself would close a loop of parents, and walks such as IsChildOf and
  // path would not end.
  if (newParent && (newParent == this || newParent->IsChildOf(*this))) {
    Log::Error("cannot move '", name, "' under its own descendant '", newParent->name, "'");
    return;
  }
  // The world pose has to be read before the move, since it depends on the old parent.
  const glm::vec3 worldPos = transform_->position();
  const glm::quat worldRot = transform_->rotation();
  const glm::vec3 worldScale = transform_->lossyScale();

  // The old list holds an owning pointer to this object; this second one keeps it alive between
  // removal and insertion.
  std::shared_ptr<GameObject> self = std::static_pointer_cast<GameObject>(shared_from_this());
  scene_->RemoveFromParent(*this);
  parent_ = newParent;
  if (newParent) {
    newParent->children_.push_back(self);
  } else {
    scene_->roots_.push_back(self);
  }
  if (worldPositionStays) {
    const glm::vec3 parentScale = newParent ? newParent->transform().lossyScale() : glm::vec3(1);
    transform_->localPosition_ =
        newParent ? newParent->transform().InverseTransformPoint(worldPos) : worldPos;
    transform_->localRotation_ =
        newParent ? glm::normalize(glm::inverse(newParent->transform().rotation()) * worldRot)
                  : worldRot;
    // Componentwise: a world scale of 2 under a parent scale of 4 becomes a local scale of 0.5.
    transform_->localScale_ = worldScale / parentScale;
  }
  transform_->MarkDirty();
  if (inScene_) {
    // Components hear of the new parent before the move can trigger OnEnable or OnDisable.
    NotifyParentChanged();
    UpdateActiveInHierarchy(!parent_ || parent_->activeInHierarchy_);
  }
}

void GameObject::NotifyParentChanged() {
  // Walks a copy, because a callback may add or remove components; the copied pointers also keep
  // them alive.
  for (auto& c : std::vector(components_)) {
    if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && c->awoken_ && !c->destroyQueued())
      b->OnTransformParentChanged();
  }
  for (auto* child : children()) child->NotifyParentChanged();
}

int GameObject::GetSiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : scene_->roots_;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == this) return static_cast<int>(i);
  }
  return -1;
}

void GameObject::SetSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  const int current = GetSiblingIndex();
  // An object still being built as a root is in no list. Leaving here also means the list has an
  // entry, so the upper clamp bound is at least 0.
  if (current < 0) return;
  index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  auto self = list[current];
  list.erase(list.begin() + current);
  // The index is the final position, counted after removal: moving A to 2 in A, B, C, D gives B,
  // C, A, D.
  list.insert(list.begin() + index, self);
}

bool GameObject::IsChildOf(const GameObject& ancestor) const {
  for (const GameObject* p = parent_; p; p = p->parent_) {
    if (p == &ancestor) return true;
  }
  return false;
}

std::string GameObject::path() const {
  return parent_ ? parent_->path() + "/" + name : name;
}

GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* current = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    // Empty parts and "." are skipped, so "a//b" equals "a/b" and an empty path returns this
    // object.
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      current = current->parent_;
      if (!current) return nullptr;
      continue;
    }
    const GameObject* next = nullptr;
    for (auto& child : current->children_) {
      // The first live child of that name is taken without backtracking: a later sibling with the
      // same name is not tried if the rest of the path fails.
      if (child->name == part && !child->destroying_) {
        next = child.get();
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
  }
  return const_cast<GameObject*>(current);
}

Component* GameObject::AddComponent(std::string_view typeName) {
  auto component = scene_->engine().registry().Create(typeName);
  if (!component) {
    Log::Error("unknown component type '", typeName, "' added to '", name, "'");
    return nullptr;
  }
  Component* raw = component.get();
  Attach(std::move(component));
  return raw;
}

void GameObject::Attach(std::shared_ptr<Component> component) {
  // The owner must be set before the scene is told, because the scene reads it to run Awake.
  // Outside the scene, Awake waits until the object is placed and activated.
  component->gameObject_ = this;
  Component& ref = *component;
  components_.push_back(std::move(component));
  if (inScene_) scene_->OnComponentAttached(ref);
}

}  // namespace platform
