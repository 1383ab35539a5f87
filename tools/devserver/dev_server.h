#pragma once
// The dev server: answers the leaderboard protocol (/lb/...) and the player-count protocol
// (/PlayerCount/...) over HTTP, keeping its data in a BoardStore.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "devserver/board_store.h"
#include "devserver/dev_server_options.h"

namespace httplib {
class Server;
}

namespace velloran::devserver {

class DevServer {
 public:
  /// Wall clock for entry dates and player reports; tests pass their own.
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  DevServer(
      std::unique_ptr<BoardStore> store, std::vector<DevServerOptions::Board> boards,
      int periodSeconds, Clock clock = [] { return std::chrono::system_clock::now(); });
  ~DevServer();
  DevServer(const DevServer&) = delete;
  DevServer& operator=(const DevServer&) = delete;

  /// Binds to `host`:`port`; port 0 takes any free one. Returns the port, or -1 (logged) when
  /// the address cannot be bound.
  int Bind(const std::string& host, int port);
  /// Serves on the bound address until Stop(); blocks the calling thread.
  bool Listen();
  /// Ends Listen() from any thread; also when Listen() is only about to start.
  void Stop();
  /// The fault every later answer suffers; any thread.
  void SetFault(DevServerOptions::Fault fault);

 private:
  struct Answer {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain; charset=utf-8";
  };

  /// `target` is the request target as sent, still percent-encoded, so names keep their form.
  Answer Handle(std::string_view target);
  Answer HandleBoard(const std::vector<std::string_view>& segments);
  Answer HandlePlayerCount(const std::vector<std::string_view>& segments);
  /// The request target for the log: a board code shows as which board's write or read code
  /// it is, or as unknown.
  std::string MaskCodes(std::string_view target) const;
  const std::string* BoardOfPrivateCode(std::string_view code) const;
  const std::string* BoardOfPublicCode(std::string_view code) const;
  int64_t Now() const;

  std::unique_ptr<BoardStore> store_;
  std::vector<DevServerOptions::Board> boards_;
  int periodSeconds_;
  Clock clock_;
  std::unique_ptr<httplib::Server> http_;
  std::atomic<bool> listenStarted_{false};
  std::atomic<bool> listenEnded_{false};
  std::atomic<bool> stopRequested_{false};
  std::mutex faultMutex_;
  DevServerOptions::Fault fault_;
};

}  // namespace velloran::devserver
