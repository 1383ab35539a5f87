#pragma once
#include "platform/core/behaviour.h"
#include "platform/ui/layout_driver.h"

namespace platform {

/// How an AspectRatioFitter sizes its rect.
enum class AspectMode {
  None,
  WidthControlsHeight,  ///< height = width / aspectRatio
  HeightControlsWidth,  ///< width = height x aspectRatio
  FitInParent,          ///< the largest rect of that aspect inside the parent, centred
  EnvelopeParent,       ///< the smallest rect of that aspect covering the parent, centred
};

/// Keeps its object's rect at `aspectRatio` (width / height), in the layout pass.
class AspectRatioFitter final : public Behaviour, public LayoutDriver {
 public:
  AspectMode aspectMode = AspectMode::None;
  float aspectRatio = 1;

  void DriveLayout() override;
  void Fields(FieldVisitor& v) override;
};

}  // namespace platform
