/*
 * Fits a rect over the whole canvas by taking the canvas corners into the parent's space and using
 * the box around them. If the parent is rotated, that box is larger than the canvas.
 */
#include "platform/ui/screen_cover.h"
#include "platform/core/game_object.h"

#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace platform {

void ScreenCover::DriveLayout() {
  auto* rt = GetComponent<RectTransform>();
  RectTransform* parent = rt ? rt->parentRect() : nullptr;
  const Canvas* canvas = rt ? rt->rootCanvas() : nullptr;
  if (!parent || !canvas) return;
  // The canvas rect seen from the parent, as a box there.
  const glm::mat4 parentFromCanvas = glm::inverse(parent->canvasFromLocal());
  const UiRect c = canvas->rect();
  const glm::vec2 corners[4] = {c.min, {c.min.x, c.max().y}, c.max(), {c.max().x, c.min.y}};
  glm::vec2 local[4];
  for (int i = 0; i < 4; ++i) local[i] = glm::vec2(parentFromCanvas * glm::vec4(corners[i], 0, 1));
  const UiRect box = UiRect::Bounds(local);
  const UiRect p = parent->rect();
  const glm::vec2 origin(0);
  if (rt->anchorMin() != origin || rt->anchorMax() != origin) rt->SetAnchors(origin, origin);
  if (rt->pivot() != glm::vec2(0.5f)) rt->SetPivot(glm::vec2(0.5f));
  if (rt->sizeDelta() != box.size) rt->SetSizeDelta(box.size);
  // Anchors at the origin measure from the parent's bottom-left corner. For a centred 400 x 200
  // parent at canvas point (100, 0), the box centre is (-100, 0), p.min is (-200, -100) and the
  // position becomes (100, 100).
  const glm::vec2 position = box.center() - p.min;
  if (rt->anchoredPosition() != position) rt->SetAnchoredPosition(position);
}

}  // namespace platform
