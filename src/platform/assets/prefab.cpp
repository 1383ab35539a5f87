/*
 * Turns prefab JSON into a detached object tree, and copies live trees. BuildPrefab() runs a
 * TreeBuilder that recurses over the nodes and starts another builder for each nested prefab.
 * References are only queued while nodes are read and are resolved once the asset's whole tree
 * stands, as a path may name an object that comes later. CloneTree() takes two passes for the same
 * reason: CloneStructure() makes the objects and maps originals to copies, then component fields
 * travel through JSON and references are translated with that map.
 */
#include "platform/assets/prefab.h"

#include <set>

#include "platform/assets/assets.h"
#include "platform/assets/json_fields.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace platform {

using nlohmann::json;

namespace {

// Prefabs inside prefabs. An asset that nests itself would recurse without end; the builder whose
// depth_ is 16 refuses to go further.
constexpr int kMaxNesting = 16;
// Levels of "children" in one built tree, nested prefabs included. Far beyond any real tree, and
// low enough that every recursive walk of the tree (activation, destruction, cloning) stays well
// inside the stack.
constexpr int kMaxDepth = 64;

// A reference read but not yet looked up. `ref` points at the field itself, so the field must not
// move before Build() resolves it.
struct PendingRef {
  RefBase* ref;
  std::string target;
  std::string jsonPath;
};

// Builds one asset's tree. refs_ is never cleared, so a builder serves a single Build() call.
class TreeBuilder {
 public:
  /// `depth`: prefabs nested so far; `treeDepth`: levels of children above this asset's root.
  TreeBuilder(Engine& engine, std::string assetPath, std::vector<std::string>* errors, int depth,
              int treeDepth)
      : engine_(engine),
        assetPath_(std::move(assetPath)),
        errors_(errors),
        depth_(depth),
        treeDepth_(treeDepth) {}

  // Null only when the root node itself fails; trouble further down costs just that field or
  // subtree. Relative references start at this asset's root, even when it is nested in another.
  std::shared_ptr<GameObject> Build(const json& node) {
    auto root = BuildNode(node, "$", treeDepth_);
    if (!root) return nullptr;
    for (auto& pending : refs_) Resolve(*root, pending);
    return root;
  }

 private:
  void Error(const std::string& jsonPath, const std::string& message) {
    std::string line = "content '" + assetPath_ + "' at " + jsonPath + ": " + message;
    Log::Error(line);
    if (errors_) errors_->push_back(std::move(line));
  }

  // The callbacks hold `this`, so the reader must not outlive the builder.
  JsonFieldReader Reader(const json& object, const std::string& path) {
    return JsonFieldReader(
        object, path,
        [this](const json& j, RefBase& ref, const std::string& p) {
          // Both null and "" clear the reference, which lets an override undo one set inside the
          // nested prefab.
          if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
            ref.Reset();
          } else if (j.is_string()) {
            refs_.push_back({&ref, j.get<std::string>(), p});
          } else {
            Error(p, "a reference is a path string");
          }
        },
        [this](const std::string& p, const std::string& m) { Error(p, m); });
  }

  void Resolve(GameObject& root, const PendingRef& pending) {
    GameObject* target = nullptr;
    // A leading slash searches the scene, other paths this asset's own tree, which is still
    // detached from it.
    if (pending.target.starts_with("/")) {
      target = engine_.scene().Find(pending.target);
    } else {
      target = root.Find(pending.target);
    }
    if (!target) {
      Error(pending.jsonPath, "broken reference '" + pending.target + "'");
      return;
    }
    if (!pending.ref->AssignFromGameObject(target))
      Error(pending.jsonPath, "'" + pending.target + "' has no component of the referenced type");
  }

  // Absent keys change nothing, so on a nested prefab's root the outer node replaces just what it
  // names.
  void ReadObjectHeader(GameObject& go, const json& node, const std::string& path) {
    if (auto it = node.find("name"); it != node.end()) {
      if (it->is_string()) {
        go.name = it->get<std::string>();
      } else {
        Error(path + ".name", "expected a string");
      }
    }
    if (auto it = node.find("tag"); it != node.end()) {
      if (it->is_string()) {
        go.tag = it->get<std::string>();
      } else {
        Error(path + ".tag", "expected a string");
      }
    }
    if (auto it = node.find("layer"); it != node.end()) {
      // Compared as 64-bit before narrowing: 4294967296 would become 0 as a 32-bit int and pass
      // for a valid layer.
      if (it->is_number_integer() && it->get<std::int64_t>() >= 0 &&
          it->get<std::int64_t>() < Layers::kCount) {
        go.SetLayer(it->get<int>());
      } else {
        Error(path + ".layer", "expected a layer number 0..31");
      }
    }
    if (auto it = node.find("active"); it != node.end()) {
      if (it->is_boolean()) {
        go.SetActive(it->get<bool>());
      } else {
        Error(path + ".active", "expected true or false");
      }
    }
    if (auto it = node.find("transform"); it != node.end()) {
      auto reader = Reader(*it, path + ".transform");
      go.transform().Fields(reader);
      reader.ReportUnknownKeys({});
    }
  }

