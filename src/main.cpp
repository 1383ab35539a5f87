// The velloran executable: parses the command line, builds the engine with every module and runs
// the main loop.
#include <iostream>
#include <string>
#include <vector>

#include "platform/app/command_line.h"
#include "platform/app/main_loop.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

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
  platform::EngineConfig config;
  config.headless = cl->headless;
  config.contentRoot = cl->contentDir;
  platform::Engine engine(config);

  platform::MainLoopOptions loop;
  loop.headless = cl->headless;
  loop.frames = cl->frames;
  loop.screenshotFile = cl->screenshotFile;
  loop.screenshotFrame = cl->screenshotFrame;
  return platform::RunMainLoop(engine, loop);
}
