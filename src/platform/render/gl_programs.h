#pragma once
// The scene's shader programs. Internal to the GL backend.
#include <optional>

#include "platform/render/gl_program.h"

namespace platform {

class GlPrograms {
 public:
  /// Builds the shadow, sky and sprite programs; the lit ones wait for a quality to ask.
  GlPrograms();

  /// Whether every program the quality's `shadowTaps` draws with is built.
  bool ok(int shadowTaps) const;
  /// The lit program for `shadowTaps` (the 4-tap one has no edge branch), built on first use;
  /// null when it failed to build (logged once).
  const GlProgram* lit(int shadowTaps) const;

  std::optional<GlProgram> shadow, sky, sprite;

 private:
  // The lit program with twelve shadow taps and with four, each built when a quality first
  // asks for it: the driver keeps memory for every program built.
  mutable std::optional<GlProgram> lit_, litFourTaps_;
  mutable bool litTried_ = false, litFourTapsTried_ = false;
};

}  // namespace platform
