#pragma once
#include "platform/core/behaviour.h"

namespace platform {

/// Clips everything below its object to the object's rect (the rect's screen bounds, so a
/// rotated mask clips to the box around it). The object's own graphic is the mask's face: it is
/// drawn when `showMaskGraphic` is set and is hit by the pointer either way.
class Mask final : public Behaviour {
 public:
  bool showMaskGraphic = true;

  void Fields(FieldVisitor& v) override;
};

}  // namespace platform
