/*
 * Turns the primary pointer's state into press, drag, click and selection calls on UI widgets.
 * ProcessInput() raycasts when the pointer goes down, remembers the widgets found as the press and
 * drag targets, follows them while the pointer is held, and hands over to Release() when it goes
 * up. captured_ ties these steps together: it is set when a press hits the UI and cleared by
 * Release(). Handlers run game code that may destroy widgets, so targets are kept as Refs and
 * looked up again for each call.
 */
#include "platform/ui/event_system.h"

#include <exception>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/ui_layout.h"

namespace platform {

namespace {

using Wants = bool (PointerHandler::*)() const;

// The nearest live handler of a kind, from `go` upwards.
Behaviour* FindHandler(GameObject* go, Wants wants) {
  for (; go; go = go->parent()) {
    for (auto& c : go->components()) {
      auto* b = dynamic_cast<Behaviour*>(c.get());
      auto* h = dynamic_cast<PointerHandler*>(c.get());
      // A component must be both a Behaviour and a PointerHandler to count. On one object the
      // first match in component order wins.
      if (b && h && b->isActiveAndEnabled() && !b->destroyQueued() && (h->*wants)()) return b;
    }
  }
  return nullptr;
}

// Calls `fn` with the handler behind `ref`, if it is still there. A handler runs game code: it
// may destroy its own object (so it is kept alive for the call) or throw (logged, so the pointer
// is never left stuck).
template <typename Fn>
void Send(const Ref<Behaviour>& ref, const char* what, Fn&& fn) {
  Behaviour* b = ref.get();
  auto* h = dynamic_cast<PointerHandler*>(b);
  if (!h) return;
  auto keep = b->shared_from_this();
  try {
    fn(*h);
  } catch (const std::exception& e) {
    Log::Error("UI ", what, " handler threw: ", e.what());
  }
}

bool HitsEntry(const UiGraphicEntry& e, glm::vec2 p) {
  if (!e.graphic->raycastTarget || !e.blocksRaycasts) return false;
  // The clip is tested with the screen point itself, while the rect further down needs the point
  // in the graphic's own space.
  if (e.clipped && !e.clip.Contains(p)) return false;
  const glm::mat4& m = e.screenFromLocal;
  const glm::mat2 linear{glm::vec2(m[0]), glm::vec2(m[1])};
  const float det = glm::determinant(linear);
  // A graphic scaled to almost nothing has no usable inverse, so it cannot be hit.
  if (det > -1e-12f && det < 1e-12f) return false;
  // Undoes the translation, then the scale and rotation: with scale 2 and translation (100, 50),
  // the screen point (140, 90) becomes (20, 20).
  const glm::vec2 local = glm::inverse(linear) * (p - glm::vec2(m[3]));
  return e.rect.Contains(local);
}

}  // namespace

EventSystem::EventSystem(Engine& engine) : engine_(engine) {}

std::vector<UiRaycastHit> EventSystem::RaycastAll(glm::vec2 screenPoint) {
  std::vector<UiRaycastHit> hits;
  std::vector<UiGraphicEntry> entries;
  const auto canvases = UiLayout::RootCanvases(engine_.scene());
  // Canvases and the entries within each are both read backwards, so what is drawn last comes
  // first in the hits.
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    entries.clear();
    layout_.Collect(**it, entries);
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
      if (HitsEntry(*e, screenPoint))
        hits.push_back({&e->graphic->gameObject(), e->graphic, e->canvas});
    }
  }
  return hits;
}

bool EventSystem::IsPointerOverUI(glm::vec2 screenPoint) {
  return !RaycastAll(screenPoint).empty();
}

GameObject* EventSystem::currentSelectedGameObject() const {
  return selected_ ? &selected_->gameObject() : nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
  Select(go ? FindHandler(go, &PointerHandler::HandlesSelection) : nullptr);
}

void EventSystem::Select(Behaviour* handler) {
  if (selected_.get() == handler) return;
  const Ref<Behaviour> old = selected_;
  // The new holder is stored before either handler runs, so currentSelectedGameObject() already
  // returns it inside OnDeselect().
  selected_ = handler;
  Send(old, "deselect", [](PointerHandler& h) { h.OnDeselect(); });
  Send(selected_, "select", [](PointerHandler& h) { h.OnSelect(); });
}

PointerEvent EventSystem::MakeEvent(const PointerState& pointer) const {
  PointerEvent e;
  e.position = pointer.position;
  e.delta = pointer.delta;
  e.pressPosition = pressPosition_;
  e.dragging = dragging_;
  return e;
}

Behaviour* EventSystem::PressHandlerAt(glm::vec2 screenPoint) {
  const auto hits = RaycastAll(screenPoint);
  // Only the parents of the topmost graphic are searched. If none of them handles a press the
  // result is null, even when a button lies behind that graphic.
  return hits.empty() ? nullptr
                      : FindHandler(hits.front().gameObject, &PointerHandler::HandlesPress);
}

