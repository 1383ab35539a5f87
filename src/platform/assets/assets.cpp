/*
 * Loads prefabs by path from JSON files below a content root and keeps them in a cache that
 * several Assets objects may share. Load is the central step: it answers from the cache, or else
 * checks the path, reads, parses and stores. LoadAll lists one folder and passes each name through
 * Load, while ListAll and FilePath only look at the file system. Paths given to Load carry no
 * extension; those given to FilePath do.
 */
#include "platform/assets/assets.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/log.h"

#ifndef VELLORAN_CONTENT_DIR
#define VELLORAN_CONTENT_DIR "content"
#endif

namespace fs = std::filesystem;

namespace platform {

namespace {
// Asset paths come from our own content, but a stray ".." must still never leave the root.
bool SafeRelative(std::string_view path) {
  // The check works on whole path components, so "a/../b" is refused while "a..b" passes. An empty
  // path is refused as well, which is why LoadAll tests for the root folder separately.
  if (path.empty() || path.front() == '/') return false;
  for (const auto& part : fs::path(path)) {
    if (part == "..") return false;
  }
  return true;
}
}  // namespace

Assets::Assets(std::string root, std::shared_ptr<AssetCache> cache)
    : cache_(cache ? std::move(cache) : std::make_shared<AssetCache>()) {
  if (root.empty()) {
    // An explicit root wins, then a non-empty environment variable, then the folder fixed at build
    // time.
    const char* env = std::getenv("VELLORAN_CONTENT");
    root = env && *env ? env : VELLORAN_CONTENT_DIR;
  }
  root_ = std::move(root);
}

void Assets::SetRoot(std::string root) {
  root_ = std::move(root);
  // A shared cache belongs to the old root: the new one starts its own.
  cache_ = std::make_shared<AssetCache>();
}

std::shared_ptr<const Prefab> Assets::Load(std::string_view path) {
  // Only successful loads are stored. A missing or broken file is therefore tried and logged again
  // at each request, and a corrected file is picked up without a restart.
  if (auto it = cache_->find(path); it != cache_->end()) return it->second;
  if (!SafeRelative(path)) {
    Log::Error("asset path '", path, "' is not a path inside the content folder");
    return nullptr;
  }
  // The extension is appended, not replaced, so a name with a dot keeps all its parts: "door.left"
  // becomes "door.left.json".
  const fs::path file = fs::path(root_) / (std::string(path) + ".json");
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Error("asset '", path, "' not found (", file.string(), ")");
    return nullptr;
  }
  std::stringstream text;
  text << in.rdbuf();
  auto json = nlohmann::json::parse(text.str(), nullptr, false);
  if (json.is_discarded()) {
    Log::Error("asset '", path, "' (", file.string(), ") is not valid JSON");
    return nullptr;
  }
  auto prefab = std::make_shared<const Prefab>(std::string(path), std::move(json));
  cache_->emplace(std::string(path), prefab);
  return prefab;
}

std::vector<std::shared_ptr<const Prefab>> Assets::LoadAll(std::string_view folder) {
  std::vector<std::shared_ptr<const Prefab>> out;
  if (!folder.empty() && !SafeRelative(folder)) return out;
  const fs::path dir = fs::path(root_) / folder;
  std::error_code ec;
  std::vector<std::string> names;
  // With the error code given, a folder that cannot be opened yields no entries instead of an
  // exception, so the result is empty. Subfolders are not entered.
  for (auto& entry : fs::directory_iterator(dir, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json")
      names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end(), NaturalLess);
  for (auto& name : names) {
    const std::string path = folder.empty() ? name : std::string(folder) + "/" + name;
    // A file that fails to load is left out, so the result can be shorter than the folder's list
    // and holds no null entries.
    if (auto prefab = Load(path)) out.push_back(std::move(prefab));
  }
  return out;
}

std::vector<std::string> Assets::ListAll() const {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto& entry : fs::recursive_directory_iterator(root_, ec)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    // Root and extension are removed and separators become forward slashes, which gives the form
    // that Load takes.
    fs::path rel = fs::relative(entry.path(), root_, ec);
    rel.replace_extension();
    out.push_back(rel.generic_string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string Assets::FilePath(std::string_view relative) const {
  if (!SafeRelative(relative)) return {};
  const fs::path file = fs::path(root_) / relative;
  std::error_code ec;
  // Empty stands for a refused path as well as for something that is not a regular file;
  // SceneManager treats both as a scene not found.
  return fs::is_regular_file(file, ec) ? file.string() : std::string();
}

// Orders names with digit runs compared as numbers, so "level2" comes before "level10".
bool NaturalLess(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (std::isdigit(static_cast<unsigned char>(a[i])) &&
        std::isdigit(static_cast<unsigned char>(b[j]))) {
      size_t ei = i, ej = j;
      while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
      while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
      std::string_view na = a.substr(i, ei - i), nb = b.substr(j, ej - j);
      while (na.size() > 1 && na.front() == '0') na.remove_prefix(1);
      while (nb.size() > 1 && nb.front() == '0') nb.remove_prefix(1);
      // With leading zeros gone, the longer run is the larger number, and runs of equal length
      // compare digit by digit. No conversion to an integer takes place, so long runs cannot
      // overflow. "a01" and "a1" count as equal: neither sorts before the other.
      if (na.size() != nb.size()) return na.size() < nb.size();
      if (na != nb) return na < nb;
      i = ei;
      j = ej;
    } else {
      if (a[i] != b[j]) return a[i] < b[j];
      ++i;
      ++j;
    }
  }
  // One name has run out, and the one with less left comes first: "wall" against "wall2" leaves 0
  // and 1, so "wall" is less.
  return a.size() - i < b.size() - j;
}

}  // namespace platform
