#pragma once
#include <string>
#include <string_view>

#include "platform/core/subsystem.h"

namespace platform {

/// Text on the clipboard: the system's (through SDL) while SDL's video is initialised, else an
/// in-memory one that lives as long as this object (headless runs and tests). Add it to the
/// engine as a subsystem; reach it with Engine::GetSubsystem<Clipboard>(). Main thread only.
class Clipboard final : public Subsystem {
 public:
  /// Puts UTF-8 `text` on the clipboard. Text after an embedded NUL cannot travel and is
  /// dropped, with a log line.
  void SetText(std::string_view text);
  /// The clipboard's text; empty when it holds none.
  std::string GetText() const;
  bool HasText() const;
  /// True when the system clipboard is in use (SDL video initialised).
  static bool UsesSystemClipboard();

 private:
  std::string memory_;
};

}  // namespace platform
