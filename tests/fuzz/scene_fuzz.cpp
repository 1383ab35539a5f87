// Feeds arbitrary text to the scene loader as a scene, with every platform module and every
// component type of the game, on the headless engine the game runs on. A scene that loads is run
// for a few frames (its components wake, start and update) and then replaced by an empty one,
// which destroys it. Whatever the text, none of this may crash.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "game/register_game_components.h"
#include "platform/app/command_line.h"
#include "platform/app/platform_setup.h"
#include "platform/app/scene_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"

namespace {

constexpr int kFramesPerScene = 3;

platform::Engine& TheEngine() {
  static platform::Engine* engine = [] {
    platform::CommandLine commandLine;
    commandLine.headless = true;
    commandLine.dataDir = (std::filesystem::temp_directory_path() / "velloran-scene-fuzz").string();
    std::filesystem::create_directories(commandLine.dataDir);
    auto* e = new platform::Engine(platform::EngineConfig{.headless = true, .randomSeed = 1});
    platform::SetUpPlatform(*e, commandLine, platform::MakeMemoryPrefs());
    velloran::RegisterGameComponents(e->registry());
    return e;
  }();
  return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  // Broken scenes are the common case here; their error lines would drown the fuzzer's output.
  platform::Log::SetSink([](platform::LogLevel, const std::string&) {});
  TheEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::Engine& engine = TheEngine();
  auto* scenes = engine.GetSubsystem<platform::SceneManager>();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (scenes->LoadSceneText("Fuzz", text)) {
    for (int i = 0; i < kFramesPerScene; ++i) engine.Frame();
  }
  if (!scenes->LoadSceneText("Empty", "[]")) __builtin_trap();
  engine.Frame();
  return 0;
}
