#pragma once
// Log capture for the input tests.
#include <string>
#include <utility>
#include <vector>

#include "platform/core/log.h"

namespace platform::test {

/// Records every log line while it lives.
class InputLogRecorder {
 public:
  InputLogRecorder() {
    Log::SetSink(
        [this](LogLevel level, const std::string& line) { lines_.emplace_back(level, line); });
  }
  ~InputLogRecorder() { Log::SetSink({}); }
  InputLogRecorder(const InputLogRecorder&) = delete;
  InputLogRecorder& operator=(const InputLogRecorder&) = delete;

  /// Lines of `level` that contain `part`.
  std::vector<std::string> Lines(LogLevel level, const std::string& part = "") const {
    std::vector<std::string> found;
    for (const auto& [l, text] : lines_) {
      if (l == level && text.find(part) != std::string::npos) found.push_back(text);
    }
    return found;
  }

 private:
  std::vector<std::pair<LogLevel, std::string>> lines_;
};

}  // namespace platform::test
