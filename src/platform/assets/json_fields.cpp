/*
 * Moves component fields between memory and JSON: an object hands its fields to a visitor one by
 * one, by name, and the reader or writer treats each by its kind. The reader gets values through
 * Take(), which also notes the name, so ReportUnknownKeys() has to run after the fields have been
 * visited. A value of the wrong kind goes to the error sink instead of the field, and reading goes
 * on. Lists and structs recurse through child visitors that carry copies of the callbacks.
 */
#include "platform/assets/json_fields.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

using nlohmann::json;

// Keeps a reference to `object`, which must outlive the reader. Both callbacks are called
// unchecked, so neither may be empty.
JsonFieldReader::JsonFieldReader(const json& object, std::string jsonPath, RefResolver resolveRef,
                                 ErrorSink error)
    : object_(object),
      path_(std::move(jsonPath)),
      resolveRef_(std::move(resolveRef)),
      error_(std::move(error)) {}

// Finds the value for `name` and fills `path` for error messages; null tells the caller to leave
// its field alone. In a list element the name is ignored.
const json* JsonFieldReader::Take(const char* name, std::string& path) {
  if (element_) {
    path = path_;
    return element_;
  }
  path = path_ + "." + name;
  seen_.insert(name);
  if (!object_.is_object()) return nullptr;
  auto it = object_.find(name);
  return it == object_.end() ? nullptr : &*it;
}

void JsonFieldReader::Field(const char* name, bool& value) {
  std::string path;
  if (const json* j = Take(name, path)) {
    if (j->is_boolean()) {
      value = j->get<bool>();
    } else {
      error_(path, "expected true or false");
    }
  }
}

void JsonFieldReader::Field(const char* name, int& value) {
  std::string path;
  if (const json* j = Take(name, path)) {
    if (j->is_number_integer() && j->get<int64_t>() >= std::numeric_limits<int>::min() &&
        j->get<int64_t>() <= std::numeric_limits<int>::max()) {
      value = j->get<int>();
    } else {
      error_(path, "expected a 32-bit integer");
    }
  }
}

// Writes `out` only on success, so a refused number leaves the caller's field unchanged.
bool JsonFieldReader::ToFloat(const json& j, float& out) const {
  if (!j.is_number()) return false;
  const double v = j.get<double>();
  // 1e300 would become an infinite position; a copied live value may be infinite on purpose.
  if (std::isfinite(v) ? std::abs(v) > std::numeric_limits<float>::max() : finiteOnly_)
    return false;
  out = static_cast<float>(v);
  return true;
}

void JsonFieldReader::Field(const char* name, float& value) {
  std::string path;
  if (const json* j = Take(name, path)) {
    if (!ToFloat(*j, value)) error_(path, "expected a number (finite, within a float's range)");
  }
}

void JsonFieldReader::Field(const char* name, std::string& value) {
  std::string path;
  if (const json* j = Take(name, path)) {
    if (j->is_string()) {
      value = j->get<std::string>();
    } else {
      error_(path, "expected a string");
    }
  }
}

template <int N>
bool JsonFieldReader::ReadFloats(const json& j, const std::string& path, float* out) {
  if (!j.is_array() || j.size() != N) {
    error_(path, "expected an array of " + std::to_string(N) + " numbers");
    return false;
  }
  // Collected here first, so that [1, "x", 3] leaves the field untouched instead of half written.
  float values[N];
  for (int i = 0; i < N; ++i) {
    if (!ToFloat(j[i], values[i])) {
      error_(path, "expected an array of " + std::to_string(N) +
                       " numbers (finite, within a float's range)");
      return false;
    }
  }
  std::copy(values, values + N, out);
  return true;
}

void JsonFieldReader::Field(const char* name, glm::vec2& value) {
  std::string path;
  if (const json* j = Take(name, path)) ReadFloats<2>(*j, path, &value.x);
}

void JsonFieldReader::Field(const char* name, glm::vec3& value) {
  std::string path;
  if (const json* j = Take(name, path)) ReadFloats<3>(*j, path, &value.x);
}

