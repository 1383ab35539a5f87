#pragma once
// Decoding a streamed AudioClip as it plays: one reader per voice, holding a short window of
// decoded frames and the decoder's state. Made on the main thread (opening parses the stream's
// headers and allocates); read by the mixer, which then neither allocates nor frees.
#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"

struct stb_vorbis;

namespace platform {

class AudioStreamReader {
 public:
  /// Frames decoded at a time: about 43 ms, so a voice holds 16 KiB of samples.
  static constexpr size_t kWindowFrames = 2048;

  /// Null when `clip` is not streamed or its stream does not open.
  static std::unique_ptr<AudioStreamReader> Open(std::shared_ptr<const AudioClip> clip);
  ~AudioStreamReader();
  AudioStreamReader(const AudioStreamReader&) = delete;
  AudioStreamReader& operator=(const AudioStreamReader&) = delete;

  /// Left and right of `frame` (< the clip's frames). Reading on from the last frame read decodes
  /// forward; any other jump (a loop, a seek) seeks the decoder. Silence where the stream fails.
  std::array<float, 2> At(size_t frame) {
    if (frame < start_ || frame - start_ >= count_) Fill(frame);
    const size_t i = frame - start_;
    if (i >= count_) return {0, 0};
    return {window_[2 * i], window_[2 * i + 1]};
  }
  /// Decoded frames held in memory.
  size_t bufferedFrames() const { return window_.size() / AudioClip::kChannels; }

 private:
  AudioStreamReader(std::shared_ptr<const AudioClip> clip, stb_vorbis* vorbis);
  void Fill(size_t frame);
  /// Decodes the next window from the decoder's position; false at the end or on a failure.
  bool DecodeWindow();

  std::shared_ptr<const AudioClip> clip_;  ///< keeps the encoded bytes alive
  stb_vorbis* vorbis_;
  std::vector<float> window_;
  size_t start_ = 0;  ///< first frame in the window
  size_t count_ = 0;  ///< frames decoded into the window
  size_t next_ = 0;   ///< frame the decoder produces next
};

}  // namespace platform
