#pragma once
#include <glm/glm.hpp>
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/core/signal.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/text.h"

namespace platform {

/// A one-line (or multi-line) text box. A tap focuses it: the window's text input starts (the
/// on-screen keyboard on phones, the IME's candidates near the field), typed text is appended,
/// backspace deletes the last character and return ends the edit (or breaks the line when
/// multiLine). Text being composed in an IME is shown underlined after the text. A tap anywhere
/// else ends the edit. Main thread only.
class InputField final : public Behaviour, public PointerHandler {
 public:
  /// The label that shows the text; the field writes its `text`.
  Ref<Text> textComponent;
  /// Shown only while the text is empty (a hint such as "Your name").
  Ref<Graphic> placeholder;
  /// Most characters (code points) the text may hold; 0 for no limit.
  int characterLimit = 0;
  bool interactable = true;
  bool multiLine = false;
  /// Caret blinks per second.
  float caretBlinkRate = 0.85f;
  /// Canvas units.
  float caretWidth = 4;
  glm::vec4 caretColor{0.24f, 0.21f, 0.32f, 1};

  /// After each change of the text (typing, deleting, SetText), with the new text.
  Signal<const std::string&> onValueChanged;
  /// When an edit ends (return, a tap elsewhere, deactivation), with the text.
  Signal<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  /// Replaces the text (cut to characterLimit) and tells onValueChanged when it changed.
  void SetText(std::string text);
  /// The same without telling anyone.
  void SetTextWithoutNotify(std::string text);
  bool isFocused() const { return focused_; }
  /// Starts editing as a tap does.
  void ActivateInputField();
  /// Ends editing; onEndEdit runs when it was being edited.
  void DeactivateInputField();
  /// The field's flag and every CanvasGroup above allow input.
  bool IsInteractable() const;

  bool HandlesPress() const override { return true; }
  bool HandlesSelection() const override { return true; }
  void OnClick(const PointerEvent& e) override;
  void OnDeselect() override;

  void Awake() override;
  void OnDisable() override;
  void Update() override;
  void Fields(FieldVisitor& v) override;

 private:
  std::string Clamp(std::string text) const;
  void Type(const std::string& typed);
  void RefreshDisplay();

  std::string text_;
  bool focused_ = false;
  bool startedTextInput_ = false;
  float blinkStart_ = 0;
  std::string composition_;
  size_t compositionCursor_ = 0;  ///< bytes into composition_
};

}  // namespace platform
