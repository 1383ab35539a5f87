/*
 * Places children in equal cells in three steps: choose the column and row counts, measure the
 * block of cells really occupied, then map each child's index to a cell. The block is positioned
 * as a whole by the alignment, so the cell arithmetic works from its top-left corner with y
 * running down.
 */
#include "platform/ui/grid_layout_group.h"
#include "platform/core/game_object.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/rect_transform.h"

namespace platform {

void GridLayoutGroup::DriveLayout() {
  const auto* rt = GetComponent<RectTransform>();
  if (!rt) return;
  const auto children = LayoutChildren();
  const int n = static_cast<int>(children.size());
  if (n == 0) return;
  const glm::vec2 size = rt->rect().size;
  const glm::vec2 pad(padding.left + padding.right, padding.top + padding.bottom);
  const glm::vec2 step = cellSize + spacing;

  int columns = 1, rows = 1;
  const int count = std::max(constraintCount, 1);
  if (constraint == Constraint::FixedColumnCount) {
    columns = count;
    // Rounds up so a partly filled line counts: 10 children in 4 columns need 3 rows.
    rows = (n + columns - 1) / columns;
  } else if (constraint == Constraint::FixedRowCount) {
    rows = count;
    columns = (n + rows - 1) / rows;
  } else {
    // n cells need n - 1 gaps, so one spacing is added before dividing by the step: width 430,
    // cells 100 and spacing 10 give 440 / 110 = 4 columns. The 0.001 keeps rounding error from
    // losing a column that fits exactly.
    columns = step.x > 0 ? std::max(1, static_cast<int>(std::floor(
                                           (size.x - pad.x + spacing.x + 0.001f) / step.x)))
                         : 1;
    rows = step.y > 0 ? std::max(1, static_cast<int>(
                                        std::floor((size.y - pad.y + spacing.y + 0.001f) / step.y)))
                      : 1;
  }

  const bool rowFirst = startAxis == Axis::Horizontal;
  const int perLine = rowFirst ? columns : rows;
  int usedColumns, usedRows;
  if (rowFirst) {
    // Unused cells must not count towards alignment: 3 children in 5 columns make a block 3 wide.
    usedColumns = std::clamp(columns, 1, n);
    usedRows = std::clamp(rows, 1, (n + perLine - 1) / perLine);
  } else {
    usedRows = std::clamp(rows, 1, n);
    usedColumns = std::clamp(columns, 1, (n + perLine - 1) / perLine);
  }
  const glm::vec2 needed(usedColumns * cellSize.x + (usedColumns - 1) * spacing.x,
                         usedRows * cellSize.y + (usedRows - 1) * spacing.y);
  // Negative when the cells outgrow the padded rect; the block then overhangs it in the same
  // proportions.
  const glm::vec2 surplus = size - pad - needed;
  const glm::vec2 start(padding.left + surplus.x * HorizontalFraction(childAlignment),
                        padding.top + surplus.y * VerticalFractionFromTop(childAlignment));

  // Relies on the enum order: odd values are the right corners, values from 2 up the lower ones.
  const int corner = static_cast<int>(startCorner);
  for (int i = 0; i < n; ++i) {
    int x = rowFirst ? i % perLine : i / perLine;
    int y = rowFirst ? i / perLine : i % perLine;
    if (corner % 2 == 1) x = usedColumns - 1 - x;
    if (corner / 2 == 1) y = usedRows - 1 - y;
    SetChildRect(*children[i], start + glm::vec2(x, y) * step, cellSize);
  }
}

void GridLayoutGroup::Fields(FieldVisitor& v) {
  LayoutGroup::Fields(v);
  v.Field("cellSize", cellSize);
  v.Field("spacing", spacing);
  v.Field("startCorner", startCorner);
  v.Field("startAxis", startAxis);
  v.Field("constraint", constraint);
  v.Field("constraintCount", constraintCount);
}

}  // namespace platform
