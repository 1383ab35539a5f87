/*
 * Scrolls a content rect inside a view by changing the content's anchored position. UpdateBounds
 * measures both in the view's space into view_ and content_, and the offset and normalized
 * calculations read those cached values, so it has to run after anything moves. Drag events place
 * the content directly; LateUpdate then adds inertia and spring-back, measures the drag's speed,
 * and on a change updates the scrollbar and tells listeners. The scrollbar can also drive the
 * content, with updatingBar_ breaking the loop between the two.
 */
#include "platform/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scrollbar.h"

namespace platform {

namespace {

// How far content moves when pulled `overStretching` past an edge: less and less the further
// it goes, never more than the view.
float RubberDelta(float overStretching, float viewSize) {
  // A view without size allows no stretch, and the division below needs a size above zero.
  if (viewSize <= 0) return 0;
  // Pulling 100 past the edge of a 1000 view moves the content about 52; the result nears 1000 but
  // never passes it. The sign follows the pull.
  return (1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
         (overStretching < 0 ? -1.0f : 1.0f);
}

// A critically damped spring toward `target` (the classic game-engine smooth damp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // Keeps omega finite when the smooth time is zero.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2 / smoothTime;
  const float x = omega * dt;
  // A cheap approximation of exp(-x) that stays stable for long frames.
  const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // True once the step has reached or passed the target; landing exactly on it and dropping the
  // velocity prevents swinging back.
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = 0;
  }
  return out;
}

UiRect BoundsIn(const RectTransform& space, const RectTransform& rt) {
  // Content is nearly always the view's child: spare the walks up to the canvas.
  const glm::mat4 m = rt.parentRect() == &space
                          ? rt.LocalMatrixIn(space.rect())
                          : glm::inverse(space.canvasFromLocal()) * rt.canvasFromLocal();
  const UiRect r = rt.rect();
  const glm::vec2 corners[4] = {r.min, {r.min.x, r.max().y}, r.max(), {r.max().x, r.min.y}};
  glm::vec2 out[4];
  for (int i = 0; i < 4; ++i) out[i] = glm::vec2(m * glm::vec4(corners[i], 0, 1));
  return UiRect::Bounds(out);
}

}  // namespace

RectTransform* ScrollRect::viewRect() const {
  // Without a viewport the scroll rect's own rect is the view.
  return viewport ? viewport.get() : GetComponent<RectTransform>();
}

void ScrollRect::UpdateBounds() {
  RectTransform* view = viewRect();
  view_ = view ? view->rect() : UiRect{};
  if (!content || !view) {
    // With nothing to scroll, equal bounds make every offset zero.
    content_ = view_;
    return;
  }
  content_ = BoundsIn(*view, *content);
  // Content smaller than the view acts as if it filled it, grown about its pivot: it cannot be
  // scrolled, only pulled and let go.
  const glm::vec2 pivot = content->pivot();
  for (int a = 0; a < 2; ++a) {
    const float excess = view_.size[a] - content_.size[a];
    if (excess > 0) {
      // A 400 high list with its pivot at the top, in a 1000 view, has its lower edge moved down
      // by 600 while its top stays put.
      content_.min[a] -= excess * pivot[a];
      content_.size[a] = view_.size[a];
    }
  }
}

UiRect ScrollRect::contentBounds() {
  UpdateBounds();
  return content_;
}

UiRect ScrollRect::viewBounds() {
  UpdateBounds();
  return view_;
}

