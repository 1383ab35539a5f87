#include "platform/app/scene_manager.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "platform/assets/assets.h"
#include "platform/assets/prefab.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/threads.h"

namespace platform {

namespace {

// Reading is the bulk of the work; parsing the rest, up to the 0.9 of a loaded scene.
constexpr float kReadShare = 0.6f;
constexpr float kLoadedProgress = 0.9f;
constexpr size_t kChunk = 64 * 1024;

// The roots of a scene document: a JSON array of roots, or an object whose children are the
// roots. Returns why the document is not a scene ("" when it is one).
std::string ExtractRoots(nlohmann::json& doc, nlohmann::json& roots) {
  if (doc.is_array()) {
    roots = std::move(doc);
  } else if (doc.is_object()) {
    auto it = doc.find("children");
    if (it == doc.end()) {
      roots = nlohmann::json::array();
    } else if (!it->is_array()) {
      return "\"children\" must be an array of root objects";
    } else {
      roots = std::move(*it);
    }
    for (auto& [key, value] : doc.items()) {
      if (key != "name" && key != "children" && key != "comment")
        return "key \"" + key + "\" has no meaning on a scene (only name, children, comment)";
    }
  } else {
    return "a scene is a JSON array of root objects or an object with \"children\"";
  }
  for (size_t i = 0; i < roots.size(); ++i) {
    if (!roots[i].is_object()) return "root " + std::to_string(i) + " is not an object";
  }
  return "";
}

}  // namespace

SceneManager::LoadOperation::~LoadOperation() {
  if (worker_.joinable()) worker_.join();
}

SceneManager::SceneManager(Engine& engine) : engine_(engine) {}

SceneManager::~SceneManager() {
  for (auto& op : pending_) Retire(*op);
}

std::shared_ptr<SceneManager::LoadOperation> SceneManager::NewOperation(std::string_view name) {
  auto op = std::make_shared<LoadOperation>();
  op->name_ = std::string(name);
  const bool plainName = !name.empty() && name.find('/') == std::string_view::npos &&
                         name.find('\\') == std::string_view::npos && name != "." && name != "..";
  if (plainName) op->file_ = engine_.assets().FilePath("Scenes/" + op->name_ + ".json");
  if (op->file_.empty()) {
    Log::Error("scene '", name, "' not found (content/Scenes/", name,
               ".json); the current scene stays");
    op->failed_ = true;
    op->done_ = true;
    op->finished_ = true;
  }
  return op;
}

void SceneManager::Read(LoadOperation& op) {
  std::string text;
  std::ifstream in(op.file_, std::ios::binary | std::ios::ate);
  if (!in) {
    op.error_ = "cannot be read";
    op.finished_.store(true, std::memory_order_release);
    return;
  }
  const auto size = static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0));
  in.seekg(0);
  text.reserve(size);
  std::vector<char> chunk(kChunk);
  while (in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    text.append(chunk.data(), static_cast<size_t>(in.gcount()));
    if (size > 0)
      op.progress_ = kReadShare * static_cast<float>(std::min(text.size(), size)) / size;
  }
  op.progress_ = kReadShare;
  Parse(op, text);
}

void SceneManager::Parse(LoadOperation& op, std::string_view text) {
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    op.error_ = "is not valid JSON";
  } else if (std::string why = ExtractRoots(doc, op.json_); !why.empty()) {
    op.error_ = why;
  } else {
    op.progress_ = kLoadedProgress;
  }
  op.finished_.store(true, std::memory_order_release);
}

void SceneManager::Retire(LoadOperation& op) {
  if (op.worker_.joinable()) op.worker_.join();
}

bool SceneManager::Activate(LoadOperation& op) {
  Retire(op);
  if (!op.error_.empty()) {
    Log::Error("scene '", op.name_, "' (", op.file_, ") ", op.error_, "; the current scene stays");
    op.failed_ = true;
    op.done_ = true;
    return false;
  }
  Scene& scene = engine_.scene();
  scene.ClearForSceneSwitch();
  for (size_t i = 0; i < op.json_.size(); ++i) {
    // Each root is built as its own prefab, in order: a root may refer to the roots before it
    // by "/Root/Child" paths.
    const std::string label = "Scenes/" + op.name_ + " root " + std::to_string(i);
    Prefab root(label, std::move(op.json_[i]));
    scene.Instantiate(root);
  }
  op.json_ = nullptr;
  activeSceneName_ = op.name_;
  engine_.NotifyContentReplaced();
  op.progress_ = 1;
  op.shownProgress_ = 1;
  op.done_ = true;
  Log::Info("scene '", op.name_, "' loaded");
  sceneLoaded.Invoke(activeSceneName_);
  return true;
}

bool SceneManager::LoadScene(std::string_view name) {
  auto op = NewOperation(name);
  if (op->done_) return false;
  Read(*op);
  return Activate(*op);
}

bool SceneManager::LoadSceneText(std::string_view name, std::string_view text) {
  LoadOperation op;
  op.name_ = std::string(name);
  op.file_ = "text";
  Parse(op, text);
  return Activate(op);
}

std::shared_ptr<SceneManager::LoadOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  auto op = NewOperation(name);
  if (op->done_) return op;
  LoadOperation* raw = op.get();
#ifdef VELLORAN_NO_THREADS
  Read(*raw);  // activated by the next frame, as a worker's read would be
#else
  op->worker_ = std::thread([raw] { Read(*raw); });
#endif
  pending_.push_back(op);
  return op;
}

void SceneManager::BeginFrame() {
  // Headless time is made up: without this wait the switch would land on whichever frame the
  // worker happened to finish in, and scripted runs would not repeat.
  const bool wait = engine_.onVirtualClock();
  for (auto& op : pending_) {
    if (wait) Retire(*op);
    op->shownProgress_ = op->progress_.load();
  }
  while (!pending_.empty()) {
    LoadOperation& op = *pending_.front();
    if (!op.finished_.load(std::memory_order_acquire)) return;
    // A loaded scene waits for its activation, and the loads asked for after it wait too.
    if (op.error_.empty() && !op.allowSceneActivation) return;
    auto keep = pending_.front();
    pending_.pop_front();
    Activate(op);
  }
}

}  // namespace platform
