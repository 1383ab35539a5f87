/*
 * Owns the root objects and drives every component through Awake, OnEnable, Start, the update
 * phases, OnDisable and OnDestroy. Subtrees are built detached and enter through Place, which
 * links them and then activates them. Activation registers behaviours in behaviours_ and
 * pendingStarts_; a phase runs those that have started. Destroy just queues, and FlushDestroyQueue
 * does the work later and compacts the slots. Callbacks may change the tree at nearly any point,
 * so loops walk copies or indexes and test the state again after each call.
 */
#include "platform/core/scene.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <unordered_set>

#include "platform/assets/prefab.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace platform {

namespace {
// Game code may throw; one failing callback must not take the frame down with it.
template <typename Fn>
void Guarded(const char* what, const GameObject& go, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    Log::Error(what, " of '", go.name, "' threw: ", e.what());
  }
}
}  // namespace

Scene::Scene(Engine& engine) : engine_(engine) {}

// Teardown still stops routines and cancels timers through the engine, so both must outlive the
// scene.
Scene::~Scene() {
  // Whatever is left is destroyed with its callbacks, children first.
  while (!roots_.empty()) DestroyObjectNow(*roots_.back());
}

GameObject& Scene::CreateGameObject(std::string name, GameObject* parent) {
  return Place(CreateDetached(std::move(name)), parent);
}

std::shared_ptr<GameObject> Scene::CreateDetached(std::string name) {
  return std::make_shared<GameObject>(GameObject::Token{}, *this, std::move(name));
}

// The whole subtree is marked before any activation, so a component that an Awake adds to any of
// its nodes is reported to the scene.
void Scene::MarkInScene(GameObject& go, bool inScene) {
  go.inScene_ = inScene;
  for (auto& child : go.children_) MarkInScene(*child, inScene);
}

GameObject& Scene::Place(std::shared_ptr<GameObject> root, GameObject* parent) {
  GameObject& go = *root;
  go.parent_ = parent;
  if (parent) {
    parent->children_.push_back(std::move(root));
  } else {
    roots_.push_back(std::move(root));
  }
  // The world pose now depends on the new parent.
  go.transform_->MarkDirty();
  MarkInScene(go, true);
  // Starting from false makes UpdateActiveInHierarchy see a change. An object with activeSelf_
  // off, or under an inactive parent, stays silent until it is switched on.
  go.activeInHierarchy_ = false;
  if (!parent || parent->activeInHierarchy_) go.UpdateActiveInHierarchy(true);
  return go;
}

GameObject& Scene::Instantiate(const GameObject& original, GameObject* parent) {
  // The copy is complete before Place runs its first Awake.
  return Place(CloneTree(engine_, original), parent);
}

GameObject* Scene::Instantiate(const Prefab& prefab, GameObject* parent) {
  auto root = BuildPrefab(engine_, prefab);
  if (!root) return nullptr;
  return &Place(std::move(root), parent);
}

void Scene::OnComponentAttached(Component& component) {
  GameObject& go = component.gameObject();
  if (!go.activeInHierarchy_) return;  // Awake waits for the first activation
  // Set before the callback, so an activation triggered from inside Awake does not run Awake
  // twice.
  component.awoken_ = true;
  RegisterBehaviour(component);
  Guarded("Awake", go, [&] { component.EngineAwake(); });
  // Awake may have switched the object off or destroyed the component, so both are tested again.
  if (go.activeInHierarchy_ && !component.destroyQueued()) EnableComponent(component);
}

void Scene::RegisterBehaviour(Component& component) {
  auto* behaviour = dynamic_cast<Behaviour*>(&component);
  if (!behaviour) return;
  // The slot is the index in behaviours_, which lets UnregisterBehaviour find the entry without a
  // search.
  component.updateSlot_ = static_cast<int>(behaviours_.size());
  behaviours_.push_back(behaviour);
  pendingStarts_.emplace_back(behaviour);
}

