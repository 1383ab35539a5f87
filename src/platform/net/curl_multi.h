#pragma once
// Move-only owner of a libcurl multi handle. Internal to the HTTP client. Easy handles must be
// removed from it before it goes.
#include <curl/curl.h>

#include <utility>

namespace platform {

class CurlMulti {
 public:
  CurlMulti() : handle_(curl_multi_init()) {}
  ~CurlMulti() { Reset(); }
  CurlMulti(CurlMulti&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  CurlMulti& operator=(CurlMulti&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  CurlMulti(const CurlMulti&) = delete;
  CurlMulti& operator=(const CurlMulti&) = delete;

  CURLM* get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  void Reset() {
    if (handle_) curl_multi_cleanup(handle_);
    handle_ = nullptr;
  }
  CURLM* handle_;
};

}  // namespace platform
