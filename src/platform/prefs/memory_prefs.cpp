/*
 * Keeps preferences in a sorted map from key to a variant of int, float or string. Setters
 * overwrite the entry together with its type, and the typed getters share Get, which returns the
 * fallback for a missing key or another type. Nothing outlives the object.
 */
#include <map>
#include <variant>

#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"

namespace platform {
namespace {

class MemoryPrefs final : public PrefsStore {
 public:
  void SetInt(std::string_view key, int value) override { values_[std::string(key)] = value; }
  void SetFloat(std::string_view key, float value) override { values_[std::string(key)] = value; }
  void SetString(std::string_view key, std::string_view value) override {
    // The view is copied, so the caller's text may go away afterwards.
    values_[std::string(key)] = std::string(value);
  }
  int GetInt(std::string_view key, int defaultValue) override {
    return Get<int>(key, defaultValue);
  }
  float GetFloat(std::string_view key, float defaultValue) override {
    return Get<float>(key, defaultValue);
  }
  std::string GetString(std::string_view key, std::string_view defaultValue) override {
    return Get<std::string>(key, std::string(defaultValue));
  }
  bool HasKey(std::string_view key) override { return values_.count(std::string(key)) > 0; }
  void DeleteKey(std::string_view key) override { values_.erase(std::string(key)); }
  void DeleteAll() override { values_.clear(); }

 private:
  template <typename T>
  T Get(std::string_view key, T fallback) {
    auto it = values_.find(std::string(key));
    if (it == values_.end()) return fallback;
    // Types are not converted: a key written as int 3 and read with GetFloat gives the fallback
    // and a warning, and the stored 3 stays.
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    Log::Warning("preference '", key, "' read with another type than it was written with");
    return fallback;
  }
  std::map<std::string, std::variant<int, float, std::string>, std::less<>> values_;
};

}  // namespace

std::unique_ptr<PrefsStore> MakeMemoryPrefs() { return std::make_unique<MemoryPrefs>(); }

}  // namespace platform
