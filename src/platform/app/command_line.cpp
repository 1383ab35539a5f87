/*
 * Turns the argument strings into a CommandLine in one left-to-right pass, each flag either
 * setting a switch or taking the argument after it as its value. The first bad flag ends the parse
 * with nullopt and a reason in `error`. Rules that tie two flags together are checked after the
 * pass, so the flags may come in any order. A repeated flag overwrites its earlier value.
 */
#include "platform/app/command_line.h"

#include <charconv>

namespace platform {

namespace {
// The whole text must be the number: "12x" stops at the x, so `end` falls short and it fails,
// though `out` already holds 12. Empty text and overflow fail through `ec`.
bool ParseInt(const std::string& text, int& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}
}  // namespace

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
  CommandLine cl;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      // Only a leading "--" marks the next argument as a flag, so "--frames --headless" reports a
      // missing value, while "-5" is taken as one.
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
        error = a + " needs a value";
        return false;
      }
      // Moves the loop's own index, so the value is not read as a flag next; `a` still names the
      // flag for error messages.
      out = args[++i];
      return true;
    };
    auto number = [&](int& out) {
      std::string text;
      if (!value(text)) return false;
      // Negatives are refused because -1 in these fields means the flag was not given.
      if (!ParseInt(text, out) || out < 0) {
        error = a + " needs a whole number, not '" + text + "'";
        return false;
      }
      return true;
    };
    bool ok = true;
    if (a == "--help" || a == "-h") {
      cl.help = true;
    } else if (a == "--headless") {
      cl.headless = true;
    } else if (a == "--virtual-clock") {
      cl.virtualClock = true;
    } else if (a == "--frames") {
      ok = number(cl.frames);
    } else if (a == "--at-frame") {
      ok = number(cl.screenshotFrame);
    } else if (a == "--data-dir") {
      ok = value(cl.dataDir);
    } else if (a == "--settings") {
      ok = value(cl.settingsFile);
    } else if (a == "--content") {
      ok = value(cl.contentDir);
    } else if (a == "--lang") {
      ok = value(cl.language);
    } else if (a == "--screenshot") {
      ok = value(cl.screenshotFile);
    } else if (a == "--script") {
      ok = value(cl.scriptFile);
    } else if (a == "--frame-log") {
      ok = value(cl.frameLogFile);
    } else if (a == "--audio-out") {
      ok = value(cl.audioOutFile);
    } else {
      error = "unknown option '" + a + "' (see --help)";
      ok = false;
    }
    if (!ok) return std::nullopt;
  }
  // An unset frame is still -1 here.
  if (!cl.screenshotFile.empty() && cl.screenshotFrame < 0) {
    error = "--screenshot needs --at-frame N";
    return std::nullopt;
  }
  if (!cl.audioOutFile.empty() && !cl.headless) {
    error = "--audio-out needs --headless (a window plays to the sound card)";
    return std::nullopt;
  }
  return cl;
}

std::string UsageText() {
  return R"(Usage: velloran [options]

  --headless            run without a window or sound (virtual clock, 1/60 s per frame)
  --virtual-clock       a window on the headless clock: scripted runs repeat, however busy
  --frames N            quit after N frames
  --data-dir DIR        where progress is kept (default: $XDG_DATA_HOME/velloran)
  --settings FILE       deployment settings (default: settings.json in the data directory)
  --content DIR         content folder (default: the built-in one, or $VELLORAN_CONTENT)
  --lang CODE           interface language, e.g. zh or en
  --screenshot FILE     write a PNG of the window ...
  --at-frame N          ... at frame N (the game quits after it when --frames ends there)
  --script FILE         timed taps and keys for automated runs ("at 2.5 tap 540 960")
  --frame-log FILE      per frame: wall and CPU time, where the wait went, the sleep that kept
                        the frame rate and the whole process's CPU (ms, tab-separated)
  --audio-out FILE      headless: write the mixed sound to FILE (48 kHz stereo float WAV)
  --help                this text
)";
}

}  // namespace platform
