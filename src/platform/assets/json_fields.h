#pragma once
// Field visitors that read component fields from JSON and write them to JSON.
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/core/fields.h"

namespace platform {

/// Reads fields from a JSON object. Missing keys keep the field's current value; values of the
/// wrong kind are reported. References are handed to `resolveRef` (JSON value, the reference).
class JsonFieldReader final : public FieldVisitor {
 public:
  using RefResolver = std::function<void(const nlohmann::json&, RefBase&, const std::string&)>;
  using ErrorSink = std::function<void(const std::string& jsonPath, const std::string& message)>;

  JsonFieldReader(const nlohmann::json& object, std::string jsonPath, RefResolver resolveRef,
                  ErrorSink error);

  void Field(const char* name, bool& value) override;
  void Field(const char* name, int& value) override;
  void Field(const char* name, float& value) override;
  void Field(const char* name, std::string& value) override;
  void Field(const char* name, glm::vec2& value) override;
  void Field(const char* name, glm::vec3& value) override;
  void Field(const char* name, glm::vec4& value) override;
  void Field(const char* name, glm::quat& value) override;
  void Field(const char* name, RefBase& value) override;
  void List(const char* name, ListAccess& list) override;
  void Struct(const char* name, StructAccess& value) override;
  using FieldVisitor::Field;

  /// Reports keys of the object that no field claimed (besides `ignored` ones).
  void ReportUnknownKeys(const std::set<std::string>& ignored);
  /// Lets infinite and NaN floats through (copies of live values). Content never holds them:
  /// numbers beyond a float's range are refused either way.
  void AllowNonFinite() { finiteOnly_ = false; }

 private:
  const nlohmann::json* Take(const char* name, std::string& path);
  template <int N>
  bool ReadFloats(const nlohmann::json& j, const std::string& path, float* out);
  /// A number that fits a float; false for anything else.
  bool ToFloat(const nlohmann::json& j, float& out) const;

  const nlohmann::json& object_;
  std::string path_;
  RefResolver resolveRef_;
  ErrorSink error_;
  std::set<std::string> seen_;
  /// Set while visiting list elements: the element itself is the value.
  const nlohmann::json* element_ = nullptr;
  bool finiteOnly_ = true;
};

/// Writes fields to a JSON object. References are turned into JSON by `writeRef`.
class JsonFieldWriter final : public FieldVisitor {
 public:
  using RefWriter = std::function<nlohmann::json(const RefBase&)>;
  JsonFieldWriter(nlohmann::json& out, RefWriter writeRef);

  void Field(const char* name, bool& value) override { Put(name, value); }
  void Field(const char* name, int& value) override { Put(name, value); }
  void Field(const char* name, float& value) override { Put(name, value); }
  void Field(const char* name, std::string& value) override { Put(name, value); }
  void Field(const char* name, glm::vec2& v) override { Put(name, {v.x, v.y}); }
  void Field(const char* name, glm::vec3& v) override { Put(name, {v.x, v.y, v.z}); }
  void Field(const char* name, glm::vec4& v) override { Put(name, {v.x, v.y, v.z, v.w}); }
  void Field(const char* name, glm::quat& q) override { Put(name, {q.x, q.y, q.z, q.w}); }
  void Field(const char* name, RefBase& value) override { Put(name, writeRef_(value)); }
  void List(const char* name, ListAccess& list) override;
  void Struct(const char* name, StructAccess& value) override;
  using FieldVisitor::Field;

 private:
  void Put(const char* name, nlohmann::json value);
  nlohmann::json& out_;
  RefWriter writeRef_;
  bool inList_ = false;
};

}  // namespace platform
