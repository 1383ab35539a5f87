/*
 * Ties one curl easy handle to one object, which cleans it up on destruction or before move
 * assignment takes over another handle.
 */
#pragma once
// Move-only owner of a libcurl easy handle. Internal to the HTTP client.
#include <curl/curl.h>

#include <utility>

namespace platform {

class CurlEasy {
 public:
  // curl_easy_init returns null on failure, so test the object before passing get() to curl.
  CurlEasy() : handle_(curl_easy_init()) {}
  ~CurlEasy() { Reset(); }
  CurlEasy(CurlEasy&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  CurlEasy& operator=(CurlEasy&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  CurlEasy(const CurlEasy&) = delete;
  CurlEasy& operator=(const CurlEasy&) = delete;

  CURL* get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  void Reset() {
    if (handle_) curl_easy_cleanup(handle_);
    handle_ = nullptr;
  }
  CURL* handle_;
};

}  // namespace platform
