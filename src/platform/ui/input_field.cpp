/*
 * Runs an editable text field that appends and deletes at the end of its text. Activating it
 * starts the window's text input and takes the selection; from then on Update feeds key and text
 * events into SetText, and RefreshDisplay copies the result to the label. Text still being
 * composed is kept apart from `text_` and shown after it. Return in a single-line field,
 * deselection, disabling or loss of interactability all end the edit through DeactivateInputField.
 */
#include "platform/ui/input_field.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/render/window.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/utf8.h"

namespace platform {

// Utf8Prefix turns the character limit into a byte length for the resize. A limit of 0 or less
// means no limit.
std::string InputField::Clamp(std::string text) const {
  if (characterLimit > 0) text.resize(Utf8Prefix(text, static_cast<size_t>(characterLimit)));
  return text;
}

void InputField::SetTextWithoutNotify(std::string text) {
  text_ = Clamp(std::move(text));
  RefreshDisplay();
}

void InputField::SetText(std::string text) {
  std::string clamped = Clamp(std::move(text));
  // Compared after clamping, so typing into a full field raises no event: with limit 3, "abc" plus
  // "d" clamps back to "abc".
  if (clamped == text_) return;
  text_ = std::move(clamped);
  RefreshDisplay();
  onValueChanged.Invoke(text_);
}

bool InputField::IsInteractable() const {
  return interactable && CanvasGroup::EffectiveInteractable(gameObject());
}

void InputField::Awake() {
  if (!textComponent) {
    // Content usually puts the label on a child.
    for (GameObject* child : gameObject().children()) {
      if (auto* t = child->GetComponent<Text>()) {
        textComponent = t;
        break;
      }
    }
  }
  // Fields fills `text_` directly, without the limit, so it is applied here; no change event is
  // raised.
  text_ = Clamp(std::move(text_));
  RefreshDisplay();
}

void InputField::OnClick(const PointerEvent&) {
  ActivateInputField();
}

void InputField::OnDeselect() {
  DeactivateInputField();
}

void InputField::ActivateInputField() {
  if (focused_ || !IsInteractable() || !isActiveAndEnabled()) return;
  focused_ = true;
  blinkStart_ = engine().clock().unscaledTime;
  if (auto* window = engine().GetSubsystem<Window>()) {
    const UiRect area = UiRect::Bounds(GetComponent<RectTransform>()
                                           ? GetComponent<RectTransform>()->GetScreenCorners()
                                           : std::array<glm::vec2, 4>{});
    window->StartTextInput(area.min, area.size);
    startedTextInput_ = true;
  }
  // Holding the selection means a tap elsewhere ends the edit.
  if (auto* events = engine().GetSubsystem<EventSystem>())
    events->SetSelectedGameObject(&gameObject());
  RefreshDisplay();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared first, so an OnDeselect caused by dropping the selection below returns at once and
  // onEndEdit fires once per edit.
  focused_ = false;
  composition_.clear();
  compositionCursor_ = 0;
  if (startedTextInput_) {
    if (auto* window = engine().GetSubsystem<Window>()) window->StopTextInput();
    startedTextInput_ = false;
  }
  RefreshDisplay();
  if (auto* events = engine().GetSubsystem<EventSystem>();
      events && events->currentSelectedGameObject() == &gameObject())
    events->SetSelectedGameObject(nullptr);
  // Comes last, when the edit is fully closed, so a listener may activate the field again.
  onEndEdit.Invoke(text_);
}

void InputField::OnDisable() {
  DeactivateInputField();
}

void InputField::Type(const std::string& typed) {
  std::string next = text_;
  for (const Utf8Char& c : DecodeUtf8(typed)) {
    // Control characters never enter a field; newlines only a multi-line one.
    if (c.codepoint == U'\n' ? !multiLine : c.codepoint < 0x20 || c.codepoint == 0x7F) continue;
    AppendUtf8(next, c.codepoint);
  }
  // One call for the whole string, so a multi-character input raises at most one change event.
  SetText(std::move(next));
}

void InputField::Update() {
  if (!focused_) return;
  if (!IsInteractable()) {
    DeactivateInputField();
    return;
  }
  const Input* input = engine().GetSubsystem<Input>();
  const Window* window = engine().GetSubsystem<Window>();
  const std::string before = text_;
  if (window) {
    // Refreshed before the events are read, since the backspace and return handling depends on it.
    // A negative cursor counts as 0, and the cursor is stored in bytes.
    composition_ = window->compositionText();
    compositionCursor_ =
        Utf8Prefix(composition_, static_cast<size_t>(std::max(window->compositionCursor(), 0)));
  }
  if (input) {
    for (const InputEvent& e : input->keyboardEvents()) {
      // Return or a change listener can end the edit midway; the remaining events are then
      // ignored.
      if (!focused_) break;
      if (e.kind == InputEvent::Kind::Text) {
        Type(e.text);
        continue;
      }
      // While composing, the IME owns backspace and return.
      if (!composition_.empty()) continue;
      const std::string& key = e.key;
      if (key == "backspace") {
        std::string next = text_;
        if (PopLastUtf8(next)) SetText(std::move(next));
      } else if (key == "return" || key == "keypad enter") {
        if (multiLine) {
          Type("\n");
        } else {
          DeactivateInputField();
        }
      }
    }
  }
  if (text_ != before) blinkStart_ = engine().clock().unscaledTime;  // show the caret at once
  RefreshDisplay();
}

void InputField::RefreshDisplay() {
  Text* label = textComponent.get();
  const bool empty = text_.empty() && composition_.empty();
  // Done before the label check, so the placeholder follows the text even without a label.
  if (Graphic* hint = placeholder.get()) hint->SetEnabled(empty);
  if (!label) return;
  label->text = text_ + composition_;
  Text::EditDecoration d;
  if (focused_) {
    // The caret shows for the first half of each period: a rate of 2 gives 0.25 s on and 0.25 s
    // off. A rate of 0 or less keeps it lit.
    const float period = caretBlinkRate > 0 ? 1.0f / caretBlinkRate : 0;
    const float t = engine().clock().unscaledTime - blinkStart_;
    d.caret = period <= 0 || std::fmod(t, period) < period * 0.5f;
    // Positions are bytes in the joined string: with "abc" and a 6-byte composition whose cursor
    // is at 3, the caret is at 6 and the underline runs from 3 to 9.
    d.caretByte = text_.size() + (composition_.empty() ? 0 : compositionCursor_);
    d.caretColor = caretColor;
    d.caretWidth = caretWidth;
    d.underlineBegin = text_.size();
    d.underlineEnd = text_.size() + composition_.size();
  }
  // Also set when unfocused: the default decoration replaces the one left from editing.
  label->SetEditDecoration(d);
}

void InputField::Fields(FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("text", text_);
  v.Field("textComponent", textComponent);
  v.Field("placeholder", placeholder);
  v.Field("characterLimit", characterLimit);
  v.Field("interactable", interactable);
  v.Field("multiLine", multiLine);
  v.Field("caretBlinkRate", caretBlinkRate);
  v.Field("caretWidth", caretWidth);
  v.Field("caretColor", caretColor);
}

}  // namespace platform
