/*
 * Derives one side of the rect from the other, or both from the parent's size. FitInParent and
 * EnvelopeParent share one path, differing only in which side limits, and leave the rect untouched
 * while the parent is missing or has no area.
 */
#include "platform/ui/aspect_ratio_fitter.h"
#include "platform/core/game_object.h"

#include <cmath>

#include "platform/ui/rect_transform.h"

namespace platform {

void AspectRatioFitter::DriveLayout() {
  auto* rt = GetComponent<RectTransform>();
  // The negated test also rejects NaN, which aspectRatio <= 0 would let through.
  if (!rt || aspectMode == AspectMode::None || !(aspectRatio > 0) || !std::isfinite(aspectRatio))
    return;
  const RectTransform* parent = rt->parentRect();
  switch (aspectMode) {
    case AspectMode::WidthControlsHeight:
      rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical,
                                    rt->rect().width() / aspectRatio);
      break;
    case AspectMode::HeightControlsWidth:
      rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal,
                                    rt->rect().height() * aspectRatio);
      break;
    case AspectMode::FitInParent:
    case AspectMode::EnvelopeParent: {
      if (!parent) return;
      const glm::vec2 p = parent->rect().size;
      if (p.x <= 0 || p.y <= 0) return;
      // Fit: the height limits when the parent is wider than the aspect; envelope: the reverse.
      const bool heightLimits =
          (p.x / p.y > aspectRatio) == (aspectMode == AspectMode::FitInParent);
      // Parent 200 x 100 with aspect 1: fit takes the height and gives 100 x 100, envelope takes
      // the width and gives 200 x 200.
      const glm::vec2 size =
          heightLimits ? glm::vec2(p.y * aspectRatio, p.y) : glm::vec2(p.x, p.x / aspectRatio);
      if (rt->anchorMin() != glm::vec2(0) || rt->anchorMax() != glm::vec2(1))
        rt->SetAnchors(glm::vec2(0), glm::vec2(1));
      if (rt->anchoredPosition() != glm::vec2(0)) rt->SetAnchoredPosition(glm::vec2(0));
      // With anchors at the parent's corners the delta is relative to its size: the fitted 100 x
      // 100 becomes (-100, 0).
      rt->SetSizeDelta(size - p);
      break;
    }
    case AspectMode::None:
      break;
  }
}

void AspectRatioFitter::Fields(FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("aspectMode", aspectMode);
  v.Field("aspectRatio", aspectRatio);
}

}  // namespace platform
