// The browser's HttpClient: each GET is a fetch() made by Emscripten's Fetch API. Its callbacks
// run on the main thread between frames; BeginFrame hands the finished requests over in the
// order they finished, as the desktop client does. Cross-origin servers must answer with CORS
// headers (the local server does); the browser follows redirects itself.
#include <emscripten/fetch.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/net/http_client.h"
#include "platform/net/openable_url.h"

namespace platform {
struct HttpClient::Impl {
  explicit Impl(HttpClientConfig c) : config(std::move(c)) {}

  // One fetch in flight; owned by `inFlight` until it ends.
  struct Transfer {
    Impl* impl;
    std::shared_ptr<HttpRequest> request;
  };

  static void Ended(emscripten_fetch_t* fetch) {
    auto* transfer = static_cast<Transfer*>(fetch->userData);
    if (!transfer->impl) {  // the client is gone
      emscripten_fetch_close(fetch);
      delete transfer;
      return;
    }
    Impl& impl = *transfer->impl;
    HttpRequest& r = *transfer->request;
    r.status_ = fetch->status;
    if (fetch->status == 0) {
      r.error_ = "no answer (network error, timeout or a refused cross-origin request)";
    } else if (fetch->numBytes > impl.config.maxBodyBytes) {
      r.error_ = "response body exceeds " + std::to_string(impl.config.maxBodyBytes) + " bytes";
    } else {
      r.body_.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
      r.success_ = fetch->status >= 200 && fetch->status < 300;
      if (!r.success_) r.error_ = "HTTP status " + std::to_string(fetch->status);
    }
    impl.finished.push_back(transfer->request);
    emscripten_fetch_close(fetch);
    std::erase_if(impl.inFlight, [&](const auto& t) { return t.get() == transfer; });
  }

  const HttpClientConfig config;
  std::vector<std::unique_ptr<Transfer>> inFlight;
  std::vector<std::shared_ptr<HttpRequest>> finished;
  std::size_t pending = 0;
};

HttpClient::HttpClient(HttpClientConfig config)
    : impl_(std::make_unique<Impl>(std::move(config))) {}

HttpClient::HttpClient(const Engine& engine, HttpClientConfig config)
    : HttpClient(std::move(config)) {
  engine_ = &engine;
}

HttpClient::~HttpClient() {
  // Fetches still running end without a callback; whoever awaits them sees them fail.
  for (auto& transfer : impl_->inFlight) {
    HttpRequest& r = *transfer->request;
    r.error_ = "request cancelled: HTTP client shut down";
    r.done_ = true;
    transfer->impl = nullptr;
  }
  for (auto& transfer : impl_->inFlight) transfer.release();  // freed by their callbacks
  for (auto& r : impl_->finished) r->done_ = true;
}

std::shared_ptr<HttpRequest> HttpClient::Get(std::string url) {
  if (!HasHttpScheme(url)) {
    Log::Warning("HTTP GET ", url, " refused: only http and https URLs are supported");
    return Http::Failed(std::move(url), "unsupported URL: only http and https are allowed");
  }
  auto request = std::make_shared<HttpRequest>();
  request->url_ = std::move(url);
  Log::Debug("HTTP GET ", request->url_);
  auto transfer = std::make_unique<Impl::Transfer>(Impl::Transfer{impl_.get(), request});
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = static_cast<unsigned long>(
      std::clamp(std::lround(impl_->config.totalTimeoutSeconds * 1000.0), 1L, 86400000L));
  attr.userData = transfer.get();
  attr.onsuccess = &Impl::Ended;
  attr.onerror = &Impl::Ended;
  impl_->inFlight.push_back(std::move(transfer));
  ++impl_->pending;
  emscripten_fetch(&attr, request->url_.c_str());
  return request;
}

void HttpClient::BeginFrame() {
  auto finished = std::move(impl_->finished);
  impl_->finished.clear();
  for (auto& request : finished) {
    HttpRequest& r = *request;
    r.done_ = true;
    --impl_->pending;
    if (r.success_) {
      Log::Debug("HTTP GET ", r.url_, " -> ", r.status_, " (", r.body_.size(), " bytes)");
    } else {
      Log::Debug("HTTP GET ", r.url_, " failed: ", r.error_);
    }
  }
}

std::size_t HttpClient::pendingCount() const {
  return impl_->pending;
}

const HttpClientConfig& HttpClient::config() const {
  return impl_->config;
}

}  // namespace platform
