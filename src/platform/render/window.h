#pragma once
#include <glm/glm.hpp>
#include <string>

#include "platform/core/subsystem.h"

namespace platform {

/// The platform window: its drawable, the events that feed Input, the clipboard, opening URLs
/// and the IME. A subsystem so that other modules find it with Engine::GetSubsystem<Window>();
/// add it before the renderer (the renderer needs its GL context, and subsystems are torn down
/// in reverse order). Every function is for the main thread.
class Window : public Subsystem {
 public:
  /// The drawable size in pixels (what the renderer fills).
  virtual glm::ivec2 size() const = 0;
  /// Drawable pixels per window point: 2 on a high-density display, 1 on most desktops.
  virtual float dpiScale() const = 0;

  /// Reads what the OS has queued: pointer, touch, keys and text go to the engine's Input,
  /// size changes to Engine::screen(). Call once per frame before Engine::Frame. Returns false
  /// once the user asked to quit.
  virtual bool PollEvents() = 0;
  /// Shows the frame drawn since the last call. After Engine::Frame (and any screenshot).
  virtual void Swap() = 0;
  /// True once the user closed the window (or the OS asked the app to end).
  virtual bool quitRequested() const = 0;

  /// UTF-8 clipboard text; empty when there is none.
  virtual std::string clipboardText() const = 0;
  /// Returns false (with a log line) when the clipboard cannot be written.
  virtual bool SetClipboardText(const std::string& text) = 0;
  /// Opens a URL that IsOpenableUrl accepts in the user's browser, never through a shell.
  /// Returns false (with a log line) for other URLs or when nothing can open it.
  virtual bool OpenUrl(const std::string& url) = 0;

  /// An input field got focus: text events start (the on-screen keyboard shows on phones) and
  /// the IME places its candidate list near `area` (pixels, origin bottom-left).
  virtual void StartTextInput(const glm::vec2& areaPosition, const glm::vec2& areaSize) = 0;
  /// The field lost focus: no more text events, the keyboard hides.
  virtual void StopTextInput() = 0;
  virtual bool textInputActive() const = 0;
  /// While the user composes with an IME: the unfinished text (UTF-8) and the cursor in code
  /// points within it. Empty when nothing is being composed; typed text arrives through Input.
  const std::string& compositionText() const { return compositionText_; }
  int compositionCursor() const { return compositionCursor_; }

 protected:
  std::string compositionText_;
  int compositionCursor_ = 0;
};

}  // namespace platform
