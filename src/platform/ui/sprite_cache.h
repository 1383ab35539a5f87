#pragma once
#include <glm/glm.hpp>
#include <map>
#include <string>

namespace platform {

class Assets;

/// Pixel sizes of sprite images by content path ("UI/Icons/lock.png"), read from the file
/// header on first use (the renderer loads the pixels itself). A missing or unreadable file is
/// logged once and reads as (0, 0). Main thread only.
class SpriteCache {
 public:
  explicit SpriteCache(const Assets& assets) : assets_(assets) {}

  glm::ivec2 Size(const std::string& path);

 private:
  const Assets& assets_;
  std::map<std::string, glm::ivec2, std::less<>> sizes_;
};

}  // namespace platform
