/*
 * Turns the events queued since the last input step into one frame's pointer and keyboard state.
 * Each step clears the per-frame results, replays the queue in order and then derives the movement
 * and touch phase. Only the pointer's position and held flag carry over between frames.
 */
#include "platform/input/input.h"

#include <algorithm>

namespace platform {

// Matches the exact name among this frame's key events; a key held from an earlier frame is not
// remembered.
bool Input::KeyDown(const std::string& key) const {
  return std::find(keysDown_.begin(), keysDown_.end(), key) != keysDown_.end();
}

void Input::ProcessInput() {
  const glm::vec2 before = pointer_.position;
  pointer_.down = pointer_.up = false;
  pointerTaken_ = false;
  backKeyDown_ = false;
  keysDown_.clear();
  typedText_.clear();
  keyboardEvents_.clear();
  bool moved = false;
  for (auto& e : queued_) {
    // Flips Y to a bottom-left origin: with height 1280, 100 becomes 1180.
    const glm::vec2 p(e.position.x, static_cast<float>(screenHeight_) - e.position.y);
    switch (e.kind) {
      case InputEvent::Kind::PointerDown:
        pointer_.position = p;
        // A second press while held does not count as a new one.
        if (!pointer_.held) pointer_.down = true;
        pointer_.held = true;
        break;
      case InputEvent::Kind::PointerMove:
        pointer_.position = p;
        moved = true;
        break;
      case InputEvent::Kind::PointerUp:
        pointer_.position = p;
        if (pointer_.held) pointer_.up = true;
        pointer_.held = false;
        break;
      case InputEvent::Kind::BackKey:
        backKeyDown_ = true;
        break;
      case InputEvent::Kind::Key:
        keysDown_.push_back(e.key);
        keyboardEvents_.push_back(e);
        if (e.key == "escape" || e.key == "ac back") backKeyDown_ = true;
        break;
      case InputEvent::Kind::Text:
        typedText_ += e.text;
        keyboardEvents_.push_back(e);
        break;
    }
  }
  queued_.clear();
  pointer_.delta = pointer_.position - before;
  // A press and release in one batch set both flags; down is tested first, so the phase is Began.
  if (pointer_.down) {
    pointer_.phase = TouchPhase::Began;
  } else if (pointer_.up) {
    pointer_.phase = TouchPhase::Ended;
  } else if (pointer_.held) {
    pointer_.phase = moved ? TouchPhase::Moved : TouchPhase::Stationary;
  } else {
    pointer_.phase = TouchPhase::None;
  }
}

}  // namespace platform
