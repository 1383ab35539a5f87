#pragma once
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/ui/layout_driver.h"
#include "platform/ui/text_anchor.h"

namespace platform {

class RectTransform;

/// Space kept free inside a layout group's rect, canvas units.
struct RectOffset {
  float left = 0;
  float right = 0;
  float top = 0;
  float bottom = 0;

  void Fields(FieldVisitor& v) {
    v.Field("left", left);
    v.Field("right", right);
    v.Field("top", top);
    v.Field("bottom", bottom);
  }
};

/// Base of the layout groups: in the layout pass they place their active children (those with a
/// RectTransform, in sibling order) inside their rect less the padding. Children are anchored
/// to the group's top-left corner; their pivots are kept.
class LayoutGroup : public Behaviour, public LayoutDriver {
 public:
  RectOffset padding;
  /// Where the block of children sits when it does not fill the rect.
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  void Fields(FieldVisitor& v) override;

 protected:
  std::vector<RectTransform*> LayoutChildren() const;
  /// Places a child `x` from the left and `y` down from the top of the group's rect, with size
  /// `size`, canvas units.
  static void SetChildRect(RectTransform& child, glm::vec2 fromTopLeft, glm::vec2 size);
};

}  // namespace platform
