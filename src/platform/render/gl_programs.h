#pragma once
// The scene's shader programs. Internal to the GL backend.
#include <optional>

#include "platform/render/gl_program.h"

namespace platform {

class GlPrograms {
 public:
  /// Builds nothing yet: the first frame (the splash) draws only the overlay, and is shown
  /// sooner without waiting for the scene's programs.
  GlPrograms() = default;

  /// Whether every program the quality's `shadowTaps` draws with is built; builds those not
  /// tried yet.
  bool ok(int shadowTaps) const;
  /// The lit program for `shadowTaps` (the 4-tap one has no edge branch), built on first use;
  /// null when it failed to build (logged once).
  const GlProgram* lit(int shadowTaps) const;

  /// Null until ok() has built them.
  const GlProgram* shadow() const { return shadow_ ? &*shadow_ : nullptr; }
  const GlProgram* sky() const { return sky_ ? &*sky_ : nullptr; }
  const GlProgram* sprite() const { return sprite_ ? &*sprite_ : nullptr; }
  const GlProgram* stretch() const { return stretch_ ? &*stretch_ : nullptr; }

 private:
  mutable std::optional<GlProgram> shadow_, sky_, sprite_, stretch_;
  mutable bool sceneTried_ = false;
  // The lit program with twelve shadow taps and with four, each built when a quality first
  // asks for it: the driver keeps memory for every program built.
  mutable std::optional<GlProgram> lit_, litFourTaps_;
  mutable bool litTried_ = false, litFourTapsTried_ = false;
};

}  // namespace platform
