#pragma once
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"

namespace platform {

class AudioMixer;

/// Mixes on the main thread as the engine clock advances and throws the sound away, so playback
/// states and positions follow the frames exactly (headless runs, tests, no sound card).
class NullAudioDevice final : public AudioDevice {
 public:
  explicit NullAudioDevice(std::shared_ptr<AudioMixer> mixer) : mixer_(std::move(mixer)) {}
  /// Finishes a recording still running.
  ~NullAudioDevice() override;

  const char* name() const override { return "null"; }
  /// Mixes `seconds` worth of frames; fractions of a frame carry over to the next call.
  void Advance(double seconds) override;

  /// Whether Advance makes the sound at all. Unheard, it only moves playback states and
  /// positions on, exactly as mixing would, and decodes nothing (the level checker, which
  /// plays levels nobody hears). A recording hears it.
  void SetHeard(bool heard) { heard_ = heard; }
  bool heard() const { return heard_; }

  /// The stereo samples mixed by the last Advance (2 per frame), for tests and meters; empty
  /// while unheard.
  const std::vector<float>& lastMix() const { return lastMix_; }
  /// Frames mixed since the device was made.
  uint64_t framesMixed() const { return framesMixed_; }

  /// Writes everything mixed from now on to `path` as a 48 kHz stereo 32-bit float WAV file,
  /// for listening to a headless run. Replaces a recording already running (finishing it).
  /// False, with a log line, when the file cannot be written.
  bool StartRecording(const std::string& path);
  /// Completes the file's header and closes it; false when a write failed on the way.
  bool StopRecording();
  bool isRecording() const { return recording_.is_open(); }

 private:
  std::shared_ptr<AudioMixer> mixer_;
  std::vector<float> lastMix_;
  std::ofstream recording_;
  std::string recordingPath_;
  uint64_t recordedFrames_ = 0;
  double carry_ = 0;
  bool heard_ = true;
  uint64_t framesMixed_ = 0;
};

}  // namespace platform
