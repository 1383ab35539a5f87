#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/audio_device.h"

namespace platform {

class AudioMixer;

/// The default SDL output device. SDL's audio thread pulls the mix in its callback; closing the
/// device waits for a running callback, so the mixer is never touched after destruction.
class SdlAudioDevice final : public AudioDevice {
 public:
  /// Opens the default output as 48 kHz float stereo (SDL converts if the card differs), paused
  /// until Start. Null with `error` set when SDL audio cannot start, no device opens, or the
  /// only driver is SDL's "dummy" one (nothing would be heard). May run on a worker thread while
  /// the main thread goes on, as long as no other SDL subsystem starts or stops meanwhile.
  static std::unique_ptr<SdlAudioDevice> Open(std::shared_ptr<AudioMixer> mixer,
                                              std::string* error);
  /// SDL's audio thread starts pulling the mix. Main thread.
  void Start();
  ~SdlAudioDevice() override;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  const char* name() const override { return name_.c_str(); }
  void Advance(double) override {}

 private:
  SdlAudioDevice(std::shared_ptr<AudioMixer> mixer, uint32_t device, std::string name);
  static void Callback(void* self, uint8_t* stream, int bytes);

  std::shared_ptr<AudioMixer> mixer_;
  uint32_t device_;
  std::string name_;
};

}  // namespace platform
