#pragma once
// A timed input script for automated runs (`--script FILE`). One command a line:
//
//   at 2.5 tap 540 960        # pointer down at (540, 960), up two frames later
//   at 3 key escape           # a key press ("escape" is also the back key)
//   at 3.2 text hello there   # typed text, the rest of the line verbatim
//   at 4 tap-object Cube (3)  # tap the named object (or slash path) where it is seen
//   at 9 screenshot shot.png  # the application's screenshot hook
//   at 12 quit
//
// Times are seconds of the engine's unscaled clock since start and may not decrease from one
// command to the next. Positions are window pixels with the origin top-left. '#' starts a comment
// at the start of a line or after a blank; blank lines are ignored.
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// One parsed line of an input script.
struct ScriptCommand {
  enum class Kind { Tap, Key, Text, TapObject, Screenshot, Quit };
  double time = 0;  ///< seconds of unscaled time since start
  Kind kind = Kind::Quit;
  glm::vec2 position{0};  ///< Tap: window pixels, origin top-left
  std::string argument;   ///< Key: lower-case key name; Text: the text; TapObject: name or path;
                          ///< Screenshot: file name
  int line = 0;           ///< 1-based line in the script, for log lines
};

/// A parsed input script. A script with any bad line is refused whole: it has no commands and
/// errors() says what is wrong with each bad line ("line 4: unknown command 'tapp'").
class InputScript {
 public:
  InputScript() = default;

  /// Parses script text. Any thread; no side effects.
  static InputScript Parse(std::string_view text);
  /// Reads and parses a file; an unreadable file is one error.
  static InputScript Load(const std::string& file);

  bool ok() const { return errors_.empty(); }
  /// The commands in time order; empty unless ok().
  const std::vector<ScriptCommand>& commands() const { return commands_; }
  /// One message per bad line, in line order.
  const std::vector<std::string>& errors() const { return errors_; }

 private:
  std::vector<ScriptCommand> commands_;
  std::vector<std::string> errors_;
};

}  // namespace platform
