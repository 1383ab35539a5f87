#include "platform/net/http_client.h"
#include "platform/net/openable_url.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/net/curl_easy.h"
#include "platform/net/curl_multi.h"

namespace platform {
namespace {

constexpr char kCancelled[] = "request cancelled: HTTP client shut down";

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

long ToMilliseconds(double seconds) {
  // curl reads 0 as "no limit"; a configured limit is never that.
  if (!(seconds > 0)) return 1;
  return std::max(1L, static_cast<long>(std::lround(std::min(seconds, 86400.0) * 1000.0)));
}

std::string BodyTooLarge(std::size_t cap) {
  return "response body exceeds " + std::to_string(cap) + " bytes";
}

std::string TrimEnd(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  return text;
}

}  // namespace

struct HttpClient::Impl {
  struct Outcome {
    std::shared_ptr<HttpRequest> request;
    bool success = false;
    int status = 0;
    std::string body;
    std::string error;
  };

  /// One transfer in flight; worker thread only.
  struct Transfer {
    std::shared_ptr<HttpRequest> request;
    CurlEasy easy;
    std::string body;
    std::size_t cap = 0;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
  };

  explicit Impl(HttpClientConfig c) : config(std::move(c)) {}

  static Outcome Failure(std::shared_ptr<HttpRequest> request, std::string error) {
    Outcome out;
    out.request = std::move(request);
    out.error = std::move(error);
    return out;
  }

  static size_t OnWrite(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (bytes > t.cap - std::min(t.cap, t.body.size())) {
      // Fail rather than hand back a truncated body as if it were whole.
      t.tooLarge = true;
      return 0;
    }
    t.body.append(data, bytes);
    return bytes;
  }

  void Run() {
    for (;;) {
      std::vector<std::shared_ptr<HttpRequest>> starting;
      {
        std::lock_guard lock(mutex);
        if (stopping) break;
        starting.swap(queued);
      }
      for (auto& request : starting) Start(std::move(request));

      int running = 0;
      curl_multi_perform(multi.get(), &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi.get(), &left)) {
        if (msg->msg == CURLMSG_DONE) Finish(msg->easy_handle, msg->data.result);
      }
      // Returns early on socket activity, on curl's own timers (timeouts) and on a wakeup
      // from Get() or the destructor.
      curl_multi_poll(multi.get(), nullptr, 0, 1000, nullptr);
    }

    // Shutting down: drop every transfer; removing a handle aborts it without waiting.
    for (auto& t : transfers) {
      curl_multi_remove_handle(multi.get(), t->easy.get());
      Publish(Failure(std::move(t->request), kCancelled));
    }
    transfers.clear();
    std::vector<std::shared_ptr<HttpRequest>> never;
    {
      std::lock_guard lock(mutex);
      never.swap(queued);
    }
    for (auto& request : never) Publish(Failure(std::move(request), kCancelled));
  }

  void Start(std::shared_ptr<HttpRequest> request) {
    auto t = std::make_unique<Transfer>();
    t->request = std::move(request);
    t->cap = config.maxBodyBytes;
    CURL* h = t->easy.get();
    if (!h) {
      Publish(Failure(std::move(t->request), "curl_easy_init failed"));
      return;
    }
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(h, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Impl::OnWrite);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);  // no SIGALRM tricks on a worker thread
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, ToMilliseconds(config.connectTimeoutSeconds));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, ToMilliseconds(config.totalTimeoutSeconds));
    // Rejects a declared Content-Length above the cap before any byte is read; OnWrite catches
    // bodies without one.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(config.maxBodyBytes));
    curl_easy_setopt(h, CURLOPT_USERAGENT, config.userAgent.c_str());
#if LIBCURL_VERSION_NUM >= 0x075700
    // Removing a handle mid-lookup would otherwise wait for the resolver thread's getaddrinfo,
    // which can take as long as the system's DNS timeout and so stall shutdown.
    curl_easy_setopt(h, CURLOPT_QUICK_EXIT, 1L);
