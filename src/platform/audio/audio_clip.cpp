#include "platform/audio/audio_clip.h"

namespace platform {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sourceSampleRate)
    : name_(std::move(name)), samples_(std::move(samples)), sourceSampleRate_(sourceSampleRate) {
  if (samples_.size() % kChannels != 0) samples_.pop_back();
}

}  // namespace platform
