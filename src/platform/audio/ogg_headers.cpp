#include "platform/audio/ogg_headers.h"

#include <cstring>
#include <vector>

namespace platform {
namespace {

constexpr size_t kPageHeaderBytes = 27;
constexpr uint8_t kCommentPacket = 3;

uint32_t U32At(const std::vector<uint8_t>& p, size_t at) {
  return static_cast<uint32_t>(p[at]) | (static_cast<uint32_t>(p[at + 1]) << 8) |
         (static_cast<uint32_t>(p[at + 2]) << 16) | (static_cast<uint32_t>(p[at + 3]) << 24);
}

// The first `count` packets of the file, joined across pages; fewer when the file ends (or breaks)
// before they are whole. Pages are taken in file order whatever their stream's serial number, as
// the decoder reads them: a check that skipped a page of another serial would pass a comment
// header that the decoder then reads from that very page.
std::vector<std::vector<uint8_t>> FirstPackets(std::span<const uint8_t> bytes, size_t count) {
  std::vector<std::vector<uint8_t>> packets;
  std::vector<uint8_t> current;
  size_t at = 0;
  while (packets.size() < count && at + kPageHeaderBytes <= bytes.size()) {
    const uint8_t* page = bytes.data() + at;
    if (std::memcmp(page, "OggS", 4) != 0) break;
    const size_t segments = page[26];
    const size_t table = at + kPageHeaderBytes;
    if (table + segments > bytes.size()) break;
    size_t data = table + segments;
    for (size_t s = 0; s < segments; ++s) {
      const size_t lacing = bytes[table + s];
      if (data + lacing > bytes.size()) return packets;
      current.insert(current.end(), bytes.begin() + static_cast<std::ptrdiff_t>(data),
                     bytes.begin() + static_cast<std::ptrdiff_t>(data + lacing));
      if (lacing < 255) {
        packets.push_back(std::move(current));
        current.clear();
        if (packets.size() == count) return packets;
      }
      data += lacing;
    }
    at = data;
  }
  return packets;
}

}  // namespace

bool VorbisCommentHeaderFits(std::span<const uint8_t> bytes) {
  const auto packets = FirstPackets(bytes, 2);
  if (packets.size() < 2) return false;
  const std::vector<uint8_t>& p = packets[1];
  if (p.size() < 7 || p[0] != kCommentPacket || std::memcmp(p.data() + 1, "vorbis", 6) != 0)
    return true;  // not a comment header: the decoder refuses it on its own
  // Each length is checked against what is left, so no sum can overflow.
  size_t at = 7;
  const auto take = [&](size_t n) {
    if (n > p.size() - at) return false;
    at += n;
    return true;
  };
  if (!take(4)) return false;
  if (!take(U32At(p, at - 4))) return false;  // the vendor text
  if (!take(4)) return false;
  const uint32_t comments = U32At(p, at - 4);
  if (comments > (p.size() - at) / 4) return false;
  for (uint32_t i = 0; i < comments; ++i) {
    if (!take(4) || !take(U32At(p, at - 4))) return false;
  }
  return true;
}

}  // namespace platform
