/*
 * Sets up both kinds of clip and works out their length in frames.
 */
#include "platform/audio/audio_clip.h"

namespace platform {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sourceSampleRate)
    : name_(std::move(name)), samples_(std::move(samples)), sourceSampleRate_(sourceSampleRate) {
  if (samples_.size() % kChannels != 0) samples_.pop_back();
  frames_ = samples_.size() / kChannels;
}

AudioClip::AudioClip(std::string name, std::vector<uint8_t> encoded, size_t frames)
    : name_(std::move(name)),
      encoded_(std::move(encoded)),
      frames_(encoded_.empty() ? 0 : frames),
      sourceSampleRate_(kSampleRate) {}

}  // namespace platform
