#include "platform/render/gl_shader_source.h"

namespace platform {

std::string ShaderText(GlslDialect dialect, std::string_view defines, std::string_view body) {
  std::string text;
  if (dialect == GlslDialect::Es300) {
    // ES has no default precision for floats in fragment shaders nor for shadow samplers; the
    // desktop dialect has no precision at all.
    text =
        "#version 300 es\nprecision highp float;\nprecision highp int;\n"
        "precision highp sampler2DShadow;\n";
  } else {
    text = "#version 330 core\n";
  }
  text.append(defines);
  text.append("#line 1\n");
  text.append(body);
  return text;
}

}  // namespace platform
