#pragma once
// Helpers shared by the preference store tests: a temporary directory, a log recorder and file
// contents.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/log.h"

namespace platform::test {

/// A fresh directory under the system's temporary directory, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velloran-prefs-XXXXXX");
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed for " << pattern;
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

/// Records every log line while it lives.
class LogRecorder {
 public:
  LogRecorder() {
    Log::SetSink(
        [this](LogLevel level, const std::string& line) { lines_.emplace_back(level, line); });
  }
  ~LogRecorder() { Log::SetSink({}); }
  LogRecorder(const LogRecorder&) = delete;
  LogRecorder& operator=(const LogRecorder&) = delete;

  int Count(LogLevel level) const {
    int n = 0;
    for (const auto& [l, text] : lines_) n += l == level;
    return n;
  }
  /// The lines of `level` that contain `part`.
  std::vector<std::string> Lines(LogLevel level, const std::string& part = "") const {
    std::vector<std::string> found;
    for (const auto& [l, text] : lines_) {
      if (l == level && text.find(part) != std::string::npos) found.push_back(text);
    }
    return found;
  }
  void Clear() { lines_.clear(); }

 private:
  std::vector<std::pair<LogLevel, std::string>> lines_;
};

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace platform::test
