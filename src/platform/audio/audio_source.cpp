/*
 * Keeps one mixer voice in step with the component's public fields. The voice is made on the first
 * play or seek, and Sync then sends the clip and settings only where they differ from what was
 * last sent, with LateUpdate repeating this for later field changes. The mixer is held weakly:
 * once it is gone, stopping and pausing do nothing, while playing or seeking looks for the audio
 * system again and makes a new voice.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace platform {

AudioSource::~AudioSource() {
  ReleaseVoice();
}

void AudioSource::Fields(FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("clip", clip);
  v.Field("loop", loop);
  v.Field("volume", volume);
  v.Field("playOnAwake", playOnAwake);
  v.Field("mute", mute);
  v.Field("pitch", pitch);
}

bool AudioSource::EnsureVoice() {
  // An id means nothing once its mixer is gone, so an expired mixer also leads to a new voice.
  if (voice_ != AudioMixer::kNoVoice && !mixer_.expired()) return true;
  AudioSystem* system = engine().GetSubsystem<AudioSystem>();
  if (!system) {
    if (!warnedNoSystem_) {
      Log::Warning("AudioSource on '", gameObject().name, "': no AudioSystem, nothing plays");
    }
    warnedNoSystem_ = true;
    return false;
  }
  mixer_ = system->mixerHandle();
  auto mixer = mixer_.lock();
  voice_ = mixer->CreateVoice();
  // These mirror a new voice, which has no clip and default settings, so the next Sync sends
  // whatever differs.
  voiceClip_ = nullptr;
  voiceSettings_ = VoiceSettings{};
  return true;
}

// Called from both OnDestroy and the destructor; clearing voice_ makes the second call do nothing.
void AudioSource::ReleaseVoice() {
  if (auto mixer = mixer_.lock(); mixer && voice_ != AudioMixer::kNoVoice) {
    mixer->DestroyVoice(voice_);
  }
  voice_ = AudioMixer::kNoVoice;
  voiceClip_ = nullptr;
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> newClip) {
  clip = newClip ? newClip->name() : std::string();
  loaded_ = std::move(newClip);
  loadedPath_ = clip;
  // Marks the given clip as the answer for its own name, so clipAsset returns it without asking
  // the cache.
  resolved_ = true;
  if (voice_ != AudioMixer::kNoVoice) Sync();
}

std::shared_ptr<const AudioClip> AudioSource::clipAsset() {
  if (resolved_ && loadedPath_ == clip) return loaded_;
  loaded_ = nullptr;
  loadedPath_ = clip;
  // Without an AudioSystem a named clip stays unresolved, and the next call tries again.
  resolved_ = clip.empty();
  if (!clip.empty()) {
    if (AudioSystem* system = engine().GetSubsystem<AudioSystem>()) {
      loaded_ = system->clips().Load(clip);
      resolved_ = true;  // a failed load is remembered (and was logged) by the cache
    }
  }
  return loaded_;
}

void AudioSource::Sync() {
  auto mixer = mixer_.lock();
  if (!mixer || voice_ == AudioMixer::kNoVoice) return;
  // Sent only on a change, because the mixer's SetClip stops and rewinds the voice.
  if (auto current = clipAsset(); current != voiceClip_) {
    mixer->SetClip(voice_, current);
    voiceClip_ = std::move(current);
  }
  const VoiceSettings settings{.volume = volume, .pitch = pitch, .loop = loop, .mute = mute};
  if (settings != voiceSettings_) {
    mixer->Configure(voice_, settings);
    // Stores the raw field values, not the mixer's clamped ones; a volume of 2 would otherwise
    // differ on every Sync and be sent again.
    voiceSettings_ = settings;
  }
}

void AudioSource::StartVoice(double delaySeconds) {
  if (!isActiveAndEnabled()) {
    Log::Warning("AudioSource on '", gameObject().name, "' cannot play while disabled");
    return;
  }
  if (!EnsureVoice()) return;
  // Has to precede the mixer's Play, which leaves a voice without a clip stopped.
  Sync();
  if (!voiceClip_) {
    // A clip that failed to load was reported by the cache already.
    if (clip.empty()) Log::Warning("AudioSource on '", gameObject().name, "' has no clip to play");
    return;
  }
  mixer_.lock()->Play(voice_, delaySeconds);
}

void AudioSource::Play() {
  StartVoice(0);
}

void AudioSource::PlayDelayed(float seconds) {
  if (seconds < 0) {
    Log::Warning("AudioSource on '", gameObject().name, "': negative delay ", seconds,
                 " played at once");
  }
  StartVoice(seconds);
}

void AudioSource::Stop() {
  if (auto mixer = mixer_.lock(); mixer && voice_ != AudioMixer::kNoVoice) mixer->Stop(voice_);
}

void AudioSource::Pause() {
  if (auto mixer = mixer_.lock(); mixer && voice_ != AudioMixer::kNoVoice) mixer->Pause(voice_);
}

void AudioSource::UnPause() {
  if (auto mixer = mixer_.lock(); mixer && voice_ != AudioMixer::kNoVoice) mixer->UnPause(voice_);
}

VoiceStatus AudioSource::Status() const {
  if (auto mixer = mixer_.lock(); mixer && voice_ != AudioMixer::kNoVoice) {
    return mixer->Status(voice_);
  }
  return {};
}

bool AudioSource::isPlaying() const {
  return Status().playing;
}
float AudioSource::time() const {
  return Status().time;
}

void AudioSource::SetTime(float seconds) {
  if (!EnsureVoice()) return;
  // A pending clip change would rewind the voice, so it is applied before the seek.
  Sync();
  const float length = voiceClip_ ? voiceClip_->length() : 0.0f;
  if (seconds < 0 || seconds >= length) {
    Log::Warning("AudioSource on '", gameObject().name, "': time ", seconds,
                 " s is outside the clip (", length, " s); clamped");
  }
  mixer_.lock()->Seek(voice_, seconds);
}

void AudioSource::OnEnable() {
  // A clip set from code may have an empty name, hence the check of loaded_ as well.
  if (playOnAwake && (!clip.empty() || loaded_)) Play();
}

// The voice is kept but rewound, so enabling again reuses it from the start.
void AudioSource::OnDisable() {
  Stop();
}

void AudioSource::OnDestroy() {
  ReleaseVoice();
}

void AudioSource::LateUpdate() {
  // A source that has never played or been sought has no voice, so its clip is not loaded here.
  if (voice_ != AudioMixer::kNoVoice) Sync();
}

}  // namespace platform
