#include "platform/audio/null_audio_device.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_mixer.h"

namespace platform {

void NullAudioDevice::Advance(double seconds) {
  if (!(seconds > 0)) {
    lastMix_.clear();
    return;
  }
  carry_ += seconds * AudioClip::kSampleRate;
  // A float frame delta of 1/60 s is 800.00004 frames; the slack keeps that at 800 a frame
  // instead of letting rounding decide.
  const double whole = std::floor(carry_ + 1e-6);
  carry_ = std::max(carry_ - whole, 0.0);
  const auto frames = static_cast<size_t>(whole);
  lastMix_.resize(frames * 2);
  if (frames > 0) mixer_->Mix(lastMix_.data(), frames);
  framesMixed_ += frames;
}

}  // namespace platform
