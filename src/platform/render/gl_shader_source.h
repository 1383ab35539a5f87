#pragma once
#include <string>
#include <string_view>

namespace platform {

/// The GLSL dialects the shaders are compiled in. Each shader has one body, written in the part
/// of GLSL both share; the dialect's text is derived from it.
enum class GlslDialect {
  Desktop330,  ///< "#version 330 core": desktop OpenGL 3.3 core
  Es300,       ///< "#version 300 es": OpenGL ES 3.0 and WebGL 2
};

/// The dialect of the GL the game runs on.
#ifdef __EMSCRIPTEN__
inline constexpr GlslDialect kGlslDialect = GlslDialect::Es300;
#else
inline constexpr GlslDialect kGlslDialect = GlslDialect::Desktop330;
#endif

/// A shader's full text in `dialect`: the version line, the default precisions ES asks to be
/// stated, `defines`, then `body` (numbered from line 1, so compiler messages point into it).
std::string ShaderText(GlslDialect dialect, std::string_view defines, std::string_view body);

/// One program's sources: shader bodies from gl_shaders.h and the lines the fragment shader is
/// specialised with (a quality's tap count, an overlay shape's kind).
struct ProgramSource {
  const char* name;
  const char* vertex;
  const char* fragment;
  const char* fragmentDefines = "";
};

}  // namespace platform
