#pragma once
#include <atomic>
#include <memory>
#include <string>

#include "platform/audio/audio_clip_cache.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/sdl_audio_device.h"
#include "platform/core/subsystem.h"

struct SDL_Thread;

namespace platform {

class Engine;

/// How the AudioSystem picks its output.
struct AudioSystemOptions {
  enum class Backend {
    Auto,  ///< the null device when the engine is headless, else SDL
    Null,
    Sdl,  ///< SDL even when headless
  };
  Backend backend = Backend::Auto;
};

/// The engine's audio: the mixer every AudioSource plays through, the output device, the clip
/// cache and the listener's volume. Sound keeps playing while the game's time scale is 0 (a
/// pause); whoever wants silence, such as an ad, sets the listener volume to 0.
///
/// The SDL device opens on a worker thread, off the start-up path (on a machine without sound
/// SDL takes about a tenth of a second to give up); until it is handed over at the start of a
/// frame the null device mixes. When SDL cannot give a real output device the system keeps the
/// null device with one warning, so a machine without sound behaves like a headless run.
class AudioSystem : public Subsystem {
 public:
  explicit AudioSystem(Engine& engine, AudioSystemOptions options = {});
  /// Closes the device first: no callback runs once this returns.
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  /// The listener's volume, 0..1 (clamped), scaling the whole mix; 0 mutes everything. Main
  /// thread; takes effect from the next mixed buffer.
  void SetListenerVolume(float volume) { mixer_->SetMasterVolume(volume); }
  float listenerVolume() const { return mixer_->masterVolume(); }

  AudioClipCache& clips() { return clips_; }
  AudioMixer& mixer() { return *mixer_; }
  /// For sources, which must not outlive the mixer's voices.
  std::weak_ptr<AudioMixer> mixerHandle() const { return mixer_; }
  AudioDevice& device() { return *device_; }
  /// Waits for an SDL device still being opened and hands it over (or logs why there is none).
  /// Frames hand it over by themselves once it is open; tests that need it at once call this.
  void FinishOpening();

  /// Advances the null device by the frame's unscaled delta before game code runs, so a source
  /// started in frame N has moved by exactly unscaledTime(M) - unscaledTime(N) in frame M.
  void BeginFrame() override;

 private:
  /// What the opener thread works on and hands back.
  struct Opening {
    std::shared_ptr<AudioMixer> mixer;
    std::unique_ptr<SdlAudioDevice> device;
    std::string error;
    std::atomic<bool> done{false};
  };
  /// Joins the opener thread and switches to its device (or logs why there is none).
  void HandOver();

  Engine& engine_;
  std::unique_ptr<Opening> opening_;
  SDL_Thread* openThread_ = nullptr;
  std::shared_ptr<AudioMixer> mixer_;
  std::unique_ptr<AudioDevice> device_;
  AudioClipCache clips_;
};

}  // namespace platform
