#pragma once
// A check of an Ogg Vorbis file's comment header before the decoder reads it.
#include <cstdint>
#include <span>

namespace platform {

/// True when the file's second Vorbis packet (the comment header) is whole and every length it
/// gives fits inside it. The system's Vorbis decoder trusts those lengths: a damaged file can make
/// it ask for gigabytes, write before a block it got back empty or free pointers it never set, so
/// such a file is refused before it is opened.
bool VorbisCommentHeaderFits(std::span<const uint8_t> bytes);

}  // namespace platform
