#pragma once
#include <array>
#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/ui/ui_rect.h"

namespace platform {

class Canvas;
class GameObject;

/// The rectangle of a UI object inside its parent's rectangle, in canvas units (the reference
/// pixels of the canvas, 1080 x 1920 by default). Anchors are fractions of the parent's rect, the
/// pivot a fraction of this rect; the anchored position is the pivot's offset from the anchor
/// reference point, and sizeDelta is the size beyond the anchors' span.
///
/// Rotation (about z) and scale come from the object's Transform. The layout keeps Transform's
/// local position (x, y) at the pivot's place in the parent; a local position written by other
/// code (a tween, SetParent keeping the world pose) moves the anchored position to match, as on
/// the engines whose content we follow. Main thread only.
class RectTransform final : public Component {
 public:
  enum class Axis { Horizontal, Vertical };
  enum class Edge { Left, Right, Top, Bottom };

  glm::vec2 anchorMin() const { return anchorMin_; }
  glm::vec2 anchorMax() const { return anchorMax_; }
  glm::vec2 pivot() const { return pivot_; }
  glm::vec2 sizeDelta() const { return sizeDelta_; }
  /// Canvas units from the anchor reference point to the pivot.
  glm::vec2 anchoredPosition() const;
  void SetAnchorMin(glm::vec2 v);
  void SetAnchorMax(glm::vec2 v);
  /// Sets both anchors at once (min, max).
  void SetAnchors(glm::vec2 min, glm::vec2 max);
  void SetPivot(glm::vec2 v);
  void SetSizeDelta(glm::vec2 v);
  void SetAnchoredPosition(glm::vec2 v);
  /// Sets the size along one axis (canvas units), keeping the anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  /// Stretches over the whole parent: anchors 0..1, no offsets.
  void StretchToParent();
  /// Anchors this rect to one edge of its parent, `inset` canvas units from it and `size` units
  /// along that edge's axis; the other axis is left as it is.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  /// This rect in its own space: origin at the pivot, canvas units. Always current (computed
  /// from the fields and the parents' rects), though layout drivers only run in the layout pass.
  UiRect rect() const;
  /// The parent's RectTransform, or null at the top of a UI tree.
  RectTransform* parentRect() const;
  /// The root canvas this object is drawn on, or null.
  Canvas* rootCanvas() const;

  /// Canvas space (origin at the canvas pivot) from this rect's own space, with every parent's
  /// rotation and scale.
  glm::mat4 canvasFromLocal() const;
  /// Screen pixels (origin bottom-left) from this rect's own space.
  glm::mat4 screenFromLocal() const;
  /// Corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
  std::array<glm::vec2, 4> GetScreenCorners() const;
  /// The rect's centre in screen pixels (where a scripted tap on this object lands).
  glm::vec2 ScreenCenter() const;
  /// Converts a screen point (pixels) into this rect's space; false when it cannot (no canvas,
  /// or a zero scale).
  bool ScreenPointToLocal(glm::vec2 screenPoint, glm::vec2& local) const;
  bool ContainsScreenPoint(glm::vec2 screenPoint) const;

  /// Extra scale about the pivot, for drawing and hit tests only (a button's press feedback).
  /// Not serialized; widgets set it.
  void SetFeedbackScale(float scale) { feedbackScale_ = scale; }
  float feedbackScale() const { return feedbackScale_; }

  // Used by the layout pass.
  /// This rect's own rect for a given parent rect.
  UiRect RectIn(const UiRect& parentRect) const;
  /// Where the pivot sits in the parent's space (what Transform's local x, y become).
  glm::vec2 LocalPositionIn(const UiRect& parentRect) const;
  /// The parent space from this rect's space for a given parent rect.
  glm::mat4 LocalMatrixIn(const UiRect& parentRect) const;
  /// Writes the pivot position into Transform's local position (z is kept).
  void ApplyToTransform(const UiRect& parentRect);
  void ApplyToTransform();

  /// The parent space from `go`'s space, for UI objects with or without a RectTransform.
  static glm::mat4 LocalMatrixOf(const GameObject& go);
  /// True for the object that carries the root canvas of its UI tree.
  static bool IsRootCanvasObject(const GameObject& go);

  void Fields(FieldVisitor& v) override;

 private:
  void EngineAwake() override { ApplyToTransform(); }
  void SyncFromTransform() const;
  UiRect ParentRectValue() const;

  glm::vec2 anchorMin_{0.5f};
  glm::vec2 anchorMax_{0.5f};
  glm::vec2 pivot_{0.5f};
  glm::vec2 sizeDelta_{100, 100};
  mutable glm::vec2 anchoredPosition_{0};
  // What the layout last wrote into Transform; a different value there was written by others.
  mutable glm::vec3 applied_{0};
  mutable bool hasApplied_ = false;
  float feedbackScale_ = 1;
};

}  // namespace platform
