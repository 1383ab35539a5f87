/*
 * Chooses the audio output once, at construction, then feeds it the engine's unscaled frame time;
 * the device and this system share ownership of one mixer.
 */
#include "platform/audio/audio_system.h"

#include <string>

#include "platform/audio/null_audio_device.h"
#include "platform/audio/sdl_audio_device.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace platform {

AudioSystem::AudioSystem(Engine& engine, AudioSystemOptions options)
    : engine_(engine), mixer_(std::make_shared<AudioMixer>()), clips_(engine.assets()) {
  using Backend = AudioSystemOptions::Backend;
  const bool wantSdl = options.backend == Backend::Sdl ||
                       (options.backend == Backend::Auto && !engine.config().headless);
  if (wantSdl) {
    std::string error;
    device_ = SdlAudioDevice::Open(mixer_, &error);
    if (!device_) Log::Warning("audio: ", error, "; sound is mixed silently");
  }
  // Also reached when SDL was wanted but failed to open, so device_ is never null afterwards.
  if (!device_) device_ = std::make_unique<NullAudioDevice>(mixer_);
}

AudioSystem::~AudioSystem() {
  // clips_ is declared after device_ and would otherwise be destroyed first, while SDL's callback
  // could still be mixing.
  device_.reset();
}

void AudioSystem::BeginFrame() {
  device_->Advance(engine_.clock().unscaledDeltaTime);
}

}  // namespace platform
