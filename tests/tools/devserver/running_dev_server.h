#pragma once
// A dev server on an ephemeral loopback port, with its own SQLite file and a clock the test sets.
// Dates come out in UTC so tests can spell them.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "devserver/board_store.h"
#include "devserver/dev_server.h"

namespace velloran::devserver {

/// 12/23/2026 9:42:23 PM, UTC.
constexpr int64_t kTestStartTime = 1798062143;

class RunningDevServer {
 public:
  RunningDevServer(std::string dbPath, std::vector<DevServerOptions::Board> boards,
                   int periodSeconds = 60)
      : dbPath_(std::move(dbPath)), now_(kTestStartTime) {
    setenv("TZ", "UTC", 1);
    tzset();
    auto store = BoardStore::Open(dbPath_);
    if (!store) {
      ADD_FAILURE() << "cannot open " << dbPath_;
      return;
    }
    server_ =
        std::make_unique<DevServer>(std::move(store), std::move(boards), periodSeconds, [this] {
          return std::chrono::system_clock::time_point(std::chrono::seconds(now_.load()));
        });
    port_ = server_->Bind("127.0.0.1", 0);
    if (port_ <= 0) {
      ADD_FAILURE() << "cannot bind a loopback port";
      return;
    }
    thread_ = std::thread([this] { server_->Listen(); });
  }

  ~RunningDevServer() {
    if (server_) server_->Stop();
    if (thread_.joinable()) thread_.join();
  }
  RunningDevServer(const RunningDevServer&) = delete;
  RunningDevServer& operator=(const RunningDevServer&) = delete;

  /// A fresh file name under the test temp directory; RemoveDb() deletes it.
  static std::string NewDbPath() {
    static std::atomic<int> counter{0};
    return ::testing::TempDir() + "devserver-" + std::to_string(getpid()) + "-" +
           std::to_string(counter++) + ".sqlite3";
  }
  static void RemoveDb(const std::string& path) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
      std::remove((path + suffix).c_str());
    }
  }

  int port() const { return port_; }
  const std::string& dbPath() const { return dbPath_; }
  std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
  void Advance(int64_t seconds) { now_ += seconds; }
  /// The fault every later answer suffers (any thread).
  void SetFault(DevServerOptions::Fault fault) {
    if (server_) server_->SetFault(fault);
  }
  int64_t now() const { return now_; }

 private:
  std::string dbPath_;
  std::atomic<int64_t> now_;
  std::unique_ptr<DevServer> server_;
  int port_ = -1;
  std::thread thread_;
};

}  // namespace velloran::devserver
