// Feeds arbitrary text to the content builder as a prefab, with every component type of the game
// registered and the game's own assets reachable for nested prefabs. Whatever the text, building
// must not throw or crash, every problem must be reported, and the built tree must survive being
// copied and destroyed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/register_game_components.h"
#include "platform/assets/prefab.h"
#include "platform/audio/audio_components.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/physics_components.h"
#include "platform/render/render_components.h"
#include "platform/services/localization.h"
#include "platform/ui/register_ui_components.h"

namespace {

platform::Engine& TheEngine() {
  static platform::Engine* engine = [] {
    auto* e = new platform::Engine();
    platform::RegisterUiComponents(e->registry());
    platform::RegisterPhysicsComponents(e->registry());
    platform::RegisterRenderComponents(e->registry());
    platform::RegisterAudioComponents(e->registry());
    platform::RegisterServiceComponents(e->registry());
    velloran::RegisterGameComponents(e->registry());
    return e;
  }();
  return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  // Broken content is the common case here; its error lines would drown the fuzzer's output.
  platform::Log::SetSink([](platform::LogLevel, const std::string&) {});
  TheEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto json = nlohmann::json::parse(data, data + size, nullptr, false);
  if (json.is_discarded()) return 0;
  platform::Engine& engine = TheEngine();
  const platform::Prefab prefab("Fuzz/Input", std::move(json));
  std::vector<std::string> errors;
  auto tree = platform::BuildPrefab(engine, prefab, &errors);
  // Only an object can be a tree; anything refused says why.
  if (!tree && errors.empty()) __builtin_trap();
  if (tree) {
    auto copy = platform::CloneTree(engine, *tree);
    if (!copy || copy->name != tree->name || copy->childCount() != tree->childCount())
      __builtin_trap();
  }
  return 0;
}
