/*
 * Gathers the children a layout group has to place and turns a top-left, y-down placement into
 * anchors, size and anchored position.
 */
#include "platform/ui/layout_group.h"

#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"

namespace platform {

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
  std::vector<RectTransform*> out;
  const GameObject& go = gameObject();
  for (size_t i = 0; i < go.childCount(); ++i) {
    GameObject* child = go.GetChild(i);
    // Inactive children and those waiting for destruction are left out, so they leave no gap.
    if (!child->activeSelf() || child->destroyQueued()) continue;
    if (auto* rt = child->GetComponent<RectTransform>()) out.push_back(rt);
  }
  return out;
}

void LayoutGroup::SetChildRect(RectTransform& child, glm::vec2 p, glm::vec2 size) {
  const glm::vec2 topLeft(0, 1);
  if (child.anchorMin() != topLeft || child.anchorMax() != topLeft)
    child.SetAnchors(topLeft, topLeft);
  if (child.sizeDelta() != size) child.SetSizeDelta(size);
  const glm::vec2 pivot = child.pivot();
  // The pivot's place, y up. With p (10, 20), size (100, 50) and a centred pivot this gives (60,
  // -45).
  const glm::vec2 position(p.x + size.x * pivot.x, -p.y - size.y * (1 - pivot.y));
  if (child.anchoredPosition() != position) child.SetAnchoredPosition(position);
}

void LayoutGroup::Fields(FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("padding", padding);
  v.Field("childAlignment", childAlignment);
}

}  // namespace platform
