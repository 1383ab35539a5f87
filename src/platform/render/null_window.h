#pragma once
#include <string>

#include "platform/render/window.h"

namespace platform {

class Engine;

/// The headless window: a fixed drawable (720 x 1280 unless told otherwise), no events, an
/// in-memory clipboard, and URLs are logged rather than opened. Main thread.
class NullWindow final : public Window {
 public:
  /// Sets Engine::screen() (and the Input's screen height, if Input was added) to the size.
  explicit NullWindow(Engine& engine, glm::ivec2 size = {720, 1280});

  /// Changes the drawable size as a user resizing the window would (tests of layouts).
  void Resize(glm::ivec2 size);
  /// Makes the next PollEvents report a quit, as closing a real window does.
  void RequestClose() { quit_ = true; }

  glm::ivec2 size() const override { return size_; }
  float dpiScale() const override { return 1; }
  bool PollEvents() override { return !quit_; }
  void Swap() override {}
  bool quitRequested() const override { return quit_; }
  std::string clipboardText() const override { return clipboard_; }
  bool SetClipboardText(const std::string& text) override;
  bool OpenUrl(const std::string& url) override;
  /// The last URL OpenUrl accepted (headless runs only log it).
  const std::string& lastOpenedUrl() const { return lastUrl_; }
  void StartTextInput(const glm::vec2&, const glm::vec2&) override { textInput_ = true; }
  void StopTextInput() override { textInput_ = false; }
  bool textInputActive() const override { return textInput_; }

 private:
  Engine& engine_;
  glm::ivec2 size_;
  std::string clipboard_;
  std::string lastUrl_;
  bool quit_ = false;
  bool textInput_ = false;
};

}  // namespace platform
