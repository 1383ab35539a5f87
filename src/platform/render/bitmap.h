#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

/// An 8-bit RGBA image in memory, rows from the top down (as PNG files store them).
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  ///< width * height * 4 bytes

  /// The pixel at column `x`, row `y` from the top, as (r, g, b, a) in 0..255. Out of range
  /// coordinates are clamped to the edge.
  std::array<uint8_t, 4> At(int x, int y) const;
};

/// Decodes a PNG (or any format stb_image reads) from a file. Logs and returns nothing when the
/// file is missing or cannot be decoded. Any thread.
std::optional<Bitmap> LoadBitmapFile(const std::string& file);

/// Reads only the size of an image file; nothing (with a log line) when unreadable. Any thread.
std::optional<std::pair<int, int>> ReadImageSize(const std::string& file);

/// Writes `bitmap` as a PNG file. Logs and returns false on failure. Any thread.
bool WriteBitmapPng(const std::string& file, const Bitmap& bitmap);

}  // namespace platform