void JsonFieldReader::Field(const char* name, glm::vec4& value) {
  std::string path;
  const json* j = Take(name, path);
  if (!j) return;
  // Colours may also be written "#RRGGBB" or "#RRGGBBAA".
  if (j->is_string()) {
    const std::string s = j->get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
        s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
      // The digits were checked first because std::stoi throws on text such as "zz". "#FF8000"
      // gives 255/255, 128/255, 0 and the default alpha 1.
      float c[4] = {0, 0, 0, 1};
      for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k)
        c[k] = static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f;
      value = {c[0], c[1], c[2], c[3]};
    } else {
      error_(path, "expected 4 numbers or a colour \"#RRGGBB\"");
    }
    return;
  }
  ReadFloats<4>(*j, path, &value.x);
}

void JsonFieldReader::Field(const char* name, glm::quat& value) {
  std::string path;
  const json* j = Take(name, path);
  if (!j) return;
  // The length picks the form: [0, 90, 0] is a quarter turn about Y, the same as the quaternion
  // [0, 0.7071, 0, 0.7071].
  if (j->is_array() && j->size() == 3) {
    glm::vec3 euler;
    if (!ReadFloats<3>(*j, path, &euler.x)) return;
    // Euler degrees, applied Z, then X, then Y.
    const glm::vec3 r = glm::radians(euler);
    value = glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
            glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return;
  }
  float q[4];
  // JSON holds x, y, z, w, as JsonFieldWriter writes them, while this glm constructor takes w
  // first.
  if (ReadFloats<4>(*j, path, q)) value = glm::normalize(glm::quat(q[3], q[0], q[1], q[2]));
}

void JsonFieldReader::Field(const char* name, RefBase& value) {
  std::string path;
  if (const json* j = Take(name, path)) resolveRef_(*j, value, path);
}

void JsonFieldReader::List(const char* name, ListAccess& list) {
  std::string path;
  const json* j = Take(name, path);
  if (!j) return;
  if (!j->is_array()) {
    error_(path, "expected an array");
    return;
  }
  list.Resize(j->size());
  for (size_t i = 0; i < j->size(); ++i) {
    JsonFieldReader element(*j, path + "[" + std::to_string(i) + "]", resolveRef_, error_);
    // A new reader starts with finiteOnly_ set, so the mode is passed on by hand; otherwise
    // cloning would refuse infinities inside lists.
    element.finiteOnly_ = finiteOnly_;
    element.element_ = &(*j)[i];
    list.VisitElement(i, element);
  }
}

void JsonFieldReader::Struct(const char* name, StructAccess& value) {
  std::string path;
  const json* j = Take(name, path);
  if (!j) return;
  if (!j->is_object()) {
    error_(path, "expected an object");
    return;
  }
  JsonFieldReader nested(*j, path, resolveRef_, error_);
  nested.finiteOnly_ = finiteOnly_;
  value.VisitFields(nested);
  // Done here because the outer reader sees only the struct's own key, not the keys inside it.
  nested.ReportUnknownKeys({});
}

void JsonFieldReader::ReportUnknownKeys(const std::set<std::string>& ignored) {
  if (!object_.is_object()) return;
  for (auto& [key, v] : object_.items()) {
    if (!seen_.count(key) && !ignored.count(key)) error_(path_ + "." + key, "unknown field");
  }
}

JsonFieldWriter::JsonFieldWriter(json& out, RefWriter writeRef)
    : out_(out), writeRef_(std::move(writeRef)) {}

// In a list `name` is dropped and the value appended, so elements must be visited in index order.
void JsonFieldWriter::Put(const char* name, json value) {
  if (inList_) {
    out_.push_back(std::move(value));
  } else {
    out_[name] = std::move(value);
  }
}

void JsonFieldWriter::List(const char* name, ListAccess& list) {
  json array = json::array();
  JsonFieldWriter element(array, writeRef_);
  element.inList_ = true;
  for (size_t i = 0; i < list.Size(); ++i) list.VisitElement(i, element);
  Put(name, std::move(array));
}

// The struct is finished in an object of its own, then Put() stores it by name or, inside a list,
// appends it.
void JsonFieldWriter::Struct(const char* name, StructAccess& value) {
  json object = json::object();
  JsonFieldWriter nested(object, writeRef_);
  value.VisitFields(nested);
  Put(name, std::move(object));
}

}  // namespace platform
