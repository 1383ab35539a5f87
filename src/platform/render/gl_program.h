#pragma once
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/render/gl_object.h"
#include "platform/render/gl_shader_source.h"

namespace platform {

/// A linked vertex + fragment shader program with cached uniform locations. Main thread, with
/// the GL context current.
class GlProgram {
 public:
  /// Compiles the sources in `dialect` and links; logs the compiler's message and returns
  /// nothing on failure.
  static std::optional<GlProgram> Build(const ProgramSource& source,
                                        GlslDialect dialect = kGlslDialect);

  void Use() const { glUseProgram(program_.get()); }
  /// The location of a uniform, -1 (silently ignored by the setters) when the compiler dropped
  /// it as unused.
  GLint Location(const char* uniform) const;

  // Setters for the program in use.
  void Set(const char* uniform, int value) const { glUniform1i(Location(uniform), value); }
  void Set(const char* uniform, float value) const { glUniform1f(Location(uniform), value); }
  void Set(const char* uniform, const glm::vec2& v) const;
  void Set(const char* uniform, const glm::vec3& v) const;
  void Set(const char* uniform, const glm::vec4& v) const;
  void Set(const char* uniform, const glm::mat3& m) const;
  void Set(const char* uniform, const glm::mat4& m) const;

 private:
  GlProgram(std::string name, GlProgramName program)
      : name_(std::move(name)), program_(std::move(program)) {}

  std::string name_;
  GlProgramName program_;
  mutable std::unordered_map<std::string, GLint> locations_;
};

}  // namespace platform
