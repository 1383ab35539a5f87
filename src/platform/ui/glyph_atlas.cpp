/*
 * Caches rendered glyphs in one square coverage image. A lookup goes by packed key to a stored
 * entry; failing that, the font renders the glyph, the packer finds room and the bitmap is copied
 * in. Pixels, packer and entries describe the same layout, so they are reset together, and the
 * changed area accumulates until TakeDirty hands it over.
 */
#include "platform/ui/glyph_atlas.h"

#include <stb_rect_pack.h>

#include <algorithm>

namespace platform {

namespace {
// A blank pixel around each glyph so bilinear sampling never bleeds into a neighbour.
constexpr int kPadding = 1;

// From the top bit down: 12 bits of font id, 3 of face, 1 for bold, 16 of pixel size, then the
// glyph index. Keys stay distinct while ids are below 4096 and faces below 8.
uint64_t Key(const Font& font, GlyphRef g, int pixelSize, bool bold) {
  return (static_cast<uint64_t>(font.id() & 0xFFF) << 52) |
         (static_cast<uint64_t>(g.face & 0x7) << 49) | (static_cast<uint64_t>(bold) << 48) |
         (static_cast<uint64_t>(pixelSize & 0xFFFF) << 32) | g.index;
}
}  // namespace

struct GlyphAtlas::Packer {
  explicit Packer(int size) : nodes(static_cast<size_t>(size)) {
    stbrp_init_target(&context, size, size, nodes.data(), static_cast<int>(nodes.size()));
  }
  // Holds pointers into `nodes` once initialised, so that vector must not be resized afterwards.
  stbrp_context context;
  std::vector<stbrp_node> nodes;
};

GlyphAtlas::GlyphAtlas(int size)
    : size_(std::max(size, 64)),
      pixels_(static_cast<size_t>(size_) * size_, 0),
      packer_(std::make_unique<Packer>(size_)) {}

GlyphAtlas::~GlyphAtlas() = default;

void GlyphAtlas::Clear() {
  std::fill(pixels_.begin(), pixels_.end(), 0);
  packer_ = std::make_unique<Packer>(size_);
  entries_.clear();
  failed_.clear();
  full_ = false;
  ++generation_;
  dirty_ = true;
  dirtyMin_ = {0, 0};
  dirtyMax_ = {size_, size_};
}

bool GlyphAtlas::Grow(int maxSize) {
  // Comparing with half the limit avoids overflow: for a limit of 4096, side 2048 grows and 4096
  // does not.
  if (size_ > maxSize / 2) return false;
  size_ *= 2;
  pixels_.assign(static_cast<size_t>(size_) * size_, 0);
  Clear();
  return true;
}

const GlyphAtlas::Entry* GlyphAtlas::Get(Font& font, GlyphRef glyph, int pixelSize, bool bold) {
  const uint64_t key = Key(font, glyph, pixelSize, bold);
  if (auto it = entries_.find(key); it != entries_.end()) return &it->second;
  if (failed_.count(key)) return nullptr;

  GlyphBitmap bitmap;
  if (!font.Render(glyph, pixelSize, bold, bitmap)) {
    failed_[key] = true;
    return nullptr;
  }
  Entry e;
  e.bearing = {bitmap.left, bitmap.top};
  if (bitmap.width > 0 && bitmap.height > 0) {
    // A 10 x 12 bitmap reserves 12 x 14; packed at (0, 0), its pixels start at (1, 1).
    stbrp_rect r{};
    r.w = bitmap.width + 2 * kPadding;
    r.h = bitmap.height + 2 * kPadding;
    if (r.w > size_ || r.h > size_) {
      failed_[key] = true;  // bigger than the whole atlas: never drawable
      return nullptr;
    }
    stbrp_pack_rects(&packer_->context, &r, 1);
    // Lack of room is not recorded in failed_, so a later call tries again.
    if (!r.was_packed) {
      full_ = true;
      return nullptr;
    }
    e.position = {r.x + kPadding, r.y + kPadding};
    e.size = {bitmap.width, bitmap.height};
    for (int y = 0; y < bitmap.height; ++y) {
      std::copy_n(
          bitmap.coverage.begin() + static_cast<ptrdiff_t>(y) * bitmap.width, bitmap.width,
          pixels_.begin() + static_cast<ptrdiff_t>(e.position.y + y) * size_ + e.position.x);
    }
    const glm::ivec2 lo = e.position, hi = e.position + e.size;
    dirtyMin_ = dirty_ ? glm::min(dirtyMin_, lo) : lo;
    dirtyMax_ = dirty_ ? glm::max(dirtyMax_, hi) : hi;
    dirty_ = true;
  }
  // Map elements keep their address on rehash, so the pointer holds until Clear.
  return &entries_.emplace(key, e).first->second;
}

bool GlyphAtlas::TakeDirty(glm::ivec4& region) {
  if (!dirty_) return false;
  region = {dirtyMin_.x, dirtyMin_.y, dirtyMax_.x - dirtyMin_.x, dirtyMax_.y - dirtyMin_.y};
  dirty_ = false;
  return true;
}

}  // namespace platform
