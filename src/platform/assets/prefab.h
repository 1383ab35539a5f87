#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace platform {

class Engine;
class GameObject;

/// A loaded content asset: an object tree in JSON (see content/README.md). Immutable once loaded.
class Prefab {
 public:
  Prefab(std::string path, nlohmann::json root) : path_(std::move(path)), root_(std::move(root)) {}
  /// The asset path without extension, e.g. "UI/Tips".
  const std::string& path() const { return path_; }
  const nlohmann::json& json() const { return root_; }

 private:
  std::string path_;
  nlohmann::json root_;
};

/// Builds the object tree of `prefab` detached from the scene (no callbacks run yet). Problems
/// (unknown component types or fields, wrong value kinds, broken references) are logged with the
/// asset path and JSON path, and appended to `errors` when given; the rest is still built.
std::shared_ptr<GameObject> BuildPrefab(Engine& engine, const Prefab& prefab,
                                        std::vector<std::string>* errors = nullptr);

/// Copies a live subtree, detached: public fields copied, references into the subtree remapped.
std::shared_ptr<GameObject> CloneTree(Engine& engine, const GameObject& original);

}  // namespace platform