void EventSystem::AfterUpdate() {
  layout_.Update(engine_.scene());
}

void EventSystem::ProcessInput() {
  Input* input = engine_.GetSubsystem<Input>();
  if (!input) {
    // This step runs again and again, so the flag limits the warning to one.
    if (!warnedNoInput_) Log::Warning("EventSystem: no Input subsystem; the UI gets no pointer");
    warnedNoInput_ = true;
    return;
  }
  const PointerState& pointer = input->pointer();

  if (pointer.down) {
    const auto hits = RaycastAll(pointer.position);
    press_ = nullptr;
    drag_ = nullptr;
    dragging_ = false;
    // A hit counts even if no handler is found for it, so a plain panel keeps the press from the
    // 3D world.
    captured_ = !hits.empty();
    if (!captured_) {
      // A tap on the 3D world takes the focus away from a text field too.
      Select(nullptr);
    } else {
      pressInside_ = true;
      pressPosition_ = pointer.position;
      GameObject* top = hits.front().gameObject;
      press_ = FindHandler(top, &PointerHandler::HandlesPress);
      drag_ = FindHandler(top, &PointerHandler::HandlesDrag);
      // Found before any handler runs, since Select() calls game code that could change the tree.
      const Ref<Behaviour> selectable = FindHandler(top, &PointerHandler::HandlesSelection);
      input->TakePointer();
      const PointerEvent e = MakeEvent(pointer);
      Select(selectable.get());
      Send(press_, "press", [&](PointerHandler& h) { h.OnPress(e); });
      Send(drag_, "drag", [&](PointerHandler& h) { h.OnInitializeDrag(e); });
    }
  }
  if (!captured_) return;
  // Repeated for each step of the press, the one with the release included, because Release()
  // clears captured_ only later.
  input->TakePointer();

  if (pointer.held && !pointer.down) {
    // The threshold grows with the screen density but does not shrink below dpiScale 1: the
    // default 10 becomes 20 pixels at dpiScale 2 and stays 10 at 0.5.
    const float threshold = dragThreshold * std::max(engine_.screen().dpiScale, 1.0f);
    if (!dragging_ && drag_ && glm::length(pointer.position - pressPosition_) >= threshold) {
      // Set before the event is made, so the OnBeginDrag() and OnRelease() calls below see
      // dragging as true.
      dragging_ = true;
      const PointerEvent e = MakeEvent(pointer);
      Send(drag_, "drag", [&](PointerHandler& h) { h.OnBeginDrag(e); });
      // The drag belongs to another widget: the press is over without a click.
      if (press_ && press_ != drag_) {
        Send(press_, "release", [&](PointerHandler& h) { h.OnRelease(e); });
        press_ = nullptr;
      }
    }
    if (dragging_) {
      const PointerEvent e = MakeEvent(pointer);
      Send(drag_, "drag", [&](PointerHandler& h) { h.OnDrag(e); });
    }
    if (press_) {
      // Handlers are compared, not graphics, so moving from a button's label to its background
      // still counts as inside.
      const bool inside = PressHandlerAt(pointer.position) == press_.get();
      if (inside != pressInside_) {
        pressInside_ = inside;
        Send(press_, "press", [&](PointerHandler& h) { h.OnPressInsideChanged(inside); });
      }
    }
  }

  // The event is built before Release() resets dragging_, so the final calls still carry the drag
  // state. A press and release seen in the same step also end here, having skipped the held
  // branch.
  if (pointer.up) Release(MakeEvent(pointer));
}

void EventSystem::Release(const PointerEvent& e) {
  // Clear the state first: a handler may start a new scene or destroy this press's widgets.
  const Ref<Behaviour> press = press_, drag = drag_;
  const bool dragging = dragging_;
  press_ = nullptr;
  drag_ = nullptr;
  dragging_ = false;
  captured_ = false;
  if (dragging) {
    // The last movement is delivered before the drag ends, so the widget finishes at the release
    // position.
    if (e.delta != glm::vec2(0)) Send(drag, "drag", [&](PointerHandler& h) { h.OnDrag(e); });
    Send(drag, "drag", [&](PointerHandler& h) { h.OnEndDrag(e); });
  }
  // Empty when a drag on another widget took over: that press already had its OnRelease() and gets
  // no click.
  if (!press) return;
  Send(press, "release", [&](PointerHandler& h) { h.OnRelease(e); });
  // OnRelease() may have destroyed the widget or moved things, so the reference is checked and the
  // raycast made again after it.
  if (press && PressHandlerAt(e.position) == press.get())
    Send(press, "click", [&](PointerHandler& h) { h.OnClick(e); });
}

}  // namespace platform
