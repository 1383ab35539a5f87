#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/core/signal.h"
#include "platform/ui/layout_driver.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/rect_transform.h"

namespace platform {

/// Which way a scroll bar's value grows.
enum class ScrollbarDirection { TopToBottom, BottomToTop, LeftToRight, RightToLeft };

/// A bar whose handle shows a position from 0 to 1 and a visible fraction (`size`). The handle
/// (a child of a "sliding area" rect) is placed by its anchors in the layout pass. Dragging the
/// handle moves the value; pressing the track jumps the handle's centre there. By default the
/// value is 0 at the top, so a list's first rows show at 0. Main thread only.
class Scrollbar final : public Behaviour, public PointerHandler, public LayoutDriver {
 public:
  Ref<RectTransform> handleRect;
  ScrollbarDirection direction = ScrollbarDirection::TopToBottom;
  /// The handle's length as a fraction of the track, 0..1.
  float size = 0.2f;
  /// Values snap to this many steps when above 1.
  int numberOfSteps = 0;
  bool interactable = true;

  /// After each change of the value, with the new value.
  Signal<float> onValueChanged;

  float value() const { return value_; }
  /// Clamps to 0..1 (and the steps); onValueChanged runs when the value changed.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  bool IsInteractable() const;

  bool HandlesPress() const override { return true; }
  bool HandlesDrag() const override { return true; }
  void OnPress(const PointerEvent& e) override;
  void OnBeginDrag(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;

  void DriveLayout() override;
  void Fields(FieldVisitor& v) override;

 private:
  float Quantize(float value) const;
  int axis() const;
  bool reversed() const;
  RectTransform* slidingArea() const;
  bool PointInArea(glm::vec2 screen, glm::vec2& local) const;
  void SetValueFromAreaPoint(glm::vec2 local);

  float value_ = 0;
  float dragOffset_ = 0;  ///< from the handle's centre to where it was grabbed, area units
  bool pressed_ = false;
};

}  // namespace platform
