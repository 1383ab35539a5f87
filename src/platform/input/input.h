#pragma once
// The frame's input state: one primary pointer (mouse or first finger) and the back key. Sources
// (SDL events, a script) feed it; the UI looks first and marks the pointer taken, and only an
// untaken pointer reaches the 3D world.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/subsystem.h"

namespace platform {

enum class TouchPhase { None, Began, Moved, Stationary, Ended };

struct PointerState {
  glm::vec2 position{0};  ///< pixels, origin bottom-left (as cameras use it)
  glm::vec2 delta{0};     ///< movement since the last frame, pixels
  bool down = false;      ///< went down this frame
  bool held = false;      ///< is down now
  bool up = false;        ///< was released this frame
  TouchPhase phase = TouchPhase::None;
};

/// A raw event from a source, in pixels with origin top-left (as windows report them).
struct InputEvent {
  enum class Kind { PointerDown, PointerMove, PointerUp, BackKey, Key, Text };
  Kind kind;
  glm::vec2 position{0};
  std::string key;   ///< for Key: a lower-case key name ("escape", "return", "backspace"...)
  std::string text;  ///< for Text: UTF-8 typed text
};

/// The engine's input. Added as the first subsystem so that its state is fresh when the UI and
/// the world read it in the input step.
class Input : public Subsystem {
 public:
  /// Sources call this any time before the frame's input step.
  void Queue(InputEvent event) { queued_.push_back(std::move(event)); }

  const PointerState& pointer() const { return pointer_; }
  bool backKeyDown() const { return backKeyDown_; }
  bool KeyDown(const std::string& key) const;
  /// Text typed this frame (for focused input fields).
  const std::string& typedText() const { return typedText_; }
  const std::vector<std::string>& keysDown() const { return keysDown_; }
  /// This frame's key presses and typed text, in the order they came (for editing, where
  /// "typed, then rubbed out" and "rubbed out, then typed" differ).
  const std::vector<InputEvent>& keyboardEvents() const { return keyboardEvents_; }

  /// The UI claims this frame's pointer event; the 3D world then ignores it.
  void TakePointer() { pointerTaken_ = true; }
  bool pointerTaken() const { return pointerTaken_; }

  /// Window height in pixels, to flip source coordinates (top-left) into pointer ones.
  void SetScreenHeight(int height) { screenHeight_ = height; }
  int screenHeight() const { return screenHeight_; }

  void ProcessInput() override;

 private:
  std::vector<InputEvent> queued_;
  PointerState pointer_;
  bool backKeyDown_ = false;
  bool pointerTaken_ = false;
  std::vector<std::string> keysDown_;
  std::string typedText_;
  std::vector<InputEvent> keyboardEvents_;
  int screenHeight_ = 1280;
};

}  // namespace platform
