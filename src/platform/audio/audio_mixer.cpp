/*
 * Voices live in one vector addressed by id, and the calls that steer them take the mutex, look
 * the voice up and move it between Stopped, Pending, Playing and Paused. Mix and Skip both send
 * sounding voices through MixVoice, which uses up a pending delay and picks how frames are read,
 * and then MixFrames, which advances the position and adds samples when there is an output.
 * Sharing that path keeps positions and endings the same whether or not the sound is heard. The
 * master volume is an atomic outside the lock, applied once to the finished sum.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform {

// Reuses the last freed slot before growing the vector. Ids are index + 1, so the first voice is 1
// and 0 stays free for kNoVoice.
AudioMixer::VoiceId AudioMixer::CreateVoice() {
  std::lock_guard lock(mutex_);
  VoiceId id;
  if (!free_.empty()) {
    id = free_.back();
    free_.pop_back();
  } else {
    voices_.emplace_back();
    id = static_cast<VoiceId>(voices_.size());
  }
  voices_[id - 1] = Voice{};
  voices_[id - 1].alive = true;
  return id;
}

void AudioMixer::DestroyVoice(VoiceId voice) {
  // A big clip and a stream's decoder are freed outside the lock.
  std::shared_ptr<const AudioClip> release;
  std::unique_ptr<AudioStreamReader> releaseStream;
  // Declared after the two holders because locals are destroyed in reverse order: the mutex is
  // released before they free anything.
  std::lock_guard lock(mutex_);
  Voice* v = Find(voice);
  if (!v) return;
  release = std::move(v->clip);
  releaseStream = std::move(v->stream);
  *v = Voice{};
  // An id that is already dead returned above, so it cannot enter the free list twice.
  free_.push_back(voice);
}

// Needs mutex_ held, and the pointer must not outlive the lock: CreateVoice may reallocate the
// vector. Ids that are zero, out of range or destroyed give null, which callers treat as nothing
// to do.
AudioMixer::Voice* AudioMixer::Find(VoiceId voice) {
  if (voice == kNoVoice || voice > voices_.size() || !voices_[voice - 1].alive) return nullptr;
  return &voices_[voice - 1];
}
const AudioMixer::Voice* AudioMixer::Find(VoiceId voice) const {
  return const_cast<AudioMixer*>(this)->Find(voice);
}

void AudioMixer::SetClip(VoiceId voice, std::shared_ptr<const AudioClip> clip) {
  // Opening a stream allocates: done before taking the lock.
  std::unique_ptr<AudioStreamReader> stream =
      clip && clip->streamed() ? AudioStreamReader::Open(clip) : nullptr;
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(voice)) {
    // The old clip and stream leave with `clip` and `stream`, after the lock is released.
    v->clip.swap(clip);
    v->stream.swap(stream);
    v->state = State::Stopped;
    v->position = 0;
  }
}

void AudioMixer::Configure(VoiceId voice, const VoiceSettings& settings) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(voice)) {
    v->settings = settings;
    v->settings.volume = std::clamp(settings.volume, 0.0f, 1.0f);
    // The lower bound keeps the position moving forward, so a voice that does not loop reaches its
    // end.
    v->settings.pitch = std::clamp(settings.pitch, 0.05f, 4.0f);
  }
}

void AudioMixer::Play(VoiceId voice, double delaySeconds) {
  std::lock_guard lock(mutex_);
  Voice* v = Find(voice);
  if (!v) return;
  if (!v->clip || v->clip->frames() == 0) {
    v->state = State::Stopped;
    v->position = 0;
    return;
  }
  if (v->state != State::Stopped) v->position = 0;
  // Rounded to the nearest output frame; a delay under half a frame becomes 0 and starts at once.
  v->delayFrames = std::llround(std::max(delaySeconds, 0.0) * AudioClip::kSampleRate);
  v->state = v->delayFrames > 0 ? State::Pending : State::Playing;
}

void AudioMixer::Stop(VoiceId voice) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(voice)) {
    v->state = State::Stopped;
    v->position = 0;
    v->delayFrames = 0;
  }
}

void AudioMixer::Pause(VoiceId voice) {
  std::lock_guard lock(mutex_);
  Voice* v = Find(voice);
  // Pausing twice must not store Paused in resumeTo, or UnPause could never leave that state.
  if (v && (v->state == State::Playing || v->state == State::Pending)) {
    v->resumeTo = v->state;
    v->state = State::Paused;
  }
}

void AudioMixer::UnPause(VoiceId voice) {
  std::lock_guard lock(mutex_);
  Voice* v = Find(voice);
  if (v && v->state == State::Paused) v->state = v->resumeTo;
}

void AudioMixer::Seek(VoiceId voice, double seconds) {
  std::lock_guard lock(mutex_);
  Voice* v = Find(voice);
  if (!v) return;
  const double frames = v->clip ? static_cast<double>(v->clip->frames()) : 0;
  // The last frame is the upper limit, so MixFrames can index the clip directly: in 100 frames,
  // any later time gives 99. The inner max keeps the clamp range valid with no clip or an empty
  // one.
  v->position = std::clamp(seconds * AudioClip::kSampleRate, 0.0, std::max(frames - 1, 0.0));
}

VoiceStatus AudioMixer::Status(VoiceId voice) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(voice);
  if (!v) return {};
  return {.playing = v->state == State::Playing || v->state == State::Pending,
          .paused = v->state == State::Paused,
          .time = static_cast<float>(v->position / AudioClip::kSampleRate),
          .bufferedFrames = v->stream ? v->stream->bufferedFrames()
                            : v->clip ? v->clip->frames()
                                      : 0};
}

void AudioMixer::SetMasterVolume(float volume) {
  masterVolume_.store(std::clamp(volume, 0.0f, 1.0f), std::memory_order_relaxed);
}

void AudioMixer::MixVoice(Voice& v, float* out, size_t frames) {
  size_t i = 0;
  if (v.state == State::Pending) {
    // With a delay of 700 and buffers of 512, the first call leaves 188 and the second starts at i
    // = 188. A delay equal to the buffer leaves 0, and the voice starts at frame 0 of the next
    // one.
    if (v.delayFrames >= static_cast<int64_t>(frames)) {
      v.delayFrames -= static_cast<int64_t>(frames);
      return;
    }
    i = static_cast<size_t>(v.delayFrames);  // the start lands on its exact frame
    v.delayFrames = 0;
    v.state = State::Playing;
  }
  // Tested before the stream, so skipping never touches the reader; the lambda only satisfies the
  // template and is not called.
  if (!out) {
    MixFrames(v, out, i, frames, [](size_t) { return std::array<float, 2>{0, 0}; });
    return;
  }
  if (v.clip->streamed()) {
    if (!v.stream) {
      // A stream that did not open plays silence for its length, as a broken file would.
      MixFrames(v, out, i, frames, [](size_t) { return std::array<float, 2>{0, 0}; });
      return;
    }
    AudioStreamReader& stream = *v.stream;
    MixFrames(v, out, i, frames, [&stream](size_t f) { return stream.At(f); });
    return;
  }
  const float* s = v.clip->samples().data();
  MixFrames(v, out, i, frames, [s](size_t f) {
    return std::array<float, 2>{s[2 * f], s[2 * f + 1]};
  });
}

// Needs a clip with at least one frame and a position inside it; both callers of MixVoice filter
// out empty clips, and the end check below restores the range after each step.
template <class FrameAt>
void AudioMixer::MixFrames(Voice& v, float* out, size_t i, size_t frames, FrameAt at) {
  const size_t n = v.clip->frames();
  const double length = static_cast<double>(n);
  const float gain = v.settings.mute ? 0.0f : v.settings.volume;
  const double pitch = v.settings.pitch;
  for (; i < frames; ++i) {
    // Linear between neighbouring frames; at pitch 1 the fraction stays 0 and samples pass
    // through unchanged. `here` is read first: a stream may refill its window for `next`.
    const auto index = static_cast<size_t>(v.position);
    const float t = static_cast<float>(v.position - static_cast<double>(index));
    // When looping, the last frame blends into frame 0: position 99.5 of 100 gives index 99, next
    // 0 and t 0.5. Otherwise the last frame is its own neighbour and simply holds.
    const size_t next = index + 1 < n ? index + 1 : (v.settings.loop ? 0 : index);
    if (out) {
      const std::array<float, 2> here = at(index);
      const std::array<float, 2> there = t != 0.0f ? at(next) : here;
      out[2 * i] += (here[0] + (there[0] - here[0]) * t) * gain;
      out[2 * i + 1] += (here[1] + (there[1] - here[1]) * t) * gain;
    }
    v.position += pitch;
    if (v.position >= length) {
      if (v.settings.loop) {
        // The overshoot is kept so the loop stays in time: 99.5 at pitch 2 becomes 101.5, then
        // 1.5. fmod also copes with a clip shorter than one step.
        v.position = std::fmod(v.position, length);
      } else {
        v.state = State::Stopped;
        v.position = 0;
        return;
      }
    }
  }
}

void AudioMixer::Mix(float* out, size_t frames) {
  // Voices add into the buffer, so it has to start at zero.
  std::fill(out, out + 2 * frames, 0.0f);
  {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
      if (!v.alive || !v.clip || v.clip->frames() == 0) continue;
      if (v.state == State::Playing || v.state == State::Pending) MixVoice(v, out, frames);
    }
  }
  const float master = masterVolume();
  if (master != 1.0f) {
    for (size_t i = 0; i < 2 * frames; ++i) out[i] *= master;
  }
}

void AudioMixer::Skip(size_t frames) {
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_) {
    if (!v.alive || !v.clip || v.clip->frames() == 0) continue;
    if (v.state == State::Playing || v.state == State::Pending) MixVoice(v, nullptr, frames);
  }
}

}  // namespace platform
