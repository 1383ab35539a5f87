/*
 * Stacks a layout group's children from top to bottom, sizing each from the group's inner rect or
 * from its own. DriveLayout settles all sizes before placing anything, because the alignment
 * offset depends on their total height.
 */
#include "platform/ui/vertical_layout_group.h"
#include "platform/core/game_object.h"

#include <algorithm>

#include "platform/ui/rect_transform.h"

namespace platform {

void VerticalLayoutGroup::DriveLayout() {
  const auto* rt = GetComponent<RectTransform>();
  if (!rt) return;
  const auto children = LayoutChildren();
  if (children.empty()) return;
  const glm::vec2 inner =
      rt->rect().size - glm::vec2(padding.left + padding.right, padding.top + padding.bottom);
  const float gaps = spacing * static_cast<float>(children.size() - 1);
  // An inner height of 100 with three children and spacing 5 leaves 30 each. Gaps larger than the
  // height give 0, not a negative size.
  const float shared = std::max(0.0f, (inner.y - gaps) / static_cast<float>(children.size()));

  std::vector<glm::vec2> sizes;
  float total = gaps;
  for (RectTransform* child : children) {
    const glm::vec2 own = child->rect().size;
    sizes.emplace_back(childControlWidth ? inner.x : own.x, childControlHeight ? shared : own.y);
    total += sizes.back().y;
  }
  // Positions are measured from the top, so y grows downwards from child to child.
  float y = padding.top + (inner.y - total) * VerticalFractionFromTop(childAlignment);
  for (size_t i = 0; i < children.size(); ++i) {
    const float x = padding.left + (inner.x - sizes[i].x) * HorizontalFraction(childAlignment);
    SetChildRect(*children[i], {x, y}, sizes[i]);
    y += sizes[i].y + spacing;
  }
}

void VerticalLayoutGroup::Fields(FieldVisitor& v) {
  LayoutGroup::Fields(v);
  v.Field("spacing", spacing);
  v.Field("childControlWidth", childControlWidth);
  v.Field("childControlHeight", childControlHeight);
}

}  // namespace platform
