#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

/// A sound at the mixer rate, immutable once made and shared as std::shared_ptr<const AudioClip>
/// between sources, the cache and the mixer thread. Either decoded (interleaved stereo float
/// samples in memory) or streamed: only the encoded Ogg Vorbis file is kept, and each voice that
/// plays it decodes a small window at a time (AudioStreamReader), so a long piece of music costs
/// its file size instead of 23 MB a minute and nothing is decoded up front.
class AudioClip {
 public:
  static constexpr int kSampleRate = 48000;  ///< frames per second
  static constexpr int kChannels = 2;

  /// `samples` are interleaved left/right at kSampleRate (an odd trailing sample is dropped);
  /// `sourceSampleRate` is the rate the sound was stored at, kept for information only.
  AudioClip(std::string name, std::vector<float> samples, int sourceSampleRate = kSampleRate);
  /// A streamed clip of `frames` stereo frames over an Ogg Vorbis file at kSampleRate.
  AudioClip(std::string name, std::vector<uint8_t> encoded, size_t frames);

  /// The content path it was loaded from, or a label for clips made in code.
  const std::string& name() const { return name_; }
  /// Stereo frames (one left and one right sample each).
  size_t frames() const { return frames_; }
  /// Seconds.
  float length() const { return static_cast<float>(frames()) / kSampleRate; }
  /// The decoded samples; empty for a streamed clip.
  const std::vector<float>& samples() const { return samples_; }
  /// Hz of the file before resampling.
  int sourceSampleRate() const { return sourceSampleRate_; }

  bool streamed() const { return !encoded_.empty(); }
  /// The Ogg Vorbis file a streamed clip decodes from; empty for a decoded one.
  const std::vector<uint8_t>& encoded() const { return encoded_; }

 private:
  std::string name_;
  std::vector<float> samples_;
  std::vector<uint8_t> encoded_;
  size_t frames_;
  int sourceSampleRate_;
};

}  // namespace platform
