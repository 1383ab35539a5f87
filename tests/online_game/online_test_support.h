#pragma once
// A game world with the real HTTP client, pointed at a dev server on a free loopback port. The
// server outlives the engine, so kept-alive connections are closed before it stops.
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "game/game_test_support.h"
#include "online/online_settings.h"
#include "platform/net/http.h"
#include "platform/net/http_client.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/utf8.h"
#include "tools/devserver/running_dev_server.h"

namespace velloran::testing {

inline const std::string kWrite = "Challenge_Write_Code-0123456789abcdefghijklm";
inline const std::string kRead = "0123456789abcdef01234567";
inline const std::string kVersionWrite = "Version_Write_Code";
inline const std::string kVersionRead = "fedcba9876543210fedcba98";
/// The HTTP client gives up on an answer after this long (seconds).
constexpr double kHttpTimeout = 1.5;

/// Log lines from every thread (the server logs from its own).
class SharedLog {
 public:
  SharedLog() {
    platform::Log::SetSink([this](platform::LogLevel level, const std::string& line) {
      std::lock_guard lock(mutex_);
      lines_.emplace_back(level, line);
    });
  }
  ~SharedLog() { platform::Log::SetSink({}); }
  std::vector<std::string> Find(platform::LogLevel level, const std::string& part = "") {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& [l, text] : lines_)
      if (l >= level && text.find(part) != std::string::npos) out.push_back(text);
    return out;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
  }

 private:
  std::mutex mutex_;
  std::vector<std::pair<platform::LogLevel, std::string>> lines_;
};

struct ServerHolder {
  explicit ServerHolder(int periodSeconds = 60)
      : server(dbPath, {{kWrite, kRead}, {kVersionWrite, kVersionRead}}, periodSeconds) {}
  ~ServerHolder() { devserver::RunningDevServer::RemoveDb(dbPath); }
  SharedLog log;  // first in, last out: it sees the server stop
  std::string dbPath = devserver::RunningDevServer::NewDbPath();
  devserver::RunningDevServer server;
};

/// The engine part; bases are destroyed last-first, so the engine goes before the server.
struct OnlineWorld : ServerHolder, GameWorld {
  explicit OnlineWorld(int periodSeconds = 60) : ServerHolder(periodSeconds) {
    platform::HttpClientConfig config;
    config.connectTimeoutSeconds = kHttpTimeout;
    config.totalTimeoutSeconds = kHttpTimeout;
    engine.AddSubsystem<platform::HttpClient>(engine, config);
    OnlineSettings s;
    s.dreamloBaseUrl = server.baseUrl() + "/lb/";
    s.challengePrivateCode = kWrite;
    s.challengePublicCode = kRead;
    s.versionPublicCode = kVersionRead;
    s.playerCountBaseUrl = server.baseUrl();
    s.playerCountTestUrl = server.baseUrl();
    s.playerCountAppId = "1";
    s.downloadBaseUrl = server.baseUrl() + "/download/";
    OnlineSettings::Apply(s);
  }
  ~OnlineWorld() { OnlineSettings::Apply(OnlineSettings{}); }

  /// Runs windowed frames of 1/60 s (never waiting for the network), sleeping a little between
  /// them, until `done`; false on the time running out, which is only once `seconds` have passed
  /// both on the engine's clock and in real time: a loaded machine runs fewer frames in a real
  /// second, and a fast one may wait a real while for an answer, so neither fails a wait that the
  /// other would pass. Notes the longest frame.
  bool RunUntil(const std::function<bool()>& done, double seconds = 5) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    const double clockDeadline = engine.clock().realtimeSinceStartup + seconds;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline &&
          engine.clock().realtimeSinceStartup > clockDeadline)
        return false;
      const auto before = std::chrono::steady_clock::now();
      engine.Frame(1.0 / 60);
      longestFrame = std::max(longestFrame, std::chrono::steady_clock::now() - before);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  /// Sends a GET to the dev server and waits for it; the body, or "(failed)".
  std::string Get(const std::string& pathAndQuery) {
    auto request = platform::Http::Get(engine, server.baseUrl() + pathAndQuery);
    RunUntil([&] { return request->IsDone(); });
    return request->success() ? request->body() : "(failed)";
  }
  void SetFault(devserver::DevServerOptions::Fault fault) { server.SetFault(fault); }

  std::chrono::steady_clock::duration longestFrame{};
};

using Fault = devserver::DevServerOptions::Fault;

}  // namespace velloran::testing
