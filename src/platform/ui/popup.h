#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/core/signal.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace platform {

class CanvasGroup;
class Scene;

/// A dialog that opens with a short scale-and-fade over a darkened backdrop of its own and, when
/// closed, plays it backwards and destroys its object. Animations run on unscaled time, so
/// popups work while the game is paused. Content wires its close buttons through `closeButtons`.
/// Main thread only.
class Popup final : public Behaviour {
 public:
  /// Seconds for opening and for closing.
  float duration = 0.25f;
  /// The scale it grows from (and shrinks to), relative to its own.
  float startScale = 0.8f;
  /// The backdrop behind it, covering the canvas; alpha 0 draws none but still blocks taps.
  glm::vec4 backdropColor{0, 0, 0, 0.5f};
  /// A tap on the backdrop closes the popup.
  bool closeOnBackdropTap = false;
  /// Buttons that close it, wired when it wakes and again on Open (as content listeners, which
  /// run before code's).
  std::vector<Ref<Button>> closeButtons;
  /// The button the back key presses while this is the topmost popup (its close button); none:
  /// the key does nothing while it is open.
  Ref<Button> backButton;

  /// After the closing animation, just before the object is destroyed.
  Signal<> onClosed;

  /// Shows the opening animation and the backdrop. Call once, after instantiating.
  void Open();
  /// Plays the closing animation, then destroys the popup's object (and the backdrop). Calls
  /// after the first are ignored.
  void Close();
  bool isOpen() const { return opened_ && !closing_; }
  bool isClosing() const { return closing_; }
  /// The backdrop object while there is one.
  GameObject* backdrop() const;
  /// The back key: presses `backButton` if it can be pressed now. Main thread.
  void PressBack();
  /// The open popup drawn over every other one (the last in scene order), or null; closing ones
  /// do not count.
  static Popup* Topmost(Scene& scene);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Fields(FieldVisitor& v) override;

 private:
  void MakeBackdrop();
  void WireCloseButtons();
  CanvasGroup& Group();

  std::vector<Ref<Button>> wired_;
  Ref<GameObject> backdrop_;
  Ref<Image> backdropImage_;
  glm::vec3 restScale_{1};
  bool opened_ = false;
  bool closing_ = false;
};

}  // namespace platform
