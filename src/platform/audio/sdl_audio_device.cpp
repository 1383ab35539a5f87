/*
 * Connects the mixer to SDL's default output. Open starts SDL audio and returns a paused device,
 * so the mixer is not pulled until Start; from then on SDL's thread runs Callback, which mixes
 * straight into SDL's buffer. A successful Open leaves one SDL audio start for the destructor to
 * undo, while its failure paths undo their own.
 */
#include "platform/audio/sdl_audio_device.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/audio/audio_mixer.h"

namespace platform {

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::shared_ptr<AudioMixer> mixer,
                                                     std::string* error) {
  const auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return std::unique_ptr<SdlAudioDevice>();
  };
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    return fail(std::string("SDL audio did not start: ") + SDL_GetError());
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  const std::string driverName = driver ? driver : "?";
  if (driverName == "dummy") {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return fail("SDL has only its dummy audio driver");
  }
  // Made before the SDL device because the callback needs its address. Its id stays 0 until the
  // open succeeds, so on failure the destructor does nothing and SDL audio is not quit twice.
  auto device =
      std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice(std::move(mixer), 0, "sdl:" + driverName));
  SDL_AudioSpec want{};
  want.freq = AudioClip::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = AudioClip::kChannels;
  want.samples = 1024;  // about 21 ms: low enough for taps, safe against underruns
  want.callback = [](void* self, Uint8* stream, int bytes) { Callback(self, stream, bytes); };
  want.userdata = device.get();
  SDL_AudioSpec have{};
  // The final 0 allows no format changes, so Callback can rely on float stereo without checking
  // `have`.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    // Copied before the quit, which could change SDL's error text.
    std::string why = std::string("no audio output device: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return fail(std::move(why));
  }
  device->device_ = id;
  return device;
}

void SdlAudioDevice::Start() {
  SDL_PauseAudioDevice(device_, 0);
}

SdlAudioDevice::SdlAudioDevice(std::shared_ptr<AudioMixer> mixer, uint32_t device, std::string name)
    : mixer_(std::move(mixer)), device_(device), name_(std::move(name)) {}

SdlAudioDevice::~SdlAudioDevice() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);  // returns once the callback thread has stopped
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Callback(void* self, uint8_t* stream, int bytes) {
  auto* device = static_cast<SdlAudioDevice*>(self);
  auto* out = reinterpret_cast<float*>(stream);
  // A full buffer of 1024 stereo frames is 8192 bytes: 2048 samples, passed to Mix as 1024 frames.
  const size_t samples = static_cast<size_t>(bytes) / sizeof(float);
  device->mixer_->Mix(out, samples / AudioClip::kChannels);
  // Overlapping sounds may sum past full scale; a hard limit is kinder than wrap-around.
  for (size_t i = 0; i < samples; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace platform
