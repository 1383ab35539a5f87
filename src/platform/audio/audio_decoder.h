#pragma once
// Turning sound files into AudioClips: WAV (PCM 8/16/24/32-bit, float 32/64-bit, extensible) and
// Ogg Vorbis. Mono is spread to both sides, more than two channels keep the front pair, and any
// other rate is resampled to the mixer's. Any thread; no shared state.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace platform {

/// What a decoder made of a file: the clip, or null with `error` saying why. `warning` notes
/// a file that decoded only in part (a truncated data chunk).
struct DecodedAudio {
  std::shared_ptr<const AudioClip> clip;
  std::string error;
  std::string warning;
};

/// Decodes a WAV file held in memory.
DecodedAudio DecodeWav(std::span<const uint8_t> bytes, std::string name);
/// Decodes an Ogg Vorbis file held in memory.
DecodedAudio DecodeOggVorbis(std::span<const uint8_t> bytes, std::string name);
/// Reads `file` and decodes it by its contents ("RIFF" or "OggS"), whatever its extension.
DecodedAudio DecodeAudioFile(const std::string& file, std::string name);

/// Interleaved stereo from `fromRate` to `toRate` Hz (cubic interpolation). Lengths in seconds
/// are kept: the output has round(frames * toRate / fromRate) frames.
std::vector<float> ResampleStereo(std::span<const float> samples, int fromRate, int toRate);

}  // namespace platform