  // A bad entry is logged and skipped, and later ones are still added. Fields absent from the JSON
  // keep the values the component was created with.
  void AddComponents(GameObject& go, const json& node, const std::string& path) {
    auto it = node.find("components");
    if (it == node.end()) return;
    if (!it->is_array()) {
      Error(path + ".components", "expected an array");
      return;
    }
    for (size_t i = 0; i < it->size(); ++i) {
      const json& c = (*it)[i];
      const std::string cpath = path + ".components[" + std::to_string(i) + "]";
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
        Error(cpath, "a component needs a \"type\"");
        continue;
      }
      const std::string type = c["type"].get<std::string>();
      Component* component = go.AddComponent(type);
      if (!component) {
        Error(cpath, "unknown component type '" + type + "'");
        continue;
      }
      auto reader = Reader(c, cpath + "(" + type + ")");
      component->Fields(reader);
      reader.ReportUnknownKeys({"type"});
    }
  }

  // Field overrides on a nested prefab: [{"path": "Label", "type": "Text", "text": "..."}].
  void ApplyOverrides(GameObject& go, const json& node, const std::string& path) {
    // Runs after the nested builder has resolved its own references, so one set here replaces that
    // result and is looked up from the outer asset's root.
    auto it = node.find("set");
    if (it == node.end()) return;
    if (!it->is_array()) {
      Error(path + ".set", "expected an array");
      return;
    }
    for (size_t i = 0; i < it->size(); ++i) {
      const json& o = (*it)[i];
      const std::string opath = path + ".set[" + std::to_string(i) + "]";
      if (!o.is_object()) {
        Error(opath, "expected an object with a \"type\" and an optional \"path\"");
        continue;
      }
      std::string target, type;
      if (!ReadString(o, "path", opath, target) || !ReadString(o, "type", opath, type)) continue;
      // An absent or empty "path" means the nested prefab's root.
      GameObject* owner = target.empty() ? &go : go.Find(target);
      if (!owner) {
        Error(opath, "no object '" + target + "' in the nested prefab");
        continue;
      }
      Component* component = nullptr;
      for (auto& c : owner->components()) {
        // With several components of this type on one object, the last one is taken.
        if (engine_.registry().NameOf(*c) == type) component = c.get();
      }
      if (!component) {
        Error(opath, "no component '" + type + "' on '" + owner->name + "'");
        continue;
      }
      auto reader = Reader(o, opath);
      component->Fields(reader);
      reader.ReportUnknownKeys({"path", "type"});
    }
  }

  /// An optional string member; false (with an error) when it is there but not a string.
  bool ReadString(const json& object, const char* key, const std::string& path, std::string& out) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_string()) {
      Error(path + "." + key, "expected a string");
      return false;
    }
    out = it->get<std::string>();
    return true;
  }

  // `depth` counts levels of children from the outermost root. Null means this node is left out;
  // its parent carries on with the others.
  std::shared_ptr<GameObject> BuildNode(const json& node, const std::string& path, int depth) {
    if (!node.is_object()) {
      Error(path, "expected an object");
      return nullptr;
    }
    std::shared_ptr<GameObject> go;
    if (auto it = node.find("prefab"); it != node.end()) {
      if (!it->is_string()) {
        Error(path + ".prefab", "expected an asset path");
        return nullptr;
      }
      if (depth_ >= kMaxNesting) {
        Error(path + ".prefab", "prefabs nested too deep (a cycle?)");
        return nullptr;
      }
      auto nested = engine_.assets().Load(it->get<std::string>());
      if (!nested) {
        Error(path + ".prefab", "missing asset '" + it->get<std::string>() + "'");
        return nullptr;
      }
      // The nested root takes this node's place, so it starts at the same `depth`, not one deeper:
      // a prefab placed at level 10 has 54 of the 64 levels left.
      go = TreeBuilder(engine_, nested->path(), errors_, depth_ + 1, depth).Build(nested->json());
      if (!go) return nullptr;
      ApplyOverrides(*go, node, path);
    } else {
      go = engine_.scene().CreateDetached("GameObject");
    }
    // These follow the nested prefab and its overrides, so this node's name, transform and the
    // like win, and its components and children join those of the nested tree.
    ReadObjectHeader(*go, node, path);
    AddComponents(*go, node, path);
    if (auto it = node.find("children"); it != node.end()) {
      if (!it->is_array()) {
        Error(path + ".children", "expected an array");
      } else if (depth >= kMaxDepth && !it->empty()) {
        Error(path + ".children", "children nested deeper than " + std::to_string(kMaxDepth) +
                                      " levels; the deeper ones are left out");
      } else {
        for (size_t i = 0; i < it->size(); ++i) {
          auto child =
              BuildNode((*it)[i], path + ".children[" + std::to_string(i) + "]", depth + 1);
          if (child) child->SetParent(go.get(), false);
        }
      }
    }
    // "comment" is accepted but never read, so content can carry notes.
    static const std::set<std::string> known = {"name",      "tag",        "layer",    "active",
                                                "transform", "components", "children", "prefab",
                                                "set",       "comment"};
    for (auto& [key, v] : node.items()) {
      if (!known.count(key)) Error(path + "." + key, "unknown key");
    }
    return go;
  }

  Engine& engine_;
  std::string assetPath_;
  std::vector<std::string>* errors_;
  int depth_;
  int treeDepth_;
  std::vector<PendingRef> refs_;
};

