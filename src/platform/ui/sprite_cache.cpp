/*
 * Looks up image dimensions by content path, reading the file header on a miss and answering later
 * calls from the map.
 */
#include "platform/ui/sprite_cache.h"

#include <stb_image.h>

#include "platform/assets/assets.h"
#include "platform/core/log.h"

namespace platform {

glm::ivec2 SpriteCache::Size(const std::string& path) {
  if (auto it = sizes_.find(path); it != sizes_.end()) return it->second;
  const std::string file = assets_.FilePath(path);
  int w = 0, h = 0, channels = 0;
  glm::ivec2 size(0);
  if (file.empty() || !stbi_info(file.c_str(), &w, &h, &channels) || w <= 0 || h <= 0) {
    Log::Error("sprite '", path, "' is missing or not an image under the content folder");
  } else {
    size = {w, h};
  }
  // Failures are stored too, so a file that appears later still reads as (0, 0) from this cache.
  sizes_.emplace(path, size);
  return size;
}

}  // namespace platform
