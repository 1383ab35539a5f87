#pragma once
#include "platform/core/behaviour.h"
#include "platform/ui/layout_driver.h"

namespace platform {

/// Sizes its object's rect to cover the whole canvas, wherever its parent is (a popup's
/// darkened backdrop, a touch blocker). Set in the layout pass.
class ScreenCover final : public Behaviour, public LayoutDriver {
 public:
  void DriveLayout() override;
  void Fields(FieldVisitor& v) override { Behaviour::Fields(v); }
};

}  // namespace platform
