#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace platform {

/// Decoded sound: interleaved stereo float samples at the mixer rate, immutable once made and
/// shared as std::shared_ptr<const AudioClip> between sources, the cache and the mixer thread.
class AudioClip {
 public:
  static constexpr int kSampleRate = 48000;  ///< frames per second
  static constexpr int kChannels = 2;

  /// `samples` are interleaved left/right at kSampleRate (an odd trailing sample is dropped);
  /// `sourceSampleRate` is the rate the sound was stored at, kept for information only.
  AudioClip(std::string name, std::vector<float> samples, int sourceSampleRate = kSampleRate);

  /// The content path it was loaded from, or a label for clips made in code.
  const std::string& name() const { return name_; }
  /// Stereo frames (one left and one right sample each).
  size_t frames() const { return samples_.size() / kChannels; }
  /// Seconds.
  float length() const { return static_cast<float>(frames()) / kSampleRate; }
  const std::vector<float>& samples() const { return samples_; }
  /// Hz of the file before resampling.
  int sourceSampleRate() const { return sourceSampleRate_; }

 private:
  std::string name_;
  std::vector<float> samples_;
  int sourceSampleRate_;
};

}  // namespace platform
