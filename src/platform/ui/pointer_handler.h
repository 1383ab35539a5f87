#pragma once
#include "platform/ui/pointer_event.h"

namespace platform {

/// Implemented by widget behaviours that react to the pointer. The event system sends each kind
/// of event to the nearest object, from the graphic that was hit upwards, whose handler takes that
/// kind: presses (down, up, click) and drags are found separately, so a drag on a button inside a
/// scroll view scrolls the view. All calls come from the input step of the frame, main thread.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;

  /// Takes presses: OnPress, OnRelease, OnClick, OnPressInsideChanged.
  virtual bool HandlesPress() const { return false; }
  /// Takes drags: OnInitializeDrag, OnBeginDrag, OnDrag, OnEndDrag.
  virtual bool HandlesDrag() const { return false; }
  /// Can hold the selection (keyboard focus): OnSelect, OnDeselect.
  virtual bool HandlesSelection() const { return false; }

  /// The pointer went down over this widget.
  virtual void OnPress(const PointerEvent&) {}
  /// The press ended: released anywhere, or taken over by a drag elsewhere.
  virtual void OnRelease(const PointerEvent&) {}
  /// Down and up over this widget, with no drag taken by another widget in between.
  virtual void OnClick(const PointerEvent&) {}
  /// While pressed, the pointer left (false) or came back over (true) this widget.
  virtual void OnPressInsideChanged(bool /*inside*/) {}

  /// The pointer went down over this widget, which may be dragged (stop inertia here).
  virtual void OnInitializeDrag(const PointerEvent&) {}
  virtual void OnBeginDrag(const PointerEvent&) {}
  virtual void OnDrag(const PointerEvent&) {}
  virtual void OnEndDrag(const PointerEvent&) {}

  virtual void OnSelect() {}
  virtual void OnDeselect() {}
};

}  // namespace platform