void Scene::UnregisterBehaviour(Component& component) {
  if (component.updateSlot_ >= 0 && component.updateSlot_ < static_cast<int>(behaviours_.size()))
    behaviours_[component.updateSlot_] = nullptr;
  component.updateSlot_ = -1;
}

void Scene::EnableComponent(Component& component) {
  if (component.enabledInEngine_ || !component.WantsEnable()) return;
  // Changed before the callback, here and in DisableComponent, so nested calls cannot repeat it
  // and OnEnable and OnDisable stay paired.
  component.enabledInEngine_ = true;
  Guarded("OnEnable", component.gameObject(), [&] { component.EngineEnable(); });
}

void Scene::DisableComponent(Component& component) {
  if (!component.enabledInEngine_) return;
  component.enabledInEngine_ = false;
  Guarded("OnDisable", component.gameObject(), [&] { component.EngineDisable(); });
}

// Works parent first, and gives each component its Awake and OnEnable before the next component
// gets either. A component added by a callback has already been handled by OnComponentAttached, so
// the loop finds it awake and enabled.
void Scene::Activate(GameObject& go) {
  go.activeInHierarchy_ = true;
  // Index loop: Awake may add components to this object.
  for (size_t i = 0; i < go.components_.size(); ++i) {
    if (!go.activeInHierarchy_) return;  // a callback switched it off again
    Component& c = *go.components_[i];
    if (c.destroyQueued()) continue;
    if (!c.awoken_) {
      c.awoken_ = true;
      RegisterBehaviour(c);
      Guarded("Awake", go, [&] { c.EngineAwake(); });
    }
    if (go.activeInHierarchy_) EnableComponent(c);
  }
  for (auto* child : go.children()) {
    if (!go.activeInHierarchy_) return;
    // An earlier callback may have moved this child away or activated it already.
    if (child->parent_ == &go && child->activeSelf_ && !child->activeInHierarchy_) Activate(*child);
  }
}

void Scene::Deactivate(GameObject& go) {
  // Cleared first, so OnDisable callbacks see the object as inactive.
  go.activeInHierarchy_ = false;
  for (size_t i = 0; i < go.components_.size(); ++i) {
    Component& c = *go.components_[i];
    if (c.enabledInEngine_) DisableComponent(c);
    // Applies to components that were not enabled too. Timers are left alone here; destruction
    // cancels them.
    engine_.routines().StopAll(c);
  }
  for (auto* child : go.children()) {
    if (child->parent_ == &go && child->activeInHierarchy_) Deactivate(*child);
  }
}

void Scene::Destroy(Object& object) {
  if (object.destroyQueued_) return;
  // Every game object relies on its Transform, so it goes only with its owner.
  if (dynamic_cast<Transform*>(&object)) {
    Log::Error("a Transform cannot be destroyed; destroy its game object instead");
    return;
  }
  object.destroyQueued_ = true;
  // A weak entry lets the object be destroyed immediately in the meantime; the flush then skips
  // it.
  destroyQueue_.push_back(object.weak_from_this());
}

void Scene::DestroyImmediate(Object& object) {
  if (auto* go = dynamic_cast<GameObject*>(&object)) {
    DestroyObjectNow(*go);
  } else if (auto* c = dynamic_cast<Component*>(&object)) {
    if (dynamic_cast<Transform*>(c)) {
      Log::Error("a Transform cannot be destroyed; destroy its game object instead");
      return;
    }
    DestroyComponentNow(*c);
  }
}

