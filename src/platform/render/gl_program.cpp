/*
 * Compiles and links shader programs and sets their uniforms by name. Build compiles both stages,
 * links them and hands back a program only when each step succeeded; a failure is logged and gives
 * an empty optional. The setters go through Location, which asks GL once per name and then answers
 * from the program's own map.
 */
#include "platform/render/gl_program.h"

#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "platform/core/log.h"

namespace platform {
namespace {

std::optional<GlShader> Compile(const std::string& name, GLenum type, const std::string& source) {
  GlShader shader(glCreateShader(type));
  const char* text = source.c_str();
  glShaderSource(shader.get(), 1, &text, nullptr);
  glCompileShader(shader.get());
  GLint ok = 0;
  glGetShaderiv(shader.get(), GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(shader.get(), GL_INFO_LOG_LENGTH, &length);
    // With no log the length is 0; the one zeroed char still gives the message below an empty,
    // terminated string.
    std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
    glGetShaderInfoLog(shader.get(), length, nullptr, log.data());
    Log::Error("shader '", name, "' (", type == GL_VERTEX_SHADER ? "vertex" : "fragment",
               ") does not compile: ", log.data());
    return std::nullopt;
  }
  return shader;
}

}  // namespace

std::optional<GlProgram> GlProgram::Build(const ProgramSource& source, GlslDialect dialect) {
  const std::string name = source.name;
  // Both stages compile before either is checked, so one run logs the errors of both.
  auto vs = Compile(name, GL_VERTEX_SHADER, ShaderText(dialect, "", source.vertex));
  auto fs = Compile(name, GL_FRAGMENT_SHADER,
                    ShaderText(dialect, source.fragmentDefines, source.fragment));
  if (!vs || !fs) return std::nullopt;
  GlProgramName program(glCreateProgram());
  glAttachShader(program.get(), vs->get());
  glAttachShader(program.get(), fs->get());
  glLinkProgram(program.get());
  // The linked program keeps its own executable; shaders left attached would stay in memory until
  // the program is deleted.
  glDetachShader(program.get(), vs->get());
  glDetachShader(program.get(), fs->get());
  GLint ok = 0;
  glGetProgramiv(program.get(), GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetProgramiv(program.get(), GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
    glGetProgramInfoLog(program.get(), length, nullptr, log.data());
    Log::Error("shader program '", name, "' does not link: ", log.data());
    return std::nullopt;
  }
  return GlProgram(name, std::move(program));
}

GLint GlProgram::Location(const char* uniform) const {
  auto it = locations_.find(uniform);
  if (it != locations_.end()) return it->second;
  const GLint location = glGetUniformLocation(program_.get(), uniform);
  // A -1 is kept too, so a dropped uniform costs one GL query, not one per set.
  locations_.emplace(uniform, location);
  return location;
}

void GlProgram::Set(const char* uniform, const glm::vec2& v) const {
  glUniform2fv(Location(uniform), 1, glm::value_ptr(v));
}
void GlProgram::Set(const char* uniform, const glm::vec3& v) const {
  glUniform3fv(Location(uniform), 1, glm::value_ptr(v));
}
void GlProgram::Set(const char* uniform, const glm::vec4& v) const {
  glUniform4fv(Location(uniform), 1, glm::value_ptr(v));
}
// glm stores matrices column by column, as GL reads them, hence no transpose.
void GlProgram::Set(const char* uniform, const glm::mat3& m) const {
  glUniformMatrix3fv(Location(uniform), 1, GL_FALSE, glm::value_ptr(m));
}
void GlProgram::Set(const char* uniform, const glm::mat4& m) const {
  glUniformMatrix4fv(Location(uniform), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace platform
