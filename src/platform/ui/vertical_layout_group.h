#pragma once
#include "platform/ui/layout_group.h"

namespace platform {

/// Stacks children from the top with `spacing` between them. Widths fill the padded rect when
/// childControlWidth is set, else each child keeps its width and is aligned by childAlignment;
/// heights are shared out equally when childControlHeight is set, else each keeps its own.
class VerticalLayoutGroup final : public LayoutGroup {
 public:
  /// Canvas units.
  float spacing = 0;
  bool childControlWidth = true;
  bool childControlHeight = false;

  void DriveLayout() override;
  void Fields(FieldVisitor& v) override;
};

}  // namespace platform
