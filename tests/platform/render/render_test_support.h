#pragma once
// Small helpers shared by the render tests.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace platform::testing {

/// Collects log lines while alive; the default sink comes back afterwards.
class LogCapture {
 public:
  LogCapture() {
    Log::SetSink([this](LogLevel level, const std::string& line) {
      if (level >= LogLevel::Warning) lines.push_back(line);
    });
  }
  ~LogCapture() { Log::SetSink({}); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  /// How many warning or error lines contain `text`.
  int Count(const std::string& text) const {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find(text) != std::string::npos;
    }));
  }

  std::vector<std::string> lines;
};

}  // namespace platform::testing
