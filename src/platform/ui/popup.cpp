/*
 * Runs a dialog from opening to destruction. Open builds a backdrop beside the popup and starts
 * tweens of scale and alpha; Close reverses them, and the end of its group fade calls onClosed and
 * queues the object's destruction, after which OnDestroy takes the backdrop along. The flags
 * opened_ and closing_ are never reset, so a popup that has begun closing cannot be opened again.
 * Callbacks hold a Ref and test it, since the popup may be gone when they run.
 */
#include "platform/ui/popup.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/screen_cover.h"

namespace platform {

GameObject* Popup::backdrop() const {
  return backdrop_.get();
}

void Popup::PressBack() {
  if (Button* button = backButton.get(); button && button->gameObject().activeInHierarchy())
    button->Click();
}

// Later matches overwrite earlier ones, so the answer depends on the search returning popups in
// scene order.
Popup* Popup::Topmost(Scene& scene) {
  Popup* top = nullptr;
  for (Popup* popup : scene.FindObjectsOfType<Popup>())
    if (popup->isOpen() && !popup->destroyQueued() && !popup->gameObject().destroyQueued())
      top = popup;
  return top;
}

void Popup::Awake() {
  WireCloseButtons();
}

// Runs at Awake and at each Open; wired_ keeps a button from getting a second listener. Empty
// entries are skipped unrecorded, so one filled in later is wired by the next Open.
void Popup::WireCloseButtons() {
  Ref<Popup> self(this);
  for (const Ref<Button>& button : closeButtons) {
    if (!button || std::find(wired_.begin(), wired_.end(), button) != wired_.end()) continue;
    button->AddPersistentListener([self] {
      if (self) self->Close();
    });
    wired_.push_back(button);
  }
}

CanvasGroup& Popup::Group() {
  if (auto* g = GetComponent<CanvasGroup>()) return *g;
  return gameObject().AddComponent<CanvasGroup>();
}

// A popup without a parent gets no backdrop, and a repeated Open keeps the one it has.
void Popup::MakeBackdrop() {
  GameObject* parent = gameObject().parent();
  if (!parent || backdrop_) return;
  GameObject& go = scene().CreateGameObject(gameObject().name + "Backdrop", parent);
  go.SetLayer(gameObject().layer());
  go.AddComponent<RectTransform>();
  go.AddComponent<ScreenCover>();
  Image& image = go.AddComponent<Image>();
  image.color = backdropColor;
  // Just below the popup, so it darkens everything drawn before it.
  go.SetSiblingIndex(gameObject().GetSiblingIndex());
  if (closeOnBackdropTap) {
    Button& button = go.AddComponent<Button>();
    button.pressedScale = 1;
    button.pressedColor = glm::vec4(1);
    Ref<Popup> self(this);
    button.AddPersistentListener([self] {
      if (self) self->Close();
    });
  }
  backdrop_ = &go;
  backdropImage_ = &image;
}

void Popup::Open() {
  if (closing_) {
    Log::Warning("popup '", gameObject().name, "' is closing and cannot open again");
    return;
  }
  // Read on the first Open only: later the scale may be mid-tween, and a popup caught at 0.9 would
  // take that as its full size.
  if (!opened_) restScale_ = transform().localScale();
  opened_ = true;
  WireCloseButtons();  // buttons code added after Awake
  MakeBackdrop();
  CanvasGroup& group = Group();
  group.alpha = 0;
  transform().SetLocalScale(restScale_ * startScale);
  Tween::Scale(transform(), restScale_, duration).Ease(Ease::OutBack).Unscaled();
  Tween::Fade(group, 1, duration).Ease(Ease::OutQuad).Unscaled();
  if (Image* image = backdropImage_.get()) {
    image->color.a = 0;
    Tween::Fade(*image, backdropColor.a, duration).Ease(Ease::OutQuad).Unscaled();
  }
}

void Popup::Close() {
  if (closing_) return;
  closing_ = true;
  // Closed without ever opening, restScale_ would still be its default of 1 rather than the
  // object's own scale.
  if (!opened_) restScale_ = transform().localScale();
  CanvasGroup& group = Group();
  // No second tap on a closing dialog.
  group.interactable = false;
  // An early Close can meet the opening scale tween still running; both would write the same
  // scale.
  Tween::Kill(transform());
  Tween::Scale(transform(), restScale_ * startScale, duration).Ease(Ease::InBack).Unscaled();
  if (Image* image = backdropImage_.get()) Tween::Fade(*image, 0, duration).Unscaled();
  Ref<Popup> self(this);
  Tween::Fade(group, 0, duration)
      .Ease(Ease::InQuad)
      .Unscaled()
      .OnComplete([self, name = gameObject().name] {
        if (!self) return;
        // A listener may destroy the popup itself; keep it alive and look before touching it.
        auto keep = self->shared_from_this();
        // An exception from a listener is logged here so that the destruction below still happens.
        try {
          self->onClosed.Invoke();
        } catch (const std::exception& e) {
          Log::Error("an onClosed listener of popup '", name, "' threw: ", e.what());
        }
        if (!self->destroyQueued() && !self->gameObject().destroyQueued())
          self->scene().Destroy(self->gameObject());
      });
}

void Popup::OnEnable() {
  if (GameObject* b = backdrop_.get()) b->SetActive(true);
}

void Popup::OnDisable() {
  // The backdrop is a sibling: it must not stay up when the popup is hidden on its own.
  if (GameObject* b = backdrop_.get()) b->SetActive(false);
}

// The backdrop is a sibling, so destroying the popup's object does not remove it.
void Popup::OnDestroy() {
  if (GameObject* b = backdrop_.get()) scene().Destroy(*b);
}

void Popup::Fields(FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("duration", duration);
  v.Field("startScale", startScale);
  v.Field("backdropColor", backdropColor);
  v.Field("closeOnBackdropTap", closeOnBackdropTap);
  v.Field("closeButtons", closeButtons);
  v.Field("backButton", backButton);
}

}  // namespace platform
