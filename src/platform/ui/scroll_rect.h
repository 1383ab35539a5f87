#pragma once
#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/core/signal.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/ui_rect.h"

namespace platform {

/// How a scroll view treats content dragged past its edges.
enum class ScrollMovement { Unrestricted, Elastic, Clamped };

/// A scroll view: dragging moves `content` (a child of `viewport`, usually masked by a
/// RectMask2D) with inertia after release, and content pulled past an edge stretches with
/// resistance and springs back (Elastic). Positions are normalised 0..1 over the scrollable
/// range, y = 1 at the top and x = 0 at the left. Runs on unscaled time, so lists scroll during
/// pauses. A linked vertical scroll bar follows the view and moves it. Main thread only.
class ScrollRect final : public Behaviour, public PointerHandler {
 public:
  Ref<RectTransform> content;
  /// The visible area; empty uses this object's rect.
  Ref<RectTransform> viewport;
  bool horizontal = false;
  bool vertical = true;
  ScrollMovement movementType = ScrollMovement::Elastic;
  /// Seconds the elastic spring takes to settle, roughly.
  float elasticity = 0.1f;
  bool inertia = true;
  /// Fraction of the speed left after one second of coasting.
  float decelerationRate = 0.135f;
  /// Value 0 at the top; kept in step with the view both ways.
  Ref<Scrollbar> verticalScrollbar;

  /// After the view moved (drag, inertia, springs, code) or its sizes changed, with
  /// normalizedPosition(); checked once per frame.
  Signal<glm::vec2> onValueChanged;

  glm::vec2 normalizedPosition();
  void SetNormalizedPosition(glm::vec2 position);
  float horizontalNormalizedPosition() { return normalizedPosition().x; }
  float verticalNormalizedPosition() { return normalizedPosition().y; }
  void SetHorizontalNormalizedPosition(float x);
  void SetVerticalNormalizedPosition(float y);
  /// Canvas units per second of the content, from the last drag or the coasting after it.
  glm::vec2 velocity() const { return velocity_; }
  void SetVelocity(glm::vec2 v) { velocity_ = v; }
  /// Stops inertia at once (springs still settle).
  void StopMovement() { velocity_ = glm::vec2(0); }
  bool isDragging() const { return dragging_; }

  /// The content's rect and the view's, in the view's space (canvas units).
  UiRect contentBounds();
  UiRect viewBounds();

  bool HandlesDrag() const override { return true; }
  void OnInitializeDrag(const PointerEvent& e) override;
  void OnBeginDrag(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void OnEndDrag(const PointerEvent& e) override;

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void Fields(FieldVisitor& v) override;

 private:
  RectTransform* viewRect() const;
  void UpdateBounds();
  glm::vec2 CalculateOffset(glm::vec2 delta) const;
  void SetContentAnchoredPosition(glm::vec2 position);
  void SetNormalizedAxis(float value, int axis);
  float NormalizedAxis(int axis) const;
  void UpdateScrollbar(glm::vec2 offset);
  void LinkScrollbar();

  UiRect view_;
  UiRect content_;
  glm::vec2 velocity_{0};
  glm::vec2 pointerStart_{0};
  glm::vec2 contentStart_{0};
  bool dragging_ = false;
  // What the last frame saw, to notice moves and resizes.
  UiRect prevView_, prevContent_;
  glm::vec2 prevPosition_{0};
  bool hasPrev_ = false;
  Ref<Scrollbar> listenedBar_;
  uint64_t barListener_ = 0;
  bool updatingBar_ = false;
};

}  // namespace platform
