#pragma once
// Screenshots of the window. The application wires `--screenshot FILE --at-frame N` to these:
//
//   loop.saveScreenshot = [](const std::string& file) { return platform::SaveScreenshotPng(file);
//   };
//
// Call after Engine::Frame has rendered and before Window::Swap (the back buffer is read).
#include <optional>
#include <string>

#include "platform/render/bitmap.h"

namespace platform {

/// The current window's back buffer as an image (rows from the top). Nothing, with a log line,
/// when no GL context is current (headless runs). Main thread.
std::optional<Bitmap> ReadWindowPixels();

/// Writes the back buffer to `file` as a PNG. Returns false (logged) when there is no window or
/// the file cannot be written. Main thread.
bool SaveScreenshotPng(const std::string& file);

}  // namespace platform
