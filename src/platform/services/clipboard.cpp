/*
 * Reads and writes text through SDL while its video is initialised, and through memory_ otherwise.
 * The choice is made afresh on each call, so text kept in memory_ does not move to the system
 * clipboard when video starts later.
 */
#include "platform/services/clipboard.h"

#include <SDL.h>

#include "platform/core/log.h"

namespace platform {

bool Clipboard::UsesSystemClipboard() {
  return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

void Clipboard::SetText(std::string_view text) {
  std::string value(text);
  if (const size_t nul = value.find('\0'); nul != std::string::npos) {
    Log::Warning("clipboard: text holds a NUL character at byte ", nul,
                 "; only the part before it is copied");
    value.resize(nul);
  }
  if (UsesSystemClipboard()) {
    if (SDL_SetClipboardText(value.c_str()) != 0)
      Log::Warning("clipboard: the system clipboard refused the text: ", SDL_GetError());
    return;
  }
  memory_ = std::move(value);
}

std::string Clipboard::GetText() const {
  if (!UsesSystemClipboard()) return memory_;
  char* text = SDL_GetClipboardText();
  // SDL hands over a buffer that the caller must free, so the text is copied out first; null
  // becomes an empty string.
  std::string out = text ? text : "";
  SDL_free(text);
  return out;
}

bool Clipboard::HasText() const {
  if (!UsesSystemClipboard()) return !memory_.empty();
  return SDL_HasClipboardText() == SDL_TRUE;
}

}  // namespace platform
