// The velloran executable: parses the command line, builds the engine with every module, opens
// the first scene and runs the main loop.
#include <iostream>
#include <string>
#include <vector>

#include "game/register_game_components.h"
#include "online/online_settings.h"
#include "platform/app/command_line.h"
#include "platform/app/main_loop.h"
#include "platform/app/platform_setup.h"
#include "platform/app/scene_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/settings.h"

// Exit codes: 0 after the help text, 2 for a bad command line or input script, 1 when the first
// scene fails to load, otherwise whatever the main loop returns.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto cl = platform::ParseCommandLine(args, error);
  if (!cl) {
    std::cerr << "velloran: " << error << "\n";
    return 2;
  }
  if (cl->help) {
    std::cout << platform::UsageText();
    return 0;
  }
  // The engine takes its configuration in the constructor, so the command line has to be parsed
  // and copied here first.
  platform::EngineConfig config;
  config.headless = cl->headless;
  config.contentRoot = cl->contentDir;
  platform::Engine engine(config);
  const auto handles = platform::SetUpPlatform(engine, *cl);
  if (!handles.scriptOk) {
    platform::Log::Error("stopping: the input script could not be followed; see the lines above");
    return 2;
  }
  velloran::RegisterGameComponents(engine.registry());
  // Must come before the scene is loaded: AppUpdateChecker::Awake, for one, copies its download
  // URL and board code from the current online settings and does not read them again.
  velloran::OnlineSettings::Apply(*handles.settings);

  auto* scenes = engine.GetSubsystem<platform::SceneManager>();
  if (!scenes->LoadScene("LogoScene")) {
    platform::Log::Error("the first scene could not be loaded; see the lines above");
    return 1;
  }
  return platform::RunMainLoop(engine, platform::MakeMainLoopOptions(engine, *cl, handles));
}