// Gives the correction that would close a gap between content and view edge if the content moved
// by delta; zero means no gap. With a view from 0 to 500 and content from 20 to 820, x is -20.
// Gaps up to 0.001 are ignored as rounding noise.
glm::vec2 ScrollRect::CalculateOffset(glm::vec2 delta) const {
  glm::vec2 offset(0);
  if (movementType == ScrollMovement::Unrestricted) return offset;
  const glm::vec2 min = content_.min + delta, max = content_.max() + delta;
  if (horizontal) {
    const float toMin = view_.min.x - min.x, toMax = view_.max().x - max.x;
    if (toMin < -0.001f) {
      offset.x = toMin;
    } else if (toMax > 0.001f) {
      offset.x = toMax;
    }
  }
  if (vertical) {
    const float toMin = view_.min.y - min.y, toMax = view_.max().y - max.y;
    if (toMax > 0.001f) {
      offset.y = toMax;
    } else if (toMin < -0.001f) {
      offset.y = toMin;
    }
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(glm::vec2 position) {
  if (!content) return;
  const glm::vec2 now = content->anchoredPosition();
  // An axis that is switched off keeps its present place.
  if (!horizontal) position.x = now.x;
  if (!vertical) position.y = now.y;
  if (position != now) {
    content->SetAnchoredPosition(position);
    UpdateBounds();
  }
}

float ScrollRect::NormalizedAxis(int a) const {
  const float hidden = content_.size[a] - view_.size[a];
  // Nothing to scroll: the list is at its start (the top, or the left).
  if (hidden <= 0.001f) return a == 1 ? 1.0f : 0.0f;
  // On y, 0 shows the bottom and 1 the top: with content 1500 high in a 1000 view, 500 is hidden,
  // and a content edge 500 below the view's gives 1.
  return (view_.min[a] - content_.min[a]) / hidden;
}

glm::vec2 ScrollRect::normalizedPosition() {
  UpdateBounds();
  return {NormalizedAxis(0), NormalizedAxis(1)};
}

void ScrollRect::SetNormalizedAxis(float value, int a) {
  if (!content) return;
  UpdateBounds();
  const float hidden = content_.size[a] - view_.size[a];
  // NormalizedAxis solved for the content's lower edge. The value is not clamped, so one outside 0
  // to 1 places the content past an edge.
  const float wantMin = view_.min[a] - value * hidden;
  glm::vec2 position = content->anchoredPosition();
  const float move = wantMin - content_.min[a];
  if (std::abs(move) > 0.001f) {
    position[a] += move;
    content->SetAnchoredPosition(position);
    UpdateBounds();
  }
  // Leftover inertia would carry the content away from the place just set.
  velocity_[a] = 0;
}

void ScrollRect::SetNormalizedPosition(glm::vec2 p) {
  SetNormalizedAxis(p.x, 0);
  SetNormalizedAxis(p.y, 1);
}

void ScrollRect::SetHorizontalNormalizedPosition(float x) {
  SetNormalizedAxis(x, 0);
}
void ScrollRect::SetVerticalNormalizedPosition(float y) {
  SetNormalizedAxis(y, 1);
}

void ScrollRect::OnInitializeDrag(const PointerEvent&) {
  // Runs when the pointer goes down, so a touch stops a gliding list even if no drag follows.
  velocity_ = glm::vec2(0);
}

void ScrollRect::OnBeginDrag(const PointerEvent& e) {
  RectTransform* view = viewRect();
  if (!content || !view || !CanvasGroup::EffectiveInteractable(gameObject())) return;
  UpdateBounds();
  // Measured in the view's space, which stays still while the content moves under the finger.
  if (!view->ScreenPointToLocal(e.position, pointerStart_)) return;
  contentStart_ = content->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(const PointerEvent& e) {
  RectTransform* view = viewRect();
  glm::vec2 local;
  if (!dragging_ || !content || !view || !view->ScreenPointToLocal(e.position, local)) return;
  UpdateBounds();
  // Worked out from the start of the drag, not added up per event, so the content returns exactly
  // when the finger does.
  glm::vec2 position = contentStart_ + (local - pointerStart_);
  // Past an edge the content follows the finger less and less.
  const glm::vec2 offset = CalculateOffset(position - content->anchoredPosition());
  // This puts the content back at the edge; the elastic case then gives part of the pull back. For
  // 100 too far in a 1000 view, it ends about 52 past the edge. Clamped content stays at the edge.
  position += offset;
  if (movementType == ScrollMovement::Elastic) {
    for (int a = 0; a < 2; ++a) {
      if (offset[a] != 0) position[a] -= RubberDelta(offset[a], view_.size[a]);
    }
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(const PointerEvent&) {
  // The velocity is kept, so LateUpdate can let the content glide on.
  dragging_ = false;
}

void ScrollRect::LinkScrollbar() {
  if (listenedBar_.get() == verticalScrollbar.get()) return;
  // Must happen while listenedBar_ still names the old bar, as barListener_ belongs to that one.
  if (Scrollbar* old = listenedBar_.get()) old->onValueChanged.RemoveListener(barListener_);
  listenedBar_ = verticalScrollbar;
  if (Scrollbar* bar = listenedBar_.get()) {
    Ref<ScrollRect> self(this);
    barListener_ = bar->onValueChanged.AddListener([self](float v) {
      // The bar counts from the top and the normalized position from the bottom, hence 1 - v.
      // Changes made by UpdateScrollbar are ignored, or they would write back into the content and
      // stop its glide.
      if (self && !self->updatingBar_) self->SetVerticalNormalizedPosition(1 - v);
    });
  }
}

void ScrollRect::OnEnable() {
  LinkScrollbar();
}

void ScrollRect::OnDisable() {
  if (Scrollbar* bar = listenedBar_.get()) bar->onValueChanged.RemoveListener(barListener_);
  // Forgetting the bar makes LinkScrollbar attach again on the next enable.
  listenedBar_ = nullptr;
  dragging_ = false;
  velocity_ = glm::vec2(0);
}

void ScrollRect::UpdateScrollbar(glm::vec2 offset) {
  Scrollbar* bar = verticalScrollbar.get();
  if (!bar) return;
  updatingBar_ = true;
  // The handle shows the visible share: 500 of 2000 gives 0.25, and pulling 100 past the edge
  // shrinks it to 0.2.
  bar->size = content_.size.y > 0
                  ? std::clamp((view_.size.y - std::abs(offset.y)) / content_.size.y, 0.0f, 1.0f)
                  : 1.0f;
  bar->SetValue(1 - NormalizedAxis(1));
  updatingBar_ = false;
}

void ScrollRect::LateUpdate() {
  LinkScrollbar();  // code may have set another bar
  if (!content) return;
  UpdateBounds();
  // Unscaled time keeps lists moving while the game is paused.
  const float dt = engine().clock().unscaledDeltaTime;
  glm::vec2 offset = CalculateOffset(glm::vec2(0));
  // The measured speed below divides by dt.
  if (dt > 0) {
    if (!dragging_ && (offset != glm::vec2(0) || velocity_ != glm::vec2(0))) {
      glm::vec2 position = content->anchoredPosition();
      for (int a = 0; a < 2; ++a) {
        if (!(a == 0 ? horizontal : vertical)) {
          velocity_[a] = 0;
          continue;
        }
        if (movementType == ScrollMovement::Elastic && offset[a] != 0) {
          float speed = velocity_[a];
          // The target is the place where the gap is closed. The spring starts with the glide's
          // velocity, so a flick past the edge slows and returns smoothly.
          position[a] = SmoothDamp(position[a], position[a] + offset[a], speed, elasticity, dt);
          velocity_[a] = std::abs(speed) < 1 ? 0 : speed;
        } else if (inertia) {
          // decelerationRate is the share of speed left after one second, whatever the frame rate:
          // at 0.25, half a second leaves half. Speeds under 1 unit per second are cut to zero, so
          // the glide ends.
          velocity_[a] *= std::pow(decelerationRate, dt);
          if (std::abs(velocity_[a]) < 1) velocity_[a] = 0;
          position[a] += velocity_[a] * dt;
        } else {
          velocity_[a] = 0;
        }
      }
      if (movementType == ScrollMovement::Clamped)
        position += CalculateOffset(position - content->anchoredPosition());
      SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia) {
      const glm::vec2 measured = (content->anchoredPosition() - prevPosition_) / dt;
      // Blends toward the newest speed, a fifth of the way for a 0.02 s frame, so one uneven frame
      // doesn't decide the flick. It needs prevPosition_ from the last recorded change, so it
      // comes before the update below.
      velocity_ += (measured - velocity_) * std::min(dt * 10, 1.0f);
    }
  }
  const glm::vec2 position = content->anchoredPosition();
  if (!hasPrev_ || view_ != prevView_ || content_ != prevContent_ || position != prevPosition_) {
    offset = CalculateOffset(glm::vec2(0));
    UpdateScrollbar(offset);
    // The first pass only records the state and sets the bar; listeners hear of later changes.
    if (hasPrev_) onValueChanged.Invoke(normalizedPosition());
    prevView_ = view_;
    prevContent_ = content_;
    // Read before the listeners ran: if one of them moved the content, the next frame sees a
    // difference and reports it.
    prevPosition_ = position;
    hasPrev_ = true;
  }
}

void ScrollRect::Fields(FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("content", content);
  v.Field("viewport", viewport);
  v.Field("horizontal", horizontal);
  v.Field("vertical", vertical);
  v.Field("movementType", movementType);
  v.Field("elasticity", elasticity);
  v.Field("inertia", inertia);
  v.Field("decelerationRate", decelerationRate);
  v.Field("verticalScrollbar", verticalScrollbar);
}

}  // namespace platform
