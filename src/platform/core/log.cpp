/*
 * Turns each log call into one masked line for the sink, or for stderr when none is set. The sink
 * and the secrets share one mutex, while the debug switch is a separate atomic, so dropped lines
 * return without locking. The sink is called with the mutex held, so it must not call back into
 * Log functions that lock it.
 */
#include "platform/core/log.h"

#include <algorithm>
#include <atomic>
#include <iostream>
#include <mutex>
#include <vector>

namespace platform {
namespace {

struct LogState {
  std::mutex mutex;
  Log::Sink sink;
  std::vector<std::string> secrets;
};

LogState& State() {
  // Built on first use, so logging also works while other static objects are being constructed.
  static LogState state;
  return state;
}

std::atomic<bool> debugEnabled{true};

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}

std::string RedactLocked(const std::vector<std::string>& secrets, std::string text) {
  for (const auto& secret : secrets) {
    // The caller holds the mutex. The search resumes after the three mask characters; otherwise a
    // secret of "*" would match its own mask forever.
    for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3)) {
      text.replace(at, secret.size(), "***");
    }
  }
  return text;
}

}  // namespace

void Log::Write(LogLevel level, std::string message) {
  // Relies on the enum order, with Debug and Info below Warning.
  if (level <= LogLevel::Info && !debugEnabled.load()) return;
  auto& state = State();
  std::lock_guard lock(state.mutex);
  message = RedactLocked(state.secrets, std::move(message));
  if (state.sink) {
    state.sink(level, message);
  } else {
    std::cerr << "[" << LevelName(level) << "] " << message << '\n';
  }
}

void Log::SetDebugEnabled(bool enabled) {
  debugEnabled.store(enabled);
}
bool Log::DebugEnabled() {
  return debugEnabled.load();
}

void Log::SetSink(Sink sink) {
  std::lock_guard lock(State().mutex);
  State().sink = std::move(sink);
}

void Log::AddSecret(std::string secret) {
  // An empty text matches at every position, so masking it would not end.
  if (secret.empty()) return;
  std::lock_guard lock(State().mutex);
  auto& secrets = State().secrets;
  if (std::find(secrets.begin(), secrets.end(), secret) != secrets.end()) return;
  // Longest first: a secret masked inside a longer one would leave the rest of that one visible.
  const auto at = std::find_if(secrets.begin(), secrets.end(),
                               [&](const std::string& s) { return s.size() < secret.size(); });
  // Goes before the first strictly shorter entry: with lengths 8 and 5 stored, a 6 lands between
  // them.
  secrets.insert(at, std::move(secret));
}

void Log::ClearSecrets() {
  std::lock_guard lock(State().mutex);
  State().secrets.clear();
}

std::string Log::Redact(std::string text) {
  std::lock_guard lock(State().mutex);
  return RedactLocked(State().secrets, std::move(text));
}

}  // namespace platform
