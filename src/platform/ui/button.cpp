#include "platform/ui/button.h"

#include <exception>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace platform {

void Button::AddPersistentListener(std::function<void()> listener) {
  if (listener) persistent_.push_back(std::move(listener));
}

bool Button::IsInteractable() const {
  return interactable && CanvasGroup::EffectiveInteractable(gameObject());
}

void Button::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
  ApplyVisuals();
}

void Button::Start() {
  if (!isPlayDefaultButtonSound) return;
  // Persistent, so code that rewires onClick keeps the sound. Looked up at each click: the
  // sound's owner may come or go after the button started.
  Engine* owner = &engine();
  AddPersistentListener([owner] {
    if (auto* events = owner->GetSubsystem<EventSystem>(); events && events->defaultButtonSound)
      events->defaultButtonSound();
  });
}

void Button::OnPress(const PointerEvent&) {
  if (!IsInteractable()) return;
  pressed_ = true;
  inside_ = true;
  ApplyVisuals();
}

void Button::OnRelease(const PointerEvent&) {
  pressed_ = false;
  inside_ = false;
  ApplyVisuals();
}

void Button::OnPressInsideChanged(bool inside) {
  inside_ = inside;
  ApplyVisuals();
}

void Button::OnClick(const PointerEvent&) {
  Click();
}

void Button::Click() {
  if (!IsInteractable()) return;
  // A listener may destroy the button's object: keep this component (and its signal) alive
  // until the listeners are done, and work on a copy of the persistent list.
  auto keep = shared_from_this();
  const std::string name = gameObject().name;
  auto persistent = persistent_;
  try {
    for (auto& fn : persistent) fn();
    onClick.Invoke();
  } catch (const std::exception& e) {
    Log::Error("a click listener of button '", name, "' threw: ", e.what());
  }
}

void Button::OnDisable() {
  pressed_ = false;
  inside_ = false;
  ApplyVisuals();
}

void Button::LateUpdate() {
  // `interactable` is a plain field; pick up changes made by code.
  if (interactable != shownInteractable_) ApplyVisuals();
}

void Button::ApplyVisuals() {
  shownInteractable_ = interactable;
  const bool showPressed = pressed_ && inside_;
  if (auto* rt = GetComponent<RectTransform>())
    rt->SetFeedbackScale(showPressed ? pressedScale : 1);
  if (Graphic* g = targetGraphic.get()) {
    g->SetTint(!interactable ? disabledColor : showPressed ? pressedColor : glm::vec4(1));
  }
}

void Button::Fields(FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("interactable", interactable);
  v.Field("targetGraphic", targetGraphic);
  v.Field("pressedScale", pressedScale);
  v.Field("pressedColor", pressedColor);
  v.Field("disabledColor", disabledColor);
  v.Field("isPlayDefaultButtonSound", isPlayDefaultButtonSound);
}

}  // namespace platform