// Destroys the subtree depth first, children before the object's own components. Returns false
// when destruction is already under way, which stops callbacks from re-entering it. With detach
// false the object stays in its parent's list, and the parent removes all such children in one
// pass.
bool Scene::DestroyObjectNow(GameObject& go, bool detach) {
  if (go.destroying_) return false;
  go.destroying_ = true;
  go.destroyQueued_ = true;
  // Keep the object alive until we are done with it, whatever the callbacks do.
  auto keep = std::static_pointer_cast<GameObject>(go.shared_from_this());
  // Erasing each child from the list on its own would cost the square of their number.
  std::unordered_set<const GameObject*> destroyed;
  for (auto* child : go.children()) {
    // A sibling's callback may have moved this child elsewhere, in which case it survives.
    if (child->parent_ == &go && DestroyObjectNow(*child, false)) destroyed.insert(child);
  }
  if (!destroyed.empty()) {
    std::erase_if(go.children_, [&](const std::shared_ptr<GameObject>& child) {
      if (!destroyed.contains(child.get())) return false;
      child->parent_ = nullptr;
      Release(*child);
      return true;
    });
  }
  // An object destroyed while still being built had no callbacks, so it gets none now.
  const bool wasInScene = go.inScene_;
  for (auto& c : std::vector(go.components_)) {
    c->destroyQueued_ = true;
    if (!wasInScene) continue;
    DisableComponent(*c);
    if (c->awoken_) Guarded("OnDestroy", go, [&] { c->EngineDestroy(); });
    // Comes after OnDestroy, so routines and timers started by that callback are ended as well.
    engine_.routines().StopAll(*c);
    engine_.timers().CancelAll(*c);
    UnregisterBehaviour(*c);
  }
  go.activeInHierarchy_ = false;
  if (!detach) {
    // References to its components read as empty at once; the transform stays until the parent
    // drops the object, so the tree stays whole for the siblings' callbacks.
    std::erase_if(go.components_, [&](const auto& c) { return c.get() != go.transform_; });
    return true;
  }
  RemoveFromParent(go);
  go.parent_ = nullptr;
  Release(go);
  return true;
}

void Scene::Release(GameObject& go) {
  // Components go first so their destructors still see a whole game object.
  go.components_.clear();
  // The cleared list owned the Transform, so transform() must not be used from here on.
  go.transform_ = nullptr;
}

void Scene::DestroyComponentNow(Component& component) {
  GameObject& go = component.gameObject();
  // Keeps the component alive past its removal from the list below.
  auto keep = component.shared_from_this();
  component.destroyQueued_ = true;
  if (go.inScene_) {
    DisableComponent(component);
    if (component.awoken_) Guarded("OnDestroy", go, [&] { component.EngineDestroy(); });
    engine_.routines().StopAll(component);
    engine_.timers().CancelAll(component);
    UnregisterBehaviour(component);
  }
  std::erase_if(go.components_, [&](const auto& c) { return c.get() == &component; });
}

// Changes the list but not parent_, which the callers set. The erased entry may be the last owner,
// so callers hold a pointer of their own.
void Scene::RemoveFromParent(GameObject& go) {
  auto& list = go.parent_ ? go.parent_->children_ : roots_;
  // From the back: the scene's teardown takes its roots from there.
  const auto it =
      std::find_if(list.rbegin(), list.rend(), [&](const auto& c) { return c.get() == &go; });
  // A reverse iterator's base lies one past its element, hence the step: for C in A, B, C, base()
  // is the end and next(it).base() is C.
  if (it != list.rend()) list.erase(std::next(it).base());
}

void Scene::FlushDestroyQueue() {
  // Destruction callbacks may queue more; those go in the same flush.
  while (!destroyQueue_.empty()) {
    // Taking the queue out lets callbacks append to destroyQueue_ without disturbing this loop;
    // the outer loop picks those up.
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& weak : queue) {
      auto object = weak.lock();
      if (!object) continue;
      if (auto* go = dynamic_cast<GameObject*>(object.get())) {
        DestroyObjectNow(*go);
      } else if (auto* c = dynamic_cast<Component*>(object.get())) {
        // A component whose object is already gone went with it.
        if (c->gameObject_ && !c->gameObject_->destroying_) DestroyComponentNow(*c);
      }
    }
  }
  // Drop the slots of destroyed behaviours and renumber.
  size_t out = 0;
  // Slots A, empty, C become A, C, and C's slot drops from 2 to 1. This must not happen inside
  // RunPhase, whose loop counts on fixed indexes.
  for (size_t i = 0; i < behaviours_.size(); ++i) {
    if (!behaviours_[i]) continue;
    behaviours_[i]->updateSlot_ = static_cast<int>(out);
    behaviours_[out++] = behaviours_[i];
  }
  behaviours_.resize(out);
}

