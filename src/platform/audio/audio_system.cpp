#include "platform/audio/audio_system.h"

#include <SDL.h>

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
  if (!wantSdl) return;
  opening_ = std::make_unique<Opening>();
  opening_->mixer = mixer_;
  // An SDL thread, so that SDL frees what it keeps per thread (its error text) when it ends.
  openThread_ = SDL_CreateThread(
      [](void* data) {
        auto& opening = *static_cast<Opening*>(data);
        opening.device = SdlAudioDevice::Open(opening.mixer, &opening.error);
        opening.done.store(true, std::memory_order_release);
        return 0;
      },
      "audio open", opening_.get());
  if (!openThread_) {
    opening_->device = SdlAudioDevice::Open(mixer_, &opening_->error);
    HandOver();
  }
}

AudioSystem::~AudioSystem() {
  // An open still running finishes first, so that its device is closed with the rest.
  if (openThread_) SDL_WaitThread(openThread_, nullptr);
  opening_.reset();
  device_.reset();
}

void AudioSystem::FinishOpening() {
  if (opening_) HandOver();
}

void AudioSystem::HandOver() {
  if (openThread_) SDL_WaitThread(openThread_, nullptr);
  openThread_ = nullptr;
  const std::unique_ptr<Opening> opened = std::move(opening_);
#if defined(__GLIBC__)
  // The opener's thread had an allocator arena of its own: what SDL and the sound libraries
  // freed there (a few megabytes of configuration parsing) would stay resident all run long.
  malloc_trim(0);
#endif
  if (!opened->device) {
    Log::Warning("audio: ", opened->error, "; sound is mixed silently");
    return;
  }
  // The null device mixed on this thread until now; from here only SDL's thread does.
  opened->device->Start();
  device_ = std::move(opened->device);
}

void AudioSystem::BeginFrame() {
  if (opening_ && opening_->done.load(std::memory_order_acquire)) HandOver();
  device_->Advance(engine_.clock().unscaledDeltaTime);
}

}  // namespace platform
