#pragma once
// Helpers for the audio tests: log capture, a temporary directory and a WAV writer that can
// produce every sample format the decoder reads (and some it must refuse).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/log.h"

namespace platform::test {

/// Records every log line while it lives.
class AudioLogRecorder {
 public:
  AudioLogRecorder() {
    Log::SetSink(
        [this](LogLevel level, const std::string& line) { lines_.emplace_back(level, line); });
  }
  ~AudioLogRecorder() { Log::SetSink({}); }
  AudioLogRecorder(const AudioLogRecorder&) = delete;
  AudioLogRecorder& operator=(const AudioLogRecorder&) = delete;

  /// Lines of `level` that contain `part`.
  std::vector<std::string> Lines(LogLevel level, const std::string& part = "") const {
    std::vector<std::string> found;
    for (const auto& [l, text] : lines_) {
      if (l == level && text.find(part) != std::string::npos) found.push_back(text);
    }
    return found;
  }
  size_t size() const { return lines_.size(); }

 private:
  std::vector<std::pair<LogLevel, std::string>> lines_;
};

/// A fresh directory, removed with everything in it.
class AudioTempDir {
 public:
  AudioTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velloran-audio-XXXXXX");
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed for " << pattern;
    path_ = pattern;
  }
  ~AudioTempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  AudioTempDir(const AudioTempDir&) = delete;
  AudioTempDir& operator=(const AudioTempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

/// Builds WAV files byte by byte.
struct WavLayout {
  uint16_t format = 1;  ///< 1 PCM, 3 float, 0xFFFE extensible, anything else to test refusal
  uint16_t channels = 1;
  uint32_t rate = 48000;
  uint16_t bits = 16;
  uint16_t subFormat = 1;        ///< for extensible
  bool extraChunkFirst = false;  ///< a LIST chunk (odd-sized, padded) before fmt
};

inline void Put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
inline void PutTag(std::vector<uint8_t>& out, const char* tag) {
  out.insert(out.end(), tag, tag + 4);
}

/// Encodes `samples` (interleaved, -1..1) in the layout's format.
inline std::vector<uint8_t> EncodeSamples(const WavLayout& layout,
                                          const std::vector<double>& samples) {
  std::vector<uint8_t> data;
  const bool isFloat = layout.format == 3 || (layout.format == 0xFFFE && layout.subFormat == 3);
  for (double s : samples) {
    if (isFloat && layout.bits == 32) {
      const float f = static_cast<float>(s);
      uint32_t raw;
      std::memcpy(&raw, &f, 4);
      Put(data, raw, 4);
    } else if (isFloat && layout.bits == 64) {
      uint64_t raw;
      std::memcpy(&raw, &s, 8);
      Put(data, static_cast<uint32_t>(raw), 4);
      Put(data, static_cast<uint32_t>(raw >> 32), 4);
    } else if (layout.bits == 8) {
      Put(data, static_cast<uint32_t>(128 + s * 128), 1);
    } else {
      const double scale = static_cast<double>(1u << (layout.bits - 1));
      Put(data, static_cast<uint32_t>(static_cast<int64_t>(s * scale)), layout.bits / 8);
    }
  }
  return data;
}

/// A whole WAV file; `declaredData` overrides the data chunk's size field (to fake truncation).
inline std::vector<uint8_t> MakeWav(const WavLayout& layout, const std::vector<uint8_t>& data,
                                    int64_t declaredData = -1) {
  std::vector<uint8_t> body;
  PutTag(body, "WAVE");
  if (layout.extraChunkFirst) {
    PutTag(body, "LIST");
    Put(body, 3, 4);
    body.insert(body.end(), {'a', 'b', 'c', 0});  // 3 bytes and the pad byte
  }
  const bool ext = layout.format == 0xFFFE;
  PutTag(body, "fmt ");
  Put(body, ext ? 40 : 16, 4);
  Put(body, layout.format, 2);
  Put(body, layout.channels, 2);
  Put(body, layout.rate, 4);
  Put(body, layout.rate * layout.channels * layout.bits / 8, 4);
  Put(body, layout.channels * layout.bits / 8, 2);
  Put(body, layout.bits, 2);
  if (ext) {
    Put(body, 22, 2);
    Put(body, layout.bits, 2);
    Put(body, 3, 4);  // front left and right
    Put(body, layout.subFormat, 2);
    for (int i = 0; i < 14; ++i) body.push_back(0);
  }
  PutTag(body, "data");
  Put(body,
      static_cast<uint32_t>(declaredData >= 0 ? declaredData : static_cast<int64_t>(data.size())),
      4);
  body.insert(body.end(), data.begin(), data.end());
  std::vector<uint8_t> file;
  PutTag(file, "RIFF");
  Put(file, static_cast<uint32_t>(body.size()), 4);
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

}  // namespace platform::test
