#pragma once
#include <memory>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/behaviour.h"

namespace platform {

/// Plays one clip at a time through the engine's AudioSystem. Any number of sources may sound
/// at once. All members are for the main thread.
///
/// Playback runs on unscaled time: a time scale of 0 does not stop it; Pause() does. Disabling
/// the source or its object stops it; destroying it releases its voice.
class AudioSource : public Behaviour {
 public:
  /// Content path of the clip ("Sounds/ButtonClick", extension optional); loaded when first
  /// needed through the AudioSystem's cache. Changing it stops the source.
  std::string clip;
  bool loop = false;
  float volume = 1;  ///< 0..1
  /// Play() whenever the source becomes enabled (when created active, and on later enables),
  /// if it has a clip.
  bool playOnAwake = true;
  bool mute = false;  ///< silent, but time goes on
  float pitch = 1;    ///< playback rate, 0.05..4; also shifts the pitch

  AudioSource() = default;
  ~AudioSource() override;

  void Fields(FieldVisitor& v) override;

  /// Uses `clip` directly (made in code or loaded elsewhere); the `clip` field takes its name.
  /// Null clears it. Stops the source.
  void SetClip(std::shared_ptr<const AudioClip> clip);
  /// The clip that plays: the one set, or the one `clip` names (null when there is none or it
  /// does not load).
  std::shared_ptr<const AudioClip> clipAsset();

  /// Starts from the beginning (or from a time set while stopped). Restarts a playing source.
  void Play();
  /// Starts after `seconds` of unscaled time; meanwhile isPlaying() is true and time() is 0.
  void PlayDelayed(float seconds);
  /// Stops and rewinds to 0.
  void Stop();
  void Pause();
  void UnPause();

  /// Playing, or waiting out a PlayDelayed delay. False once a non-looping clip has ended.
  bool isPlaying() const;
  /// Position in seconds into the clip; 0 when stopped or finished.
  float time() const;
  /// Moves the position (seconds, clamped into the clip with a warning when outside).
  void SetTime(float seconds);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  /// Pushes field changes (volume, loop, mute, pitch, clip) made during the frame to the mixer.
  void LateUpdate() override;

 private:
  /// Finds the mixer and makes the voice; false (logged once) when there is no AudioSystem.
  bool EnsureVoice();
  /// Brings the voice's clip and settings up to date with the fields.
  void Sync();
  void ReleaseVoice();
  VoiceStatus Status() const;
  void StartVoice(double delaySeconds);

  std::weak_ptr<AudioMixer> mixer_;
  AudioMixer::VoiceId voice_ = AudioMixer::kNoVoice;
  std::shared_ptr<const AudioClip> loaded_;
  std::string loadedPath_;  ///< the `clip` value loaded_ belongs to
  bool resolved_ = false;   ///< loaded_ is what `clip` names (possibly null)
  std::shared_ptr<const AudioClip> voiceClip_;
  VoiceSettings voiceSettings_;
  bool warnedNoSystem_ = false;
};

}  // namespace platform
