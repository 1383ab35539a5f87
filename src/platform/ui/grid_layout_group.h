#pragma once
#include <glm/glm.hpp>

#include "platform/ui/layout_group.h"

namespace platform {

/// Lays children out in a grid of equal cells, filling rows (or columns) from a start corner;
/// the block of cells is aligned by childAlignment. The column count comes from the rect's width
/// (Flexible) or is fixed (FixedColumnCount, e.g. 4 for a 4 x 4 level grid).
class GridLayoutGroup final : public LayoutGroup {
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class Axis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  /// Canvas units.
  glm::vec2 cellSize{100, 100};
  glm::vec2 spacing{0, 0};
  Corner startCorner = Corner::UpperLeft;
  /// Horizontal fills a row before the next one.
  Axis startAxis = Axis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void DriveLayout() override;
  void Fields(FieldVisitor& v) override;
};

}  // namespace platform
