#pragma once
#include <optional>
#include <string>
#include <vector>

namespace platform {

/// The executable's flags (see UsageText()).
struct CommandLine {
  bool headless = false;
  /// A window whose frames run on the virtual clock, as headless ones do (1/60 s each, waiting
  /// for background work): scripted windowed runs that repeat on a busy machine.
  bool virtualClock = false;
  int frames = -1;  ///< stop after this many frames; -1 runs until quit
  std::string dataDir;
  std::string settingsFile;
  std::string contentDir;
  std::string language;
  std::string screenshotFile;
  int screenshotFrame = -1;
  std::string scriptFile;
  std::string frameLogFile;
  /// Headless only: everything the mixer plays is written to this WAV file.
  std::string audioOutFile;
  bool help = false;
};

/// Parses argv. On a bad flag, returns nullopt and sets `error` to a one-line reason.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error);
std::string UsageText();

}  // namespace platform
