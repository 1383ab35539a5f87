/*
 * Keeps the window's size, clipboard and last URL in memory. The size reaches the engine's screen
 * and the input through Resize, which the constructor also uses.
 */
#include "platform/render/null_window.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/net/openable_url.h"

namespace platform {

NullWindow::NullWindow(Engine& engine, glm::ivec2 size) : engine_(engine) {
  Resize(size);
}

void NullWindow::Resize(glm::ivec2 size) {
  // Each side is at least 1, so (0, 600) becomes (1, 600).
  size_ = glm::max(size, glm::ivec2(1));
  auto& screen = engine_.screen();
  screen.width = size_.x;
  screen.height = size_.y;
  screen.dpiScale = 1;
  if (auto* input = engine_.GetSubsystem<Input>()) input->SetScreenHeight(size_.y);
}

bool NullWindow::SetClipboardText(const std::string& text) {
  clipboard_ = text;
  return true;
}

bool NullWindow::OpenUrl(const std::string& url) {
  // A refused URL leaves lastUrl_ unchanged.
  if (!IsOpenableUrl(url)) {
    Log::Error("refusing to open '", url,
               "': only http:// and https:// addresses with a host are opened");
    return false;
  }
  Log::Info("headless: not opening ", url);
  lastUrl_ = url;
  return true;
}

}  // namespace platform
