#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace platform {

/// The preference store: typed keys (32-bit int, float, string). A key read with another type
/// than it was written with, or holding a damaged value, reads as absent (the default), with a
/// warning naming the key. HasKey only says that a row exists: read through a typed getter with
/// the default to honour that rule.
class PrefsStore {
 public:
  virtual ~PrefsStore() = default;

  virtual void SetInt(std::string_view key, int value) = 0;
  virtual void SetFloat(std::string_view key, float value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual int GetInt(std::string_view key, int defaultValue = 0) = 0;
  virtual float GetFloat(std::string_view key, float defaultValue = 0) = 0;
  virtual std::string GetString(std::string_view key, std::string_view defaultValue = "") = 0;
  virtual bool HasKey(std::string_view key) = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;
};

/// Keeps everything in memory; for unit tests and as the fallback when the file cannot be used.
std::unique_ptr<PrefsStore> MakeMemoryPrefs();

}  // namespace platform
