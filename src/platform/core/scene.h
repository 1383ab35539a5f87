#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

namespace platform {

class Engine;
class Behaviour;
class Prefab;

/// The tree of live game objects and their lifecycle: creation, activation, the per-frame
/// callbacks and queued destruction. One per engine; scene switches replace its content.
class Scene {
 public:
  explicit Scene(Engine& engine);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& engine() const { return engine_; }

  /// A new active object under `parent` (null: a root).
  GameObject& CreateGameObject(std::string name = "GameObject", GameObject* parent = nullptr);

  /// Copies `original` and its subtree under `parent` (null: a root). Public fields are copied,
  /// private state is fresh, references into the copied subtree point at the copies.
  GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr);
  /// Builds a loaded prefab under `parent`. Returns null (with a log line) when it cannot.
  GameObject* Instantiate(const Prefab& prefab, GameObject* parent = nullptr);

  /// Queues destruction at the end of the frame. Works for game objects and components.
  void Destroy(Object& object);
  void Destroy(Object* object) {
    if (object) Destroy(*object);
  }
  /// Destroys at once: OnDisable and OnDestroy run before this returns.
  void DestroyImmediate(Object& object);

  /// Objects survive a scene switch when marked (roots only; the mark is on the root).
  void DontDestroyOnLoad(GameObject& root);
  /// Destroys every root not marked to survive (immediately) and rebuilds nothing else.
  void ClearForSceneSwitch();

  /// Slash path from the roots, e.g. "Canvas/StartPanel"; inactive objects included.
  GameObject* Find(std::string_view path) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> roots() const;

  template <typename T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (auto& r : roots_) {
      if (auto* t = r->template GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& r : roots_) {
      auto part = r->template GetComponentsInChildren<T>(includeInactive);
      out.insert(out.end(), part.begin(), part.end());
    }
    return out;
  }

  // Frame phases, called by the engine.
  void RunPendingStarts();
  void RunFixedUpdate();
  void RunUpdate();
  void RunLateUpdate();
  void FlushDestroyQueue();
  /// Every live behaviour, in registration order (nulls skipped), for the engine's subsystems.
  template <typename Fn>
  void ForEachBehaviour(Fn&& fn) const;

  // Building subtrees without running callbacks until they are complete (content loading).
  std::shared_ptr<GameObject> CreateDetached(std::string name);
  /// Puts a detached subtree under `parent` and runs Awake / OnEnable on it, parents first.
  GameObject& Place(std::shared_ptr<GameObject> root, GameObject* parent);

 private:
  friend class GameObject;

  void OnComponentAttached(Component& component);
  void Activate(GameObject& go);
  void Deactivate(GameObject& go);
  void EnableComponent(Component& component);
  void DisableComponent(Component& component);
  void RegisterBehaviour(Component& component);
  void UnregisterBehaviour(Component& component);
  /// False when `go` was already being destroyed. With `detach` false the object stays whole in
  /// its parent's child list, and the parent (being destroyed too) drops all such children in
  /// one pass.
  bool DestroyObjectNow(GameObject& go, bool detach = true);
  /// Drops the components and the transform of a destroyed object.
  static void Release(GameObject& go);
  void DestroyComponentNow(Component& component);
  void RemoveFromParent(GameObject& go);
  void MarkInScene(GameObject& go, bool inScene);
  void RunPhase(void (Behaviour::*method)(), const char* what);

  Engine& engine_;
  std::vector<std::shared_ptr<GameObject>> roots_;
  std::vector<Behaviour*> behaviours_;
  std::vector<Ref<Behaviour>> pendingStarts_;
  std::vector<std::weak_ptr<Object>> destroyQueue_;
  std::vector<std::weak_ptr<GameObject>> persistentRoots_;
};

template <typename Fn>
void Scene::ForEachBehaviour(Fn&& fn) const {
  for (size_t i = 0; i < behaviours_.size(); ++i) {
    if (behaviours_[i]) fn(*behaviours_[i]);
  }
}

}  // namespace platform
