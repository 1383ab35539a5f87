#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_stream.h"

namespace platform {

/// Per-voice playback settings, pushed from the main thread.
struct VoiceSettings {
  float volume = 1;  ///< 0..1
  float pitch = 1;   ///< playback rate, 0.05..4
  bool loop = false;
  bool mute = false;  ///< silent but still advancing
  bool operator==(const VoiceSettings&) const = default;
};

/// A voice as the main thread sees it.
struct VoiceStatus {
  bool playing = false;  ///< playing, or waiting out a delayed start
  bool paused = false;
  float time = 0;  ///< playback position, seconds into the clip
  /// Decoded frames the voice keeps in memory: the whole clip, or a streamed clip's window.
  size_t bufferedFrames = 0;
};

/// Sums every playing voice into stereo float frames at AudioClip::kSampleRate. The main thread
/// creates and steers voices; a device calls Mix from wherever it runs (the SDL callback thread
/// or the main thread). One mutex guards the voices: Mix holds it for one buffer, the main
/// thread's calls only for a few assignments. Mix never allocates and never frees a clip; a
/// streamed clip is decoded inside Mix, a window at a time, by the voice's own reader.
class AudioMixer {
 public:
  using VoiceId = uint32_t;
  static constexpr VoiceId kNoVoice = 0;

  /// A new stopped voice with no clip. Main thread.
  VoiceId CreateVoice();
  /// Stops and forgets the voice; its id may be handed out again. Main thread.
  void DestroyVoice(VoiceId voice);

  /// Replaces the clip; the voice stops and rewinds. A streamed clip gets the voice a reader of
  /// its own; one that does not open plays as silence. Main thread.
  void SetClip(VoiceId voice, std::shared_ptr<const AudioClip> clip);
  void Configure(VoiceId voice, const VoiceSettings& settings);
  /// Starts after `delaySeconds` of mixed audio (0: at once). A playing or paused voice restarts
  /// from the beginning; a stopped one starts where Seek left it (0 unless sought). A voice with
  /// no clip, or an empty one, stays stopped.
  void Play(VoiceId voice, double delaySeconds = 0);
  /// Stops and rewinds to 0.
  void Stop(VoiceId voice);
  /// Holds the position (and what is left of a pending delay) until UnPause.
  void Pause(VoiceId voice);
  void UnPause(VoiceId voice);
  /// Moves the position to `seconds`, clamped into the clip.
  void Seek(VoiceId voice, double seconds);
  VoiceStatus Status(VoiceId voice) const;

  /// The listener's volume, 0..1, applied to the whole mix; 0 silences everything. Any thread.
  void SetMasterVolume(float volume);
  float masterVolume() const { return masterVolume_.load(std::memory_order_relaxed); }

  /// Writes `frames` stereo frames (2 * frames floats) and advances every voice by them. The sum
  /// is not clipped; devices clamp to their range. Called by devices only.
  void Mix(float* out, size_t frames);
  /// Advances every voice by `frames` exactly as Mix would, without reading or decoding a
  /// sample: for a device no one listens to. Called by devices only.
  void Skip(size_t frames);

 private:
  enum class State : uint8_t { Stopped, Pending, Playing, Paused };
  struct Voice {
    bool alive = false;
    State state = State::Stopped;
    State resumeTo = State::Playing;  ///< what UnPause goes back to
    std::shared_ptr<const AudioClip> clip;
    std::unique_ptr<AudioStreamReader> stream;  ///< set for a streamed clip
    VoiceSettings settings;
    double position = 0;      ///< clip frames, fractional with pitch
    int64_t delayFrames = 0;  ///< output frames left before a pending start
  };
  Voice* Find(VoiceId voice);
  const Voice* Find(VoiceId voice) const;
  /// `out` null: positions and states only.
  static void MixVoice(Voice& v, float* out, size_t frames);
  /// The voice's frames from `i` on, each read by `at(frame)` as {left, right}; `out` null
  /// reads none.
  template <class FrameAt>
  static void MixFrames(Voice& v, float* out, size_t i, size_t frames, FrameAt at);

  mutable std::mutex mutex_;
  std::vector<Voice> voices_;  ///< index + 1 is the id
  std::vector<VoiceId> free_;
  std::atomic<float> masterVolume_{1};
};

}  // namespace platform
