#pragma once
// HTTP GET on a worker thread. A request is done when its completion has been handed to the main
// thread (at the start of a frame), so a routine can `co_await request`.
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class Engine;

class HttpRequest {
 public:
  const std::string& url() const { return url_; }
  /// True once the exchange ended (either way) and the main thread has taken the result.
  bool IsDone() const { return done_; }
  /// A completed exchange with a 2xx status.
  bool success() const { return success_; }
  /// HTTP status, 0 when no answer came.
  int status() const { return status_; }
  const std::string& body() const { return body_; }
  /// Readable reason of a failure; empty on success.
  const std::string& error() const { return error_; }

 private:
  friend class HttpClient;
  friend class Http;
  std::string url_;
  bool done_ = false;
  bool success_ = false;
  int status_ = 0;
  std::string body_;
  std::string error_;
};

/// The game's entry point for HTTP GET requests.
class Http {
 public:
  Http() = delete;

  /// Main thread only. Sends a GET of `url` (http or https only) through the engine's HttpClient
  /// subsystem and returns at once; wait with `co_await request` in a routine or poll IsDone().
  /// Without an HttpClient added to `engine`, or for a URL the client refuses, the request comes
  /// back already done and failed, with the reason in error().
  static std::shared_ptr<HttpRequest> Get(Engine& engine, std::string url);

  /// A request that is already done and failed with `error` (for callers that cannot send).
  static std::shared_ptr<HttpRequest> Failed(std::string url, std::string error);
};

/// Percent-encodes one path component (RFC 3986 unreserved characters stay, UTF-8 bytes are
/// encoded as %XX in upper case). UnEscapeURL reverses it; broken escapes are kept as they stand.
/// Any thread.
std::string EscapeURL(std::string_view text);
std::string UnEscapeURL(std::string_view text);

}  // namespace platform
