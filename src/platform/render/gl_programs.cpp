#include "platform/render/gl_programs.h"

#include "platform/render/gl_shaders.h"

namespace platform {

GlPrograms::GlPrograms()
    : shadow(GlProgram::Build(shaders::kShadow)),
      sky(GlProgram::Build(shaders::kSky)),
      sprite(GlProgram::Build(shaders::kSprite)) {}

bool GlPrograms::ok(int shadowTaps) const {
  return lit(shadowTaps) && shadow && sky && sprite;
}

const GlProgram* GlPrograms::lit(int shadowTaps) const {
  const bool fourTaps = shadowTaps <= 4;
  auto& program = fourTaps ? litFourTaps_ : lit_;
  bool& tried = fourTaps ? litFourTapsTried_ : litTried_;
  if (!tried) {
    tried = true;
    program = GlProgram::Build(fourTaps ? shaders::kLitFourTaps : shaders::kLit);
  }
  return program ? &*program : nullptr;
}

}  // namespace platform