#endif
    CURLcode rc = curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_URL, t->request->url().c_str());
    if (rc != CURLE_OK) {
      Publish(Failure(std::move(t->request), curl_easy_strerror(rc)));
      return;
    }
    const CURLMcode mc = curl_multi_add_handle(multi.get(), h);
    if (mc != CURLM_OK) {
      Publish(Failure(std::move(t->request), curl_multi_strerror(mc)));
      return;
    }
    transfers.push_back(std::move(t));
  }

  void Finish(CURL* h, CURLcode code) {
    auto it = std::find_if(transfers.begin(), transfers.end(),
                           [h](const auto& t) { return t->easy.get() == h; });
    if (it == transfers.end()) return;
    Transfer& t = **it;
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);

    Outcome out;
    out.request = std::move(t.request);
    out.status = static_cast<int>(status);
    if (code == CURLE_OK) {
      out.success = status >= 200 && status < 300;
      if (!out.success) out.error = "HTTP " + std::to_string(status);
      out.body = std::move(t.body);
    } else if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      out.error = BodyTooLarge(t.cap);
    } else {
      out.error = TrimEnd(t.errorBuffer[0] ? std::string(t.errorBuffer) : curl_easy_strerror(code));
    }
    curl_multi_remove_handle(multi.get(), h);
    transfers.erase(it);
    Publish(std::move(out));
  }

  void Publish(Outcome out) {
    {
      std::lock_guard lock(mutex);
      finished.push_back(std::move(out));
    }
    published.notify_all();
  }

  /// Main thread: blocks until every request sent has an outcome, or until the longest a request
  /// may take (curl ends each one at its total timeout; the margin covers its timer's lag).
  void WaitForInFlight() {
    if (pending == 0) return;
    const double timeout = ToMilliseconds(config.totalTimeoutSeconds) / 1000.0;
    const auto limit = std::chrono::duration<double>(timeout + 2.0);
    std::unique_lock lock(mutex);
    const bool all = published.wait_for(lock, limit, [this] { return finished.size() >= pending; });
    if (!all) {
      Log::Warning("HTTP: ", pending - finished.size(),
                   " request(s) still unanswered past their timeout; the frame goes on");
    }
  }

  /// Main thread (or the destroying thread, once the worker is gone).
  void Deliver() {
    std::vector<Outcome> batch;
    {
      std::lock_guard lock(mutex);
      batch.swap(finished);
    }
    for (auto& out : batch) {
      HttpRequest& r = *out.request;
      r.success_ = out.success;
      r.status_ = out.status;
      r.body_ = std::move(out.body);
      r.error_ = std::move(out.error);
      r.done_ = true;
      if (pending > 0) --pending;
      if (r.success_) {
        Log::Debug("HTTP GET ", r.url_, " -> ", r.status_, " (", r.body_.size(), " bytes)");
      } else {
        Log::Debug("HTTP GET ", r.url_, " failed: ", r.error_);
      }
    }
  }

  const HttpClientConfig config;
  CurlMulti multi;
  std::thread worker;
  std::size_t pending = 0;  ///< main thread

  std::mutex mutex;
  std::condition_variable published;                 ///< an outcome joined `finished`
  std::vector<std::shared_ptr<HttpRequest>> queued;  ///< guarded by mutex
  std::vector<Outcome> finished;                     ///< guarded by mutex
  bool stopping = false;                             ///< guarded by mutex

  std::vector<std::unique_ptr<Transfer>> transfers;  ///< worker thread only
};

HttpClient::HttpClient(HttpClientConfig config) {
  InitCurlOnce();
  impl_ = std::make_unique<Impl>(std::move(config));
  if (impl_->multi) {
    impl_->worker = std::thread([impl = impl_.get()] { impl->Run(); });
  } else {
    Log::Error("HttpClient: curl_multi_init failed; every request will fail");
  }
}

HttpClient::HttpClient(const Engine& engine, HttpClientConfig config)
    : HttpClient(std::move(config)) {
  engine_ = &engine;
}

HttpClient::~HttpClient() {
  if (impl_->worker.joinable()) {
    {
      std::lock_guard lock(impl_->mutex);
      impl_->stopping = true;
    }
    curl_multi_wakeup(impl_->multi.get());
    impl_->worker.join();
  }
  // Whoever still awaits a request sees it end instead of waiting forever.
  impl_->Deliver();
}

std::shared_ptr<HttpRequest> HttpClient::Get(std::string url) {
  if (!HasHttpScheme(url)) {
    Log::Warning("HTTP GET ", url, " refused: only http and https URLs are supported");
    return Http::Failed(std::move(url), "unsupported URL: only http and https are allowed");
  }
  if (!impl_->worker.joinable()) {
    return Http::Failed(std::move(url), "HTTP client unavailable (curl_multi_init failed)");
  }
  auto request = std::make_shared<HttpRequest>();
  request->url_ = std::move(url);
  Log::Debug("HTTP GET ", request->url_);
  {
    std::lock_guard lock(impl_->mutex);
    impl_->queued.push_back(request);
  }
  ++impl_->pending;
  curl_multi_wakeup(impl_->multi.get());
  return request;
}

void HttpClient::BeginFrame() {
  // Headless time is made up: without this wait an answer would land on whichever frame the
  // network happened to finish in, and scripted runs would not repeat.
  if (engine_ && engine_->onVirtualClock()) impl_->WaitForInFlight();
  impl_->Deliver();
}

std::size_t HttpClient::pendingCount() const {
  return impl_->pending;
}

const HttpClientConfig& HttpClient::config() const {
  return impl_->config;
}

}  // namespace platform
