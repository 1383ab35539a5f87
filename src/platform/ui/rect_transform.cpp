/*
 * Works out a UI object's rect and place from anchors, pivot, size and offset, asking the parents
 * afresh on each call instead of caching. The place is also written to Transform, and applied_
 * remembers what was written, so a different value found there later counts as an outside move and
 * is folded into anchoredPosition_. Setters therefore follow one order: sync, change the field,
 * apply. Matrices are chained upwards to the root canvas for drawing positions and hit tests.
 */
#include "platform/ui/rect_transform.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"

namespace platform {

namespace {
// A point is scaled first, then rotated, then moved, which keeps the pivot at `position` whatever
// the scale and rotation.
glm::mat4 Compose(glm::vec3 position, const glm::quat& rotation, glm::vec3 scale) {
  return glm::scale(glm::translate(glm::mat4(1), position) * glm::mat4_cast(rotation), scale);
}
glm::vec2 Apply(const glm::mat4& m, glm::vec2 p) {
  return glm::vec2(m * glm::vec4(p, 0, 1));
}
}  // namespace

bool RectTransform::IsRootCanvasObject(const GameObject& go) {
  if (!go.GetComponent<Canvas>()) return false;
  return !go.parent() || !go.parent()->GetComponentInParent<Canvas>();
}

RectTransform* RectTransform::parentRect() const {
  GameObject* parent = gameObject().parent();
  return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

// The walk goes on past the first canvas found, so with nested canvases the highest one wins.
Canvas* RectTransform::rootCanvas() const {
  Canvas* found = nullptr;
  for (const GameObject* go = &gameObject(); go; go = go->parent()) {
    if (auto* c = go->GetComponent<Canvas>()) found = c;
  }
  return found;
}

UiRect RectTransform::ParentRectValue() const {
  const RectTransform* parent = parentRect();
  return parent ? parent->rect() : UiRect{};
}

UiRect RectTransform::RectIn(const UiRect& parentRect) const {
  const glm::vec2 size = (anchorMax_ - anchorMin_) * parentRect.size + sizeDelta_;
  return {-pivot_ * size, size};
}

// Recurses through the parents' rects until the root canvas supplies its own, so the cost grows
// with depth.
UiRect RectTransform::rect() const {
  if (IsRootCanvasObject(gameObject())) return GetComponent<Canvas>()->rect();
  return RectIn(ParentRectValue());
}

// For a parent spanning -500 to 500, anchors 0 to 1, pivot 0.25 and offset 10, the reference point
// is -250 and the result -240.
glm::vec2 RectTransform::LocalPositionIn(const UiRect& parentRect) const {
  SyncFromTransform();
  const glm::vec2 lo = parentRect.min + anchorMin_ * parentRect.size;
  const glm::vec2 hi = parentRect.min + anchorMax_ * parentRect.size;
  return lo + (hi - lo) * pivot_ + anchoredPosition_;
}

glm::mat4 RectTransform::LocalMatrixIn(const UiRect& parentRect) const {
  const Transform& t = transform();
  const glm::vec3 position(LocalPositionIn(parentRect), t.localPosition().z);
  return Compose(position, t.localRotation(), t.localScale() * feedbackScale_);
}

glm::mat4 RectTransform::LocalMatrixOf(const GameObject& go) {
  if (IsRootCanvasObject(go)) return glm::mat4(1);
  const auto* rt = go.GetComponent<RectTransform>();
  if (rt && rt->parentRect()) return rt->LocalMatrixIn(rt->ParentRectValue());
  // Not placed by the UI layout: Transform says where it is.
  const Transform& t = go.transform();
  const float feedback = rt ? rt->feedbackScale_ : 1.0f;
  return Compose(t.localPosition(), t.localRotation(), t.localScale() * feedback);
}

// Solves LocalPositionIn for the offset: with the reference point at -250, an object moved to -200
// gets an anchored position of 50. It uses the current anchors and pivot, so it must run before
// either changes, or the outside move would be measured from the wrong point. Until the first
// apply there is nothing to compare with, and the fields win over Transform.
void RectTransform::SyncFromTransform() const {
  if (!hasApplied_) return;
  const glm::vec3 now = transform().localPosition();
  if (now == applied_) return;
  // Someone else moved the object: keep the anchors, follow the new place.
  const UiRect parent = ParentRectValue();
  const glm::vec2 lo = parent.min + anchorMin_ * parent.size;
  const glm::vec2 hi = parent.min + anchorMax_ * parent.size;
  anchoredPosition_ = glm::vec2(now) - (lo + (hi - lo) * pivot_);
  applied_ = now;
}

glm::vec2 RectTransform::anchoredPosition() const {
  SyncFromTransform();
  return anchoredPosition_;
}

void RectTransform::ApplyToTransform(const UiRect& parentRect) {
  SyncFromTransform();
  Transform& t = transform();
  const glm::vec3 now = t.localPosition();
  const glm::vec3 target(LocalPositionIn(parentRect), now.z);
  // Unchanged positions are not rewritten, so Transform revisions only move on real changes.
  if (target != now) t.SetLocalPosition(target);
  // Recorded even when nothing was written, because this is what starts the tracking of outside
  // moves.
  applied_ = target;
  hasApplied_ = true;
}

// Without a parent rect there is nothing to anchor to, and Transform keeps its position.
void RectTransform::ApplyToTransform() {
  if (const RectTransform* parent = parentRect()) ApplyToTransform(parent->rect());
}

// The anchored position is kept, so moving an anchor moves the object with it.
void RectTransform::SetAnchorMin(glm::vec2 v) {
  SyncFromTransform();
  anchorMin_ = v;
  ApplyToTransform();
}

void RectTransform::SetAnchorMax(glm::vec2 v) {
  SyncFromTransform();
  anchorMax_ = v;
  ApplyToTransform();
}

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
  SyncFromTransform();
  anchorMin_ = min;
  anchorMax_ = max;
  ApplyToTransform();
}

void RectTransform::SetPivot(glm::vec2 v) {
  SyncFromTransform();
  pivot_ = v;
  ApplyToTransform();
}

void RectTransform::SetSizeDelta(glm::vec2 v) {
  SyncFromTransform();
  sizeDelta_ = v;
  ApplyToTransform();
}

void RectTransform::SetAnchoredPosition(glm::vec2 v) {
  SyncFromTransform();
  anchoredPosition_ = v;
  ApplyToTransform();
}

// RectIn solved for sizeDelta: in a parent 1000 wide with anchors 0.25 to 0.75 the span is 500, so
// a size of 600 needs a delta of 100.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = axis == Axis::Horizontal ? 0 : 1;
  const glm::vec2 parentSize = ParentRectValue().size;
  glm::vec2 delta = sizeDelta_;
  delta[i] = size - parentSize[i] * (anchorMax_[i] - anchorMin_[i]);
  SetSizeDelta(delta);
}

