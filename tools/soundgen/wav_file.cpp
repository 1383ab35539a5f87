/*
 * Serialises a stereo float buffer as a RIFF file of interleaved 16-bit samples. Sizes come from
 * the frame count up front, so the header is written once, without seeking back. Put32 goes
 * through Put16, which emits the low byte first on any host.
 */
#include "wav_file.h"

#include <cstdint>
#include <fstream>
#include <iostream>

namespace velloran::soundgen {
namespace {
void Put16(std::ofstream& out, uint16_t v) {
  const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
  out.write(b, 2);
}
void Put32(std::ofstream& out, uint32_t v) {
  Put16(out, static_cast<uint16_t>(v & 0xFFFF));
  Put16(out, static_cast<uint16_t>(v >> 16));
}
// Clamping first keeps the result within int16_t: 2.0 gives 32767, -1.0 gives -32767.
int16_t ToPcm(float s) {
  return static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
}
}  // namespace

bool WriteWav(const std::string& file, const StereoBuffer& buffer) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  const auto dataBytes = static_cast<uint32_t>(buffer.frames() * 4);
  out.write("RIFF", 4);
  // Counts what follows this field: 4 (WAVE) + 24 (fmt chunk) + 8 (data header) + samples.
  Put32(out, 36 + dataBytes);
  out.write("WAVEfmt ", 8);
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 2);
  Put32(out, kRate);
  // Bytes per second: 2 channels of 2 bytes per frame.
  Put32(out, kRate * 4);
  Put16(out, 4);
  Put16(out, 16);
  out.write("data", 4);
  Put32(out, dataBytes);
  for (size_t i = 0; i < buffer.frames(); ++i) {
    Put16(out, static_cast<uint16_t>(ToPcm(buffer.left()[i])));
    Put16(out, static_cast<uint16_t>(ToPcm(buffer.right()[i])));
  }
  // Stream errors stick, so a failed open also shows up here.
  if (!out) {
    std::cerr << "cannot write " << file << '\n';
    return false;
  }
  return true;
}

}  // namespace velloran::soundgen
