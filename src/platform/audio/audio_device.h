#pragma once

namespace platform {

/// Where the mix goes: a sound card through SDL, or nowhere (headless and machines without
/// sound). Each device pulls frames from the AudioMixer it was made with.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  /// A short name for log lines ("null", "sdl:pulseaudio").
  virtual const char* name() const = 0;
  /// Once a frame on the main thread with the frame's unscaled delta in seconds. A device that
  /// mixes on its own thread ignores it; the null device mixes this much here.
  virtual void Advance(double seconds) = 0;
};

}  // namespace platform
