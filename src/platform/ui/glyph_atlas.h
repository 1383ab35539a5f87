#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/ui/font.h"

namespace platform {

/// Glyph bitmaps packed into one square 8-bit coverage texture, rendered on first use. When it
/// is full it is cleared, or grown and cleared, and refilled with what is drawn next
/// (generation() grows), so the glyphs of one frame always fit. The renderer uploads the dirty
/// region. Main thread only.
class GlyphAtlas {
 public:
  /// Where a glyph's bitmap sits, in atlas pixels from the top-left.
  struct Entry {
    glm::ivec2 position{0};
    glm::ivec2 size{0};     ///< (0, 0) for blank glyphs such as spaces
    glm::ivec2 bearing{0};  ///< bitmap left and top from the pen on the baseline
  };

  explicit GlyphAtlas(int size = 2048);
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  /// The glyph's place, rendering it when new; null when it does not fit any more (Clear and
  /// draw again) or cannot be rendered.
  const Entry* Get(Font& font, GlyphRef glyph, int pixelSize, bool bold);
  void Clear();
  /// Doubles the side and clears, unless that would pass `maxSize`; false when it did not grow.
  bool Grow(int maxSize);

  int size() const { return size_; }
  /// Coverage bytes, size() x size(), rows from the top.
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  /// Grows each time the atlas is cleared.
  uint64_t generation() const { return generation_; }
  size_t glyphCount() const { return entries_.size(); }
  /// A glyph did not fit since the last Clear.
  bool full() const { return full_; }
  /// The rect changed since the last call (x, y, width, height from the top-left); false when
  /// nothing changed.
  bool TakeDirty(glm::ivec4& region);

 private:
  struct Packer;

  int size_;
  std::vector<uint8_t> pixels_;
  std::unique_ptr<Packer> packer_;
  std::unordered_map<uint64_t, Entry> entries_;
  std::unordered_map<uint64_t, bool> failed_;
  uint64_t generation_ = 0;
  bool dirty_ = false;
  bool full_ = false;
  glm::ivec2 dirtyMin_{0}, dirtyMax_{0};
};

}  // namespace platform
