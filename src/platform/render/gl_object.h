/*
 * A single template holds a GL name, and a small traits struct for each kind of object supplies
 * the GL calls that create and delete it. Name 0 means nothing is owned, and moves, Reset and the
 * bool test all rely on that.
 */
#pragma once
// Move-only owners of GL object names; each deletes its object when it goes. Internal to the GL
// backend: they must be destroyed while the GL context is still current.
#include "platform/render/gl_api.h"

#include <utility>

namespace platform {

// Traits must provide Delete. Create is needed just by kinds whose GlObject::Create is called,
// since members of a template are instantiated on use.
template <typename Traits>
class GlObject {
 public:
  GlObject() = default;
  /// Takes ownership of an existing name (0 is "none").
  explicit GlObject(GLuint name) : name_(name) {}
  ~GlObject() { Reset(); }
  GlObject(const GlObject&) = delete;
  GlObject& operator=(const GlObject&) = delete;
  // The source is left at 0, so its destructor deletes nothing and the name is deleted once.
  GlObject(GlObject&& other) noexcept : name_(std::exchange(other.name_, 0)) {}
  GlObject& operator=(GlObject&& other) noexcept {
    // Without this test a self-move would delete the object's own name.
    if (this != &other) {
      Reset();
      name_ = std::exchange(other.name_, 0);
    }
    return *this;
  }

  /// A freshly generated object.
  static GlObject Create() { return GlObject(Traits::Create()); }

  // Lends the name without giving up ownership; callers must not delete it.
  GLuint get() const { return name_; }
  explicit operator bool() const { return name_ != 0; }
  void Reset() {
    if (name_) Traits::Delete(name_);
    name_ = 0;
  }

 private:
  GLuint name_ = 0;
};

struct GlBufferTraits {
  static GLuint Create() {
    GLuint n = 0;
    glGenBuffers(1, &n);
    return n;
  }
  static void Delete(GLuint n) { glDeleteBuffers(1, &n); }
};
struct GlVertexArrayTraits {
  static GLuint Create() {
    GLuint n = 0;
    glGenVertexArrays(1, &n);
    return n;
  }
  static void Delete(GLuint n) { glDeleteVertexArrays(1, &n); }
};
struct GlTextureTraits {
  static GLuint Create() {
    GLuint n = 0;
    glGenTextures(1, &n);
    return n;
  }
  static void Delete(GLuint n) { glDeleteTextures(1, &n); }
};
struct GlFramebufferTraits {
  static GLuint Create() {
    GLuint n = 0;
    glGenFramebuffers(1, &n);
    return n;
  }
  static void Delete(GLuint n) { glDeleteFramebuffers(1, &n); }
};
struct GlRenderbufferTraits {
  static GLuint Create() {
    GLuint n = 0;
    glGenRenderbuffers(1, &n);
    return n;
  }
  static void Delete(GLuint n) { glDeleteRenderbuffers(1, &n); }
};
// Has no Create because glCreateShader needs a shader stage; an existing name is handed to the
// explicit constructor instead.
struct GlShaderTraits {
  static void Delete(GLuint n) { glDeleteShader(n); }
};
struct GlProgramTraits {
  static void Delete(GLuint n) { glDeleteProgram(n); }
};

using GlBuffer = GlObject<GlBufferTraits>;
using GlVertexArray = GlObject<GlVertexArrayTraits>;
using GlTexture = GlObject<GlTextureTraits>;
using GlFramebuffer = GlObject<GlFramebufferTraits>;
using GlRenderbuffer = GlObject<GlRenderbufferTraits>;
using GlShader = GlObject<GlShaderTraits>;
using GlProgramName = GlObject<GlProgramTraits>;

}  // namespace platform