void Scene::RunPendingStarts() {
  if (pendingStarts_.empty()) return;
  // Behaviours registered by a Start callback land in the fresh list and wait for the next call.
  auto pending = std::move(pendingStarts_);
  pendingStarts_.clear();
  for (auto& ref : pending) {
    Behaviour* b = ref.get();
    // What is already queued for destruction never starts.
    if (!b || b->destroyQueued() || b->gameObject().destroyQueued() || b->started_) continue;
    if (!b->isActiveAndEnabled()) {
      pendingStarts_.push_back(ref);  // starts when it first runs
      continue;
    }
    // Set first, so a Start that throws is not run again.
    b->started_ = true;
    Guarded("Start", b->gameObject(), [&] { b->EngineStart(); });
  }
}

void Scene::RunPhase(void (Behaviour::*method)(), const char* what) {
  // Behaviours added during the phase wait for their Start; only those listed now run.
  const size_t count = behaviours_.size();
  for (size_t i = 0; i < count; ++i) {
    // Read by index each time, since a callback may grow the vector and move its storage, or empty
    // a slot.
    Behaviour* b = behaviours_[i];
    if (!b || !b->started_ || !b->isActiveAndEnabled() || b->destroyQueued()) continue;
    Guarded(what, b->gameObject(), [b, method] { (b->*method)(); });
  }
}

void Scene::RunFixedUpdate() {
  RunPhase(&Behaviour::FixedUpdate, "FixedUpdate");
}
void Scene::RunUpdate() {
  RunPhase(&Behaviour::Update, "Update");
}
void Scene::RunLateUpdate() {
  RunPhase(&Behaviour::LateUpdate, "LateUpdate");
}

void Scene::DontDestroyOnLoad(GameObject& root) {
  if (root.parent_) {
    Log::Warning("DontDestroyOnLoad only works for root objects; '", root.name, "' is not one");
    return;
  }
  // Held weakly, so being listed does not keep the object alive. The switch looks at roots alone,
  // so an object later moved under another one shares that root's fate.
  persistentRoots_.push_back(std::static_pointer_cast<GameObject>(root.shared_from_this()));
}

void Scene::ClearForSceneSwitch() {
  std::erase_if(persistentRoots_, [](auto& w) { return w.expired(); });
  // roots() returns a copy, because destroying a root erases it from roots_.
  for (auto* root : roots()) {
    const bool keep = std::any_of(persistentRoots_.begin(), persistentRoots_.end(),
                                  [&](auto& w) { return w.lock().get() == root; });
    if (!keep) DestroyObjectNow(*root);
  }
  // Handles what the callbacks queued and compacts the slots before new content arrives.
  FlushDestroyQueue();
}

GameObject* Scene::Find(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  const size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (auto& root : roots_) {
    if (root->name != first || root->destroying_) continue;
    if (slash == std::string_view::npos) return root.get();
    // Roots may share a name, so the next one is tried when the rest of the path is missing here.
    // "Canvas/" leaves an empty rest, which finds the root itself.
    if (auto* found = root->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
  std::vector<GameObject*> stack;
  // Pushed in reverse so that they pop in sibling order: with roots A, B and children C, D under
  // A, the visit runs A, C, D, B.
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    GameObject* go = stack.back();
    stack.pop_back();
    if (go->activeInHierarchy_ && go->tag == tag) return go;
    for (auto it = go->children_.rbegin(); it != go->children_.rend(); ++it)
      stack.push_back(it->get());
  }
  return nullptr;
}

std::vector<GameObject*> Scene::roots() const {
  std::vector<GameObject*> out;
  for (auto& r : roots_) out.push_back(r.get());
  return out;
}

}  // namespace platform
