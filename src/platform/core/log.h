#pragma once
// Process-wide logging with levels. Debug lines can be switched off at run time while warnings
// and errors always go out. Registered secrets are masked in every line before it is written.
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace platform {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
 public:
  using Sink = std::function<void(LogLevel, const std::string&)>;

  template <typename... Args>
  static void Debug(const Args&... args) {
    Write(LogLevel::Debug, Join(args...));
  }
  template <typename... Args>
  static void Info(const Args&... args) {
    Write(LogLevel::Info, Join(args...));
  }
  template <typename... Args>
  static void Warning(const Args&... args) {
    Write(LogLevel::Warning, Join(args...));
  }
  template <typename... Args>
  static void Error(const Args&... args) {
    Write(LogLevel::Error, Join(args...));
  }

  static void Write(LogLevel level, std::string message);

  /// Debug and info lines are dropped while this is off; warnings and errors stay.
  static void SetDebugEnabled(bool enabled);
  static bool DebugEnabled();

  /// Replaces the sink (stderr by default); pass an empty function to restore it.
  static void SetSink(Sink sink);

  /// Every later line has each occurrence of `secret` replaced by "***", the longest secrets
  /// first. Empty texts and repeats are ignored.
  static void AddSecret(std::string secret);
  static void ClearSecrets();
  static std::string Redact(std::string text);

 private:
  template <typename... Args>
  static std::string Join(const Args&... args) {
    std::ostringstream out;
    (out << ... << args);
    return out.str();
  }
};

}  // namespace platform
