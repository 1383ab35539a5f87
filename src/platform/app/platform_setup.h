#pragma once
// Builds a running engine out of every platform module, in the frame order the engine expects.
#include <memory>
#include <string>

#include "platform/app/command_line.h"
#include "platform/app/main_loop.h"
#include "platform/prefs/prefs_store.h"

namespace platform {

class Engine;
class Window;
struct Settings;

/// What SetUpPlatform made that the caller still needs.
struct PlatformHandles {
  Window* window = nullptr;
  std::shared_ptr<const Settings> settings;
  std::string dataDir;
  bool windowed = false;
  /// The window's swap waits for the display.
  bool displaySynced = false;
  /// False when the --script file was refused: a run driven by a script it cannot follow (its
  /// quit line gone with it) must stop rather than run on unattended.
  bool scriptOk = true;
};

/// Loads settings and preferences, registers every platform component type and adds the
/// subsystems: script, input, window, HTTP, services, UI events, taps, physics, audio, drawing.
/// Headless (or when no window can be opened) it uses the null window, renderer and audio.
/// `prefs`, when given, is used instead of the store in the data directory: for throwaway games
/// (the level checker), which must neither keep nor pay for a file of their own.
PlatformHandles SetUpPlatform(Engine& engine, const CommandLine& commandLine,
                              std::unique_ptr<PrefsStore> prefs = nullptr);

/// The main-loop hooks (events, present, screenshots) for what SetUpPlatform made.
MainLoopOptions MakeMainLoopOptions(Engine& engine, const CommandLine& commandLine,
                                    const PlatformHandles& handles);

}  // namespace platform
