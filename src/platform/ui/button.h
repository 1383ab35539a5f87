#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/core/signal.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_handler.h"

namespace platform {

/// A tappable widget. A click is a press and a release over the same button (a drag taken by a
/// scroll view in between cancels it); onClick's listeners then run in the order they were added.
/// While pressed the button is drawn at `pressedScale` about its pivot (Transform is left alone,
/// so tweens on the button's scale still work) and its graphic tinted `pressedColor`; while not
/// interactable its graphic is tinted `disabledColor` and it ignores the pointer. A CanvasGroup
/// above that is not interactable also stops it, without the tint (panels fade in that way).
class Button final : public Behaviour, public PointerHandler {
 public:
  bool interactable = true;
  /// The graphic that shows the tints; empty picks the graphic on the button's object.
  Ref<Graphic> targetGraphic;
  /// Drawing scale while pressed.
  float pressedScale = 0.95f;
  /// Tint multipliers (RGBA 0..1).
  glm::vec4 pressedColor{0.86f, 0.86f, 0.86f, 1};
  glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  /// When it starts, the button adds the EventSystem's default button sound to its own click.
  bool isPlayDefaultButtonSound = true;

  /// Runs on each click, listeners in the order they were added.
  Signal<> onClick;

  /// A listener that belongs to the button's content (a popup's close button): it runs before
  /// onClick's listeners and stays when code calls onClick.RemoveAllListeners().
  void AddPersistentListener(std::function<void()> listener);

  /// The button's own flag and every CanvasGroup above it allow input.
  bool IsInteractable() const;
  bool isPressed() const { return pressed_; }

  /// Clicks the button as a tap on it would (content listeners, the sound, onClick), when it is
  /// interactable; for keys that stand for a button (the back key). Main thread.
  void Click();

  bool HandlesPress() const override { return true; }
  void OnPress(const PointerEvent& e) override;
  void OnRelease(const PointerEvent& e) override;
  void OnClick(const PointerEvent& e) override;
  void OnPressInsideChanged(bool inside) override;

  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void LateUpdate() override;
  void Fields(FieldVisitor& v) override;

 private:
  void ApplyVisuals();

  std::vector<std::function<void()>> persistent_;
  bool pressed_ = false;
  bool inside_ = false;
  bool shownInteractable_ = true;
};

}  // namespace platform
