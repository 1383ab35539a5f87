#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/prefab.h"

namespace platform {

/// Parsed assets by path. Several Assets of the same root may share one (engines that replay
/// levels one after another), so that each file is read and parsed once.
using AssetCache = std::map<std::string, std::shared_ptr<const Prefab>, std::less<>>;

/// Content loading by path without extension ("UI/Tips" reads content/UI/Tips.json). Loaded
/// assets are cached and shared.
class Assets {
 public:
  /// `root` empty: the VELLORAN_CONTENT environment variable, else the build's content folder.
  /// `cache` null: a cache of its own.
  explicit Assets(std::string root = "", std::shared_ptr<AssetCache> cache = nullptr);

  const std::string& root() const { return root_; }
  void SetRoot(std::string root);

  /// Null (with a log line) when the asset is missing or is not valid JSON.
  std::shared_ptr<const Prefab> Load(std::string_view path);
  /// Every asset directly in `folder`, in file-name order (numbers compared as numbers).
  std::vector<std::shared_ptr<const Prefab>> LoadAll(std::string_view folder);
  /// Asset paths (without extension) of every JSON file under the root, sorted.
  std::vector<std::string> ListAll() const;
  /// Full file name of a non-JSON asset (a sound, a font list...); empty when it does not exist.
  std::string FilePath(std::string_view relative) const;

 private:
  std::string root_;
  std::shared_ptr<AssetCache> cache_;
};

/// Orders "2" before "10" and "Room_2" before "Room_10".
bool NaturalLess(std::string_view a, std::string_view b);

}  // namespace platform
