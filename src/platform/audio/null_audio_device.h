#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/audio_device.h"

namespace platform {

class AudioMixer;

/// Mixes on the main thread as the engine clock advances and throws the sound away, so playback
/// states and positions follow the frames exactly (headless runs, tests, no sound card).
class NullAudioDevice final : public AudioDevice {
 public:
  explicit NullAudioDevice(std::shared_ptr<AudioMixer> mixer) : mixer_(std::move(mixer)) {}

  const char* name() const override { return "null"; }
  /// Mixes `seconds` worth of frames; fractions of a frame carry over to the next call.
  void Advance(double seconds) override;

  /// The stereo samples mixed by the last Advance (2 per frame), for tests and meters.
  const std::vector<float>& lastMix() const { return lastMix_; }
  /// Frames mixed since the device was made.
  uint64_t framesMixed() const { return framesMixed_; }

 private:
  std::shared_ptr<AudioMixer> mixer_;
  std::vector<float> lastMix_;
  double carry_ = 0;
  uint64_t framesMixed_ = 0;
};

}  // namespace platform
