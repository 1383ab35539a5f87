/*
 * Builds the scene's shader programs on first demand and remembers each attempt, so a failed build
 * is neither repeated nor logged again on later calls.
 */
#include "platform/render/gl_programs.h"

#include "platform/render/gl_shaders.h"

namespace platform {

bool GlPrograms::ok(int shadowTaps) const {
  if (!sceneTried_) {
    sceneTried_ = true;
    shadow_ = GlProgram::Build(shaders::kShadow);
    sky_ = GlProgram::Build(shaders::kSky);
    sprite_ = GlProgram::Build(shaders::kSprite);
    stretch_ = GlProgram::Build(shaders::kStretch);
  }
  return lit(shadowTaps) && shadow_ && sky_ && sprite_ && stretch_;
}

const GlProgram* GlPrograms::lit(int shadowTaps) const {
  // 4 taps or fewer pick litFourTaps_; 5 or 12 pick lit_.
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
