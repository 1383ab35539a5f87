/*
 * Copies the current GL window's back buffer into a top-down RGBA bitmap and, on request, passes
 * it to the PNG writer. A failed read is logged and returned as an empty optional, which the save
 * turns into false without writing.
 */
#include "platform/render/screenshot.h"

#include <SDL.h>
#include "platform/render/gl_api.h"

#include <cstring>

#include "platform/core/log.h"

namespace platform {

std::optional<Bitmap> ReadWindowPixels() {
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  if (!window || !SDL_GL_GetCurrentContext()) {
    Log::Error("no window to take a screenshot of (headless run?)");
    return std::nullopt;
  }
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(window, &width, &height);
  if (width <= 0 || height <= 0) {
    Log::Error("the window has no drawable area to take a screenshot of");
    return std::nullopt;
  }
  Bitmap bitmap;
  bitmap.width = width;
  bitmap.height = height;
  bitmap.rgba.resize(static_cast<size_t>(width) * height * 4);
  while (glGetError() != GL_NO_ERROR) {
  }  // earlier errors are not this read's
  // Framebuffer 0 is the window itself; an offscreen target left bound would be read instead.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  // Rows must be exactly width * 4 bytes: with an alignment of 8, a width of 3 would take 16 bytes
  // a row, not 12, and overrun the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bitmap.rgba.data());
  if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
    Log::Error("reading the window's pixels failed (GL error ", error, ")");
    return std::nullopt;
  }
  // GL rows run from the bottom up; image files from the top down.
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> swap(row);
  // Rows swap from both ends inwards; with height 5, y is 0 and 1, and row 2 stays put.
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = bitmap.rgba.data() + y * row;
    uint8_t* b = bitmap.rgba.data() + (height - 1 - y) * row;
    std::memcpy(swap.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, swap.data(), row);
  }
  // The window is opaque whatever alpha the drawing left behind.
  for (size_t i = 3; i < bitmap.rgba.size(); i += 4) bitmap.rgba[i] = 255;
  return bitmap;
}

bool SaveScreenshotPng(const std::string& file) {
  auto pixels = ReadWindowPixels();
  return pixels && WriteBitmapPng(file, *pixels);
}

}  // namespace platform