// Mirrors the structure and creates fresh components; fields are copied afterwards.
std::shared_ptr<GameObject> CloneStructure(Engine& engine, const GameObject& original,
                                           CloneMap& map) {
  auto copy = engine.scene().CreateDetached(original.name);
  copy->tag = original.tag;
  copy->SetLayer(original.layer());
  copy->SetActive(original.activeSelf());
  map[&original] = copy.get();
  // The copy already has a transform, so the loop below skips the original's; this entry is what
  // lets CloneTree() copy its fields.
  map[&original.transform()] = &copy->transform();
  for (auto& c : original.components()) {
    if (c.get() == &original.transform() || c->destroyQueued()) continue;
    auto fresh = engine.registry().CreateLike(*c);
    if (!fresh) {
      Log::Error("Instantiate: component type '", engine.registry().NameOf(*c), "' of '",
                 original.name, "' is not registered and was not copied");
      continue;
    }
    map[c.get()] = fresh.get();
    // Detached: no callbacks run until the copy is placed.
    copy->AddComponent(std::move(fresh));
  }
  for (auto* child : original.children()) {
    // An object queued for destruction is left out together with everything below it.
    if (child->destroyQueued()) continue;
    auto childCopy = CloneStructure(engine, *child, map);
    childCopy->SetParent(copy.get(), false);
  }
  return copy;
}

}  // namespace

std::shared_ptr<GameObject> BuildPrefab(Engine& engine, const Prefab& prefab,
                                        std::vector<std::string>* errors) {
  return TreeBuilder(engine, prefab.path(), errors, 0, 0).Build(prefab.json());
}

std::shared_ptr<GameObject> CloneTree(Engine& engine, const GameObject& original) {
  CloneMap map;
  auto root = CloneStructure(engine, original, map);
  // References are written to JSON as indices into this table: with three entries present, the
  // next is written as 3. The components share the table and it only grows, so indices stay valid.
  std::vector<const Object*> refTable;
  for (auto& [from, to] : map) {
    auto* source = dynamic_cast<const Component*>(from);
    auto* target = dynamic_cast<Component*>(to);
    // The map also holds game objects; CloneStructure() has already copied their name, tag, layer
    // and active state.
    if (!source || !target) continue;
    json fields = json::object();
    JsonFieldWriter writer(fields, [&](const RefBase& ref) -> json {
      if (!ref.object()) return nullptr;
      refTable.push_back(ref.object());
      return refTable.size() - 1;
    });
    // Fields() needs a mutable component because a reader fills it; the writer only reads the
    // values it is handed.
    const_cast<Component*>(source)->Fields(writer);
    JsonFieldReader reader(
        fields, "$",
        [&](const json& j, RefBase& ref, const std::string&) {
          // A null reference was written as JSON null. Clearing it keeps a default of the fresh
          // component from surviving.
          if (!j.is_number_unsigned()) {
            ref.Reset();
            return;
          }
          const Object* was = refTable[j.get<size_t>()];
          auto it = map.find(was);
          // Inside the copied subtree: the copy; outside: the same target as the original.
          Object* now = it != map.end() ? it->second : const_cast<Object*>(was);
          if (auto* go = dynamic_cast<GameObject*>(now)) {
            ref.AssignFromGameObject(go);
          } else if (auto* c = dynamic_cast<Component*>(now)) {
            // Only the owner is passed, so with two components of one type the reference may land
            // on the other one; Remap() then swaps it for `now`.
            ref.AssignFromGameObject(&c->gameObject());
            if (ref.object() != now) ref.Remap({{ref.object(), now}});
          }
        },
        [](const std::string& p, const std::string& m) {
          Log::Error("Instantiate: field ", p, ": ", m);
        });
    // Without this an infinite or NaN field would be reported and keep the fresh component's
    // default.
    reader.AllowNonFinite();
    target->Fields(reader);
  }
  return root;
}

}  // namespace platform
