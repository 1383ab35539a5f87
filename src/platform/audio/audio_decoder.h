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

/// Ogg Vorbis longer than this is streamed by LoadAudioFile; shorter sounds (effects, played
/// often and overlapping) are decoded whole.
inline constexpr float kStreamAboveSeconds = 5;
/// A streamed clip over an Ogg Vorbis file held in memory: the headers are checked and the
/// length read, nothing is decoded. Only stereo at the mixer rate streams; anything else is an
/// error here (DecodeOggVorbis takes it).
DecodedAudio StreamOggVorbis(std::vector<uint8_t> bytes, std::string name);
/// Reads `file` for playing: a streamed clip for stereo Ogg Vorbis at the mixer rate longer than
/// kStreamAboveSeconds, else the whole decoded clip as DecodeAudioFile makes it.
DecodedAudio LoadAudioFile(const std::string& file, std::string name);

/// Interleaved stereo from `fromRate` to `toRate` Hz (cubic interpolation). Lengths in seconds
/// are kept: the output has round(frames * toRate / fromRate) frames.
std::vector<float> ResampleStereo(std::span<const float> samples, int fromRate, int toRate);

}  // namespace platform
