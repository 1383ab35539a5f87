/*
 * Turns pointer input into a bar position, and that position into the handle's anchors. OnPress
 * decides whether a gesture counts and records the grip; OnDrag then feeds pointer positions
 * through SetValueFromAreaPoint into SetValue, which quantizes, stores and notifies. DriveLayout
 * works the other way, placing the handle from value_ and size. The two mappings are inverses, so
 * a change to one needs the matching change in the other.
 */
#include "platform/ui/scrollbar.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"

namespace platform {

// NaN and infinities become 0. With 5 steps there are 4 intervals, so 0.3 becomes round(1.2) / 4 =
// 0.25.
float Scrollbar::Quantize(float v) const {
  v = std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f);
  if (numberOfSteps > 1) {
    const float steps = static_cast<float>(numberOfSteps - 1);
    v = std::round(v * steps) / steps;
  }
  return v;
}

void Scrollbar::SetValueWithoutNotify(float v) {
  value_ = Quantize(v);
}

void Scrollbar::SetValue(float v) {
  const float q = Quantize(v);
  // Comparing after quantizing keeps small drags within one step silent. The value is stored
  // before Invoke, so a listener that sets the same value again returns here instead of recursing.
  if (q == value_) return;
  value_ = q;
  onValueChanged.Invoke(value_);
}

bool Scrollbar::IsInteractable() const {
  return interactable && CanvasGroup::EffectiveInteractable(gameObject());
}

int Scrollbar::axis() const {
  return direction == ScrollbarDirection::LeftToRight ||
                 direction == ScrollbarDirection::RightToLeft
             ? 0
             : 1;
}

bool Scrollbar::reversed() const {
  return direction == ScrollbarDirection::TopToBottom ||
         direction == ScrollbarDirection::RightToLeft;
}

RectTransform* Scrollbar::slidingArea() const {
  return handleRect ? handleRect->parentRect() : nullptr;
}

void Scrollbar::DriveLayout() {
  RectTransform* handle = handleRect.get();
  if (!handle) return;
  const int a = axis();
  const float s = std::clamp(size, 0.0f, 1.0f);
  float lo = value_ * (1 - s);
  // With value 0.25 and size 0.2, lo is 0.2; a reversed bar mirrors it to 0.6, so the handle spans
  // 0.6 to 0.8.
  if (reversed()) lo = 1 - lo - s;
  glm::vec2 min(0), max(1);
  min[a] = lo;
  max[a] = lo + s;
  if (handle->anchorMin() != min || handle->anchorMax() != max) handle->SetAnchors(min, max);
}

bool Scrollbar::PointInArea(glm::vec2 screen, glm::vec2& local) const {
  const RectTransform* area = slidingArea();
  return area && area->ScreenPointToLocal(screen, local);
}

void Scrollbar::SetValueFromAreaPoint(glm::vec2 local) {
  const RectTransform* area = slidingArea();
  if (!area) return;
  const int a = axis();
  const UiRect r = area->rect();
  const float handle = r.size[a] * std::clamp(size, 0.0f, 1.0f);
  const float travel = r.size[a] - handle;
  // A handle that fills the track has no travel; leaving here keeps the value and avoids dividing
  // by zero.
  if (travel <= 0) return;
  const float centre = local[a] - dragOffset_;
  const float fromStart = reversed() ? r.max()[a] - centre : centre - r.min[a];
  // On a 100-unit track with size 0.2, a centre 30 units from the start gives (30 - 10) / 80 =
  // 0.25.
  SetValue((fromStart - handle * 0.5f) / travel);
}

void Scrollbar::OnPress(const PointerEvent& e) {
  // Cleared first, so after a rejected press the drag events that follow do nothing.
  pressed_ = false;
  glm::vec2 local;
  if (!IsInteractable() || !handleRect || !PointInArea(e.position, local)) return;
  pressed_ = true;
  // Grabbing the handle keeps the grip; pressing the track brings the handle's centre there.
  const RectTransform& handle = *handleRect;
  const UiRect area = slidingArea()->rect();
  const UiRect h = handle.RectIn(area);
  const glm::vec2 centre = handle.LocalPositionIn(area) + h.center();
  const UiRect inArea{centre - h.size * 0.5f, h.size};
  const int a = axis();
  if (inArea.Contains(local)) {
    // The value stays untouched here, so grabbing the handle off centre doesn't make it jump.
    dragOffset_ = local[a] - centre[a];
  } else {
    dragOffset_ = 0;
    SetValueFromAreaPoint(local);
  }
}

void Scrollbar::OnBeginDrag(const PointerEvent& e) {
  OnDrag(e);
}

void Scrollbar::OnDrag(const PointerEvent& e) {
  glm::vec2 local;
  if (pressed_ && IsInteractable() && PointInArea(e.position, local)) SetValueFromAreaPoint(local);
}

void Scrollbar::Fields(FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("handleRect", handleRect);
  v.Field("direction", direction);
  v.Field("value", value_);
  v.Field("size", size);
  v.Field("numberOfSteps", numberOfSteps);
  v.Field("interactable", interactable);
}

}  // namespace platform
