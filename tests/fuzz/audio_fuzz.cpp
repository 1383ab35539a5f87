// Feeds arbitrary bytes to the sound decoders: as WAV, as Ogg Vorbis decoded whole, and as a
// streamed Ogg Vorbis clip read at the start, the end and a jump back (a loop). A decoder may
// refuse a file, but it must say why, and what it accepts must be a well-formed clip.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/audio_decoder.h"
#include "platform/audio/audio_stream.h"
#include "platform/core/log.h"

namespace {

void CheckDecoded(const platform::DecodedAudio& decoded) {
  if (!decoded.clip) {
    if (decoded.error.empty()) __builtin_trap();
    return;
  }
  const auto& clip = *decoded.clip;
  if (!clip.streamed() && clip.samples().size() != clip.frames() * platform::AudioClip::kChannels)
    __builtin_trap();
  for (const float s : clip.samples()) {
    if (!std::isfinite(s)) __builtin_trap();
  }
}

void ReadStream(const platform::DecodedAudio& decoded) {
  if (!decoded.clip) return;
  auto reader = platform::AudioStreamReader::Open(decoded.clip);
  if (!reader) return;
  const size_t frames = decoded.clip->frames();
  for (const size_t frame : {size_t{0}, frames / 2, frames - 1, size_t{0}}) {
    if (frame >= frames) continue;
    const auto lr = reader->At(frame);
    if (!std::isfinite(lr[0]) || !std::isfinite(lr[1])) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  platform::Log::SetSink([](platform::LogLevel, const std::string&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  CheckDecoded(platform::DecodeWav(bytes, "Fuzz/Input.wav"));
  CheckDecoded(platform::DecodeOggVorbis(bytes, "Fuzz/Input.ogg"));
  const auto streamed =
      platform::StreamOggVorbis(std::vector<uint8_t>(data, data + size), "Fuzz/Stream.ogg");
  CheckDecoded(streamed);
  ReadStream(streamed);
  return 0;
}
