#include "platform/audio/audio_system.h"

#include <chrono>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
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
  device_ = std::make_unique<NullAudioDevice>(mixer_);
  if (wantSdl) {
    opening_ = std::async(std::launch::async, [mixer = mixer_] {
      Opened opened;
      opened.device = SdlAudioDevice::Open(mixer, &opened.error);
      return opened;
    });
  }
}

AudioSystem::~AudioSystem() {
  // An open still running finishes first, so that its device is closed with the rest.
  if (opening_.valid()) opening_.get();
  device_.reset();
}

void AudioSystem::FinishOpening() {
  if (opening_.valid()) HandOver(opening_.get());
}

void AudioSystem::HandOver(Opened opened) {
#if defined(__GLIBC__)
  // The opener's thread had an allocator arena of its own: what SDL and the sound libraries
  // freed there (a few megabytes of configuration parsing) would stay resident all run long.
  malloc_trim(0);
#endif
  if (!opened.device) {
    Log::Warning("audio: ", opened.error, "; sound is mixed silently");
    return;
  }
  // The null device mixed on this thread until now; from here only SDL's thread does.
  opened.device->Start();
  device_ = std::move(opened.device);
}

void AudioSystem::BeginFrame() {
  if (opening_.valid() && opening_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    HandOver(opening_.get());
  }
  device_->Advance(engine_.clock().unscaledDeltaTime);
}

}  // namespace platform
