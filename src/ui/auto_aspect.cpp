#include "ui/auto_aspect.h"

#include "platform/core/engine.h"

namespace velloran {

void AutoAspect::Awake() {
  if (!aspectRatioFitter) aspectRatioFitter = GetComponent<platform::AspectRatioFitter>();
  const platform::ScreenInfo& screen = engine().screen();
  // A minimised window reports no height; the last ratio is the better guess.
  if (!aspectRatioFitter || screen.height <= 0) return;
  aspectRatioFitter->aspectRatio =
      static_cast<float>(screen.width) / static_cast<float>(screen.height);
}

void AutoAspect::Fields(platform::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("aspectRatioFitter", aspectRatioFitter);
}

}  // namespace velloran
