#pragma once
// The engine's HTTP GET client: libcurl transfers on one worker thread, results handed to the
// main thread in BeginFrame (frame step 1). No curl header leaks out of here.
#include <cstddef>
#include <memory>
#include <string>

#include "platform/core/subsystem.h"
#include "platform/net/http.h"

namespace platform {

class Engine;

struct HttpClientConfig {
  /// Longest wait for the TCP (and TLS) connection, seconds.
  double connectTimeoutSeconds = 10;
  /// Longest whole exchange, connection included, seconds.
  double totalTimeoutSeconds = 30;
  /// A larger response body fails the request ("response body exceeds N bytes"), bytes.
  std::size_t maxBodyBytes = 4 * 1024 * 1024;
  std::string userAgent = "Velloran";
};

/// Added to the Engine by the application: `engine.AddSubsystem<HttpClient>(engine, config)`.
/// Game code reaches it through Http::Get. Redirects are not followed (a 3xx is a failure with its
/// status); only http and https URLs are accepted. Destroying the client cancels what is in
/// flight: those requests become done and failed ("request cancelled: HTTP client shut down").
class HttpClient : public Subsystem {
 public:
  /// A client of its own (tools, tests): answers arrive whenever BeginFrame finds them.
  explicit HttpClient(HttpClientConfig config = {});
  /// The engine's client. On the virtual clock a frame first waits for every request in flight
  /// to end (at most its total timeout), so headless runs see each answer on the same frame every
  /// time; windowed frames never wait.
  explicit HttpClient(const Engine& engine, HttpClientConfig config = {});
  ~HttpClient() override;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  /// Main thread only. Queues a GET of `url` and returns at once. A URL that is not http or https
  /// gives a request that is already done and failed.
  std::shared_ptr<HttpRequest> Get(std::string url);

  /// Frame step 1: finished requests become done on the main thread, in the order they finished.
  void BeginFrame() override;

  /// Requests sent and not yet handed back as done (main thread).
  std::size_t pendingCount() const;
  const HttpClientConfig& config() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  const Engine* engine_ = nullptr;
};

}  // namespace platform
