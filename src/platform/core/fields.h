#pragma once
// Field reflection: each component lists its serialized fields once in Fields(FieldVisitor&).
// The same list loads content JSON, copies components in Instantiate and dumps object trees.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/ref.h"

namespace platform {

class FieldVisitor;

/// A list field seen through the visitor: its size can be read and changed, and each element is
/// visited as a field of its own.
class ListAccess {
 public:
  virtual ~ListAccess() = default;
  virtual size_t Size() const = 0;
  virtual void Resize(size_t size) = 0;
  virtual void VisitElement(size_t index, FieldVisitor& visitor) = 0;
};

/// A nested plain struct with its own Fields(FieldVisitor&).
class StructAccess {
 public:
  virtual ~StructAccess() = default;
  virtual void VisitFields(FieldVisitor& visitor) = 0;
};

template <typename S>
concept HasFields = requires(S s, FieldVisitor& v) {
  s.Fields(v);
};

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  virtual void Field(const char* name, bool& value) = 0;
  virtual void Field(const char* name, int& value) = 0;
  virtual void Field(const char* name, float& value) = 0;
  virtual void Field(const char* name, std::string& value) = 0;
  virtual void Field(const char* name, glm::vec2& value) = 0;
  virtual void Field(const char* name, glm::vec3& value) = 0;
  /// Also used for colours (r, g, b, a in 0..1).
  virtual void Field(const char* name, glm::vec4& value) = 0;
  virtual void Field(const char* name, glm::quat& value) = 0;
  virtual void Field(const char* name, RefBase& value) = 0;
  virtual void List(const char* name, ListAccess& list) = 0;
  virtual void Struct(const char* name, StructAccess& value) = 0;

  /// Enumerations travel as their integer values.
  template <typename E>
  requires std::is_enum_v<E>
  void Field(const char* name, E& value) {
    int raw = static_cast<int>(value);
    Field(name, raw);
    value = static_cast<E>(raw);
  }

  template <typename T>
  void Field(const char* name, std::vector<T>& values);

  template <HasFields S>
  void Field(const char* name, S& value) {
    struct Access final : StructAccess {
      explicit Access(S& s) : s(s) {}
      void VisitFields(FieldVisitor& v) override { s.Fields(v); }
      S& s;
    } access(value);
    Struct(name, access);
  }
};

template <typename T>
void FieldVisitor::Field(const char* name, std::vector<T>& values) {
  struct Access final : ListAccess {
    explicit Access(std::vector<T>& v) : v(v) {}
    size_t Size() const override { return v.size(); }
    void Resize(size_t size) override { v.resize(size); }
    void VisitElement(size_t index, FieldVisitor& visitor) override {
      if constexpr (std::is_same_v<T, bool>) {
        bool b = v[index];
        visitor.Field("", b);
        v[index] = b;
      } else {
        visitor.Field("", v[index]);
      }
    }
    std::vector<T>& v;
  } access(values);
  List(name, access);
}

}  // namespace platform
