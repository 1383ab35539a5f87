/*
 * Moves images between files and tightly packed RGBA bytes with stb_image and stb_image_write,
 * keeping the row order as it is. Failures are logged here and reach the caller as an empty
 * optional or false.
 */
#include "platform/render/bitmap.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>

#include "platform/core/log.h"

namespace platform {

std::array<uint8_t, 4> Bitmap::At(int x, int y) const {
  if (width <= 0 || height <= 0) return {0, 0, 0, 0};
  x = std::clamp(x, 0, width - 1);
  y = std::clamp(y, 0, height - 1);
  // The cast makes the sum size_t, so a large image does not overflow int. With width 10, pixel
  // (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
  const size_t i = (static_cast<size_t>(y) * width + x) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

std::optional<Bitmap> LoadBitmapFile(const std::string& file) {
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
  if (!pixels) {
    Log::Error("cannot read image '", file, "': ", stbi_failure_reason());
    return std::nullopt;
  }
  Bitmap bitmap;
  bitmap.width = w;
  bitmap.height = h;
  // Four bytes a pixel whatever the file holds, because the last argument of stbi_load asked for
  // conversion to RGBA.
  bitmap.rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
  stbi_image_free(pixels);
  return bitmap;
}

std::optional<std::pair<int, int>> ReadImageSize(const std::string& file) {
  int w = 0, h = 0, channels = 0;
  if (!stbi_info(file.c_str(), &w, &h, &channels)) {
    Log::Error("cannot read image '", file, "': ", stbi_failure_reason());
    return std::nullopt;
  }
  return std::pair{w, h};
}

bool WriteBitmapPng(const std::string& file, const Bitmap& bitmap) {
  // stbi_write_png gets only a pointer and trusts the dimensions, so a short buffer would be read
  // past its end.
  if (bitmap.width <= 0 || bitmap.height <= 0 ||
      bitmap.rgba.size() != static_cast<size_t>(bitmap.width) * bitmap.height * 4) {
    Log::Error("cannot write '", file, "': the image is empty or its size is inconsistent");
    return false;
  }
  if (!stbi_write_png(file.c_str(), bitmap.width, bitmap.height, 4, bitmap.rgba.data(),
                      bitmap.width * 4)) {
    Log::Error("cannot write the PNG file '", file, "'");
    return false;
  }
  return true;
}

}  // namespace platform
