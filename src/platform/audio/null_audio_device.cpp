#include "platform/audio/null_audio_device.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_mixer.h"
#include "platform/core/log.h"

namespace platform {

namespace {

constexpr uint32_t kHeaderBytes = 44;
constexpr uint16_t kFloatFormat = 3;
constexpr uint16_t kBitsPerSample = 32;

void PutLE(std::ostream& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The RIFF header for `frames` stereo float frames at the mixer rate.
void WriteHeader(std::ostream& out, uint64_t frames) {
  const uint32_t blockAlign = AudioClip::kChannels * kBitsPerSample / 8;
  // A file past 4 GiB cannot say its size; the sizes then stay at their largest.
  const uint64_t data = std::min<uint64_t>(frames * blockAlign, 0xFFFFFFFFu - kHeaderBytes);
  out.write("RIFF", 4);
  PutLE(out, static_cast<uint32_t>(data + kHeaderBytes - 8), 4);
  out.write("WAVEfmt ", 8);
  PutLE(out, 16, 4);
  PutLE(out, kFloatFormat, 2);
  PutLE(out, AudioClip::kChannels, 2);
  PutLE(out, AudioClip::kSampleRate, 4);
  PutLE(out, AudioClip::kSampleRate * blockAlign, 4);
  PutLE(out, blockAlign, 2);
  PutLE(out, kBitsPerSample, 2);
  out.write("data", 4);
  PutLE(out, static_cast<uint32_t>(data), 4);
}

}  // namespace

NullAudioDevice::~NullAudioDevice() {
  if (isRecording()) StopRecording();
}

bool NullAudioDevice::StartRecording(const std::string& path) {
  if (isRecording()) StopRecording();
  recording_.open(path, std::ios::binary | std::ios::trunc);
  if (!recording_) {
    Log::Error("audio: cannot write the recording '", path, "'");
    recording_ = std::ofstream();
    return false;
  }
  recordingPath_ = path;
  recordedFrames_ = 0;
  WriteHeader(recording_, 0);
  return true;
}

bool NullAudioDevice::StopRecording() {
  if (!isRecording()) return false;
  recording_.seekp(0);
  WriteHeader(recording_, recordedFrames_);
  recording_.close();
  const bool ok = !recording_.fail();
  if (!ok) Log::Error("audio: the recording '", recordingPath_, "' is incomplete");
  recording_ = std::ofstream();
  return ok;
}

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
  framesMixed_ += frames;
  if (!heard_ && !isRecording()) {
    lastMix_.clear();
    if (frames > 0) mixer_->Skip(frames);
    return;
  }
  lastMix_.resize(frames * 2);
  if (frames > 0) mixer_->Mix(lastMix_.data(), frames);
  if (isRecording() && frames > 0) {
    // The mixer's floats are written as they are: little-endian IEEE on every target we build.
    recording_.write(reinterpret_cast<const char*>(lastMix_.data()),
                     static_cast<std::streamsize>(lastMix_.size() * sizeof(float)));
    recordedFrames_ += frames;
  }
}

}  // namespace platform