// Both anchors collapse onto the edge, so sizeDelta becomes the size itself. For Right with inset
// 20, size 100 and pivot 0.5 the position is -70, which puts the right side at -20, 20 inside the
// parent.
void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  const bool end = edge == Edge::Top || edge == Edge::Right;
  const int i = edge == Edge::Top || edge == Edge::Bottom ? 1 : 0;
  glm::vec2 min = anchorMin_, max = anchorMax_, delta = sizeDelta_, position = anchoredPosition();
  min[i] = max[i] = end ? 1.0f : 0.0f;
  delta[i] = size;
  position[i] = end ? -inset - size * (1 - pivot_[i]) : inset + size * pivot_[i];
  SetAnchors(min, max);
  SetSizeDelta(delta);
  SetAnchoredPosition(position);
}

void RectTransform::StretchToParent() {
  SyncFromTransform();
  anchorMin_ = glm::vec2(0);
  anchorMax_ = glm::vec2(1);
  sizeDelta_ = glm::vec2(0);
  anchoredPosition_ = glm::vec2(0);
  ApplyToTransform();
}

// Each parent's matrix multiplies from the left, so the innermost transform acts first. The root
// canvas object is left out, as its space is the target.
glm::mat4 RectTransform::canvasFromLocal() const {
  glm::mat4 m(1);
  for (const GameObject* go = &gameObject(); go; go = go->parent()) {
    if (IsRootCanvasObject(*go)) break;
    m = LocalMatrixOf(*go) * m;
  }
  return m;
}

glm::mat4 RectTransform::screenFromLocal() const {
  const Canvas* canvas = rootCanvas();
  return canvas ? canvas->screenFromCanvas() * canvasFromLocal() : canvasFromLocal();
}

std::array<glm::vec2, 4> RectTransform::GetScreenCorners() const {
  const glm::mat4 m = screenFromLocal();
  const UiRect r = rect();
  return {Apply(m, r.min), Apply(m, {r.min.x, r.max().y}), Apply(m, r.max()),
          Apply(m, {r.max().x, r.min.y})};
}

glm::vec2 RectTransform::ScreenCenter() const {
  return Apply(screenFromLocal(), rect().center());
}

bool RectTransform::ScreenPointToLocal(glm::vec2 screenPoint, glm::vec2& local) const {
  const glm::mat4 m = screenFromLocal();
  // The 2D part only: UI objects turn about z, and a flat z scale must not make it singular.
  const glm::mat2 linear{glm::vec2(m[0]), glm::vec2(m[1])};
  // A uniform scale of 0 gives a determinant of 0 and ends here with `local` unwritten; callers
  // must check the result before reading it.
  if (std::abs(glm::determinant(linear)) < 1e-12f) return false;
  local = glm::inverse(linear) * (screenPoint - glm::vec2(m[3]));
  return true;
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screenPoint) const {
  glm::vec2 local;
  return ScreenPointToLocal(screenPoint, local) && rect().Contains(local);
}

// Syncing first lets the visitor see outside moves. A visitor may also change the fields, so the
// place is applied again afterwards, but only if it had been applied before.
void RectTransform::Fields(FieldVisitor& v) {
  SyncFromTransform();
  v.Field("anchorMin", anchorMin_);
  v.Field("anchorMax", anchorMax_);
  v.Field("pivot", pivot_);
  v.Field("anchoredPosition", anchoredPosition_);
  v.Field("sizeDelta", sizeDelta_);
  if (hasApplied_) ApplyToTransform();
}

}  // namespace platform
