#pragma once
// Gives an aspect-ratio fitter the screen's own aspect ratio, once, when created.
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/aspect_ratio_fitter.h"

namespace velloran {

class AutoAspect final : public platform::Behaviour {
 public:
  /// Empty picks the fitter on this object.
  platform::Ref<platform::AspectRatioFitter> aspectRatioFitter;

  void Awake() override;
  void Fields(platform::FieldVisitor& v) override;
};

}  // namespace velloran
