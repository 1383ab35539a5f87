#include "platform/audio/audio_stream.h"

#include <climits>
#include <cstdint>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace platform {

std::unique_ptr<AudioStreamReader> AudioStreamReader::Open(std::shared_ptr<const AudioClip> clip) {
  if (!clip || !clip->streamed() || clip->encoded().size() > static_cast<size_t>(INT_MAX)) {
    return nullptr;
  }
  int err = 0;
  stb_vorbis* vorbis = stb_vorbis_open_memory(
      clip->encoded().data(), static_cast<int>(clip->encoded().size()), &err, nullptr);
  if (!vorbis) return nullptr;
  return std::unique_ptr<AudioStreamReader>(new AudioStreamReader(std::move(clip), vorbis));
}

AudioStreamReader::AudioStreamReader(std::shared_ptr<const AudioClip> clip, stb_vorbis* vorbis)
    : clip_(std::move(clip)),
      vorbis_(vorbis),
      window_((kWindowFrames + 1) * AudioClip::kChannels) {}

AudioStreamReader::~AudioStreamReader() {
  stb_vorbis_close(vorbis_);
}

bool AudioStreamReader::DecodeWindow() {
  // The last frame stays at the front: interpolating below pitch 1 reads one frame back.
  size_t kept = 0;
  const float first[2] = {window_[0], window_[1]};
  if (count_ > 0) {
    window_[0] = window_[2 * (count_ - 1)];
    window_[1] = window_[2 * (count_ - 1) + 1];
    kept = 1;
  }
  const int got = stb_vorbis_get_samples_float_interleaved(
      vorbis_, AudioClip::kChannels, window_.data() + 2 * kept,
      static_cast<int>(kWindowFrames * AudioClip::kChannels));
  if (got <= 0) {
    // Nothing new: the window stays what it was.
    window_[0] = first[0];
    window_[1] = first[1];
    return false;
  }
  start_ = next_ - kept;
  count_ = kept + static_cast<size_t>(got);
  next_ += static_cast<size_t>(got);
  return true;
}

void AudioStreamReader::Fill(size_t frame) {
  // A short step forward decodes on; anything else seeks.
  if (frame < next_ || frame - next_ >= kWindowFrames) {
    count_ = 0;
    start_ = next_ = frame;
    if (!stb_vorbis_seek(vorbis_, static_cast<unsigned>(frame))) {
      next_ = SIZE_MAX;  // unknown: the next read seeks again
      return;
    }
  }
  while (DecodeWindow()) {
    if (frame >= start_ && frame - start_ < count_) return;
  }
}

}  // namespace platform
