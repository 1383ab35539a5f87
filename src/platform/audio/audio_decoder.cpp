/*
 * Turns WAV and Ogg Vorbis bytes into clips of interleaved stereo floats at the mixer rate, or
 * wraps a Vorbis file undecoded as a streamed clip. Both decoders gather samples in the file's own
 * channel count and rate, then pass them through ToStereo and Finish, which resamples when the
 * rate differs. LoadAudioFile reads the header first and streams only long stereo files already at
 * the mixer rate; other input goes through DecodeBytes, which picks a decoder by the leading
 * bytes. Failures come back as text in DecodedAudio::error with no clip set. No state is kept
 * between calls.
 */
#include "platform/audio/audio_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

// libstb ships the decoder compiled; the header only declares it here.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "platform/audio/ogg_headers.h"

namespace platform {
namespace {

// Builds the value byte by byte, low byte first, so the pointer may be unaligned and the host's
// byte order does not matter. Callers check the bounds, here and in U32.
uint16_t U16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

constexpr uint16_t kWavePcm = 1;
constexpr uint16_t kWaveFloat = 3;
constexpr uint16_t kWaveExtensible = 0xFFFE;

/// Samples of `channels` interleaved channels into stereo; `right` is the index of the channel
/// that plays on the right when there are more than two.
std::vector<float> ToStereo(const std::vector<float>& in, int channels, int right) {
  // Needs at least one channel, and `right` below the channel count when there are more than two.
  // Both decoders reject a count below 1 before they call it.
  if (channels == 2) return in;
  const size_t frames = in.size() / static_cast<size_t>(channels);
  std::vector<float> out(frames * 2);
  for (size_t f = 0; f < frames; ++f) {
    const float* src = &in[f * static_cast<size_t>(channels)];
    out[2 * f] = src[0];
    // Mono plays on both sides. With more than two channels the ones not picked are dropped, not
    // mixed in: six channels with `right` 2 keep channels 0 and 2.
    out[2 * f + 1] = channels == 1 ? src[0] : src[right];
  }
  return out;
}

// `rate` is the stored rate; the clip keeps it as its source rate even after the samples have been
// resampled.
DecodedAudio Finish(std::vector<float> stereo, int rate, std::string name) {
  if (rate != AudioClip::kSampleRate) {
    stereo = ResampleStereo(stereo, rate, AudioClip::kSampleRate);
  }
  DecodedAudio out;
  out.clip = std::make_shared<const AudioClip>(std::move(name), std::move(stereo), rate);
  return out;
}

DecodedAudio Error(std::string message) {
  DecodedAudio out;
  out.error = std::move(message);
  return out;
}

// A float sample as the mixer may take it: full scale at most (the output clips there anyway),
// and silence for a damaged NaN or infinity, which would otherwise spread through every mix.
float FullScale(double v) {
  // This test must come before the clamp: std::clamp hands a NaN back unchanged and would turn an
  // infinity into a full-scale click.
  if (!std::isfinite(v)) return 0;
  return static_cast<float>(std::clamp(v, -1.0, 1.0));
}

// Reads one sample at `p`. The caller has already limited `bits` to the sizes handled here, so the
// default case is 32-bit integer PCM.
float PcmSample(const uint8_t* p, int bits, bool isFloat) {
  if (isFloat) {
    if (bits == 32) {
      const uint32_t raw = U32(p);
      float v;
      std::memcpy(&v, &raw, sizeof v);
      return FullScale(v);
    }
    uint64_t raw = U32(p) | (static_cast<uint64_t>(U32(p + 4)) << 32);
    double v;
    std::memcpy(&v, &raw, sizeof v);
    return FullScale(v);
  }
  switch (bits) {
    case 8:
      return (static_cast<int>(p[0]) - 128) / 128.0f;  // 8-bit WAV is unsigned
    case 16:
      return static_cast<int16_t>(U16(p)) / 32768.0f;
    case 24: {
      // The three bytes fill the top of a 32-bit word and the shift back by 8 carries the sign
      // down: FF FF FF becomes 0xFFFFFF00, then -1, not 16777215.
      const int32_t v = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 |
                                             static_cast<uint32_t>(p[1]) << 16 |
                                             static_cast<uint32_t>(p[2]) << 24) >>
                        8;
      return static_cast<float>(v) / 8388608.0f;
    }
    default:
      // Divides in double because a float cannot hold every 32-bit integer; only the result is
      // rounded.
      return static_cast<float>(static_cast<int32_t>(U32(p)) / 2147483648.0);
  }
}

}  // namespace

// Walks the RIFF chunks to find the format and the samples, then checks the format before touching
// a sample. A cut-off data chunk still gives a clip, with a warning; a cut-off fmt chunk is an
// error.
DecodedAudio DecodeWav(std::span<const uint8_t> bytes, std::string name) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    return Error("not a RIFF/WAVE file");
  }
  const uint8_t* fmt = nullptr;
  uint32_t fmtSize = 0;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  bool truncated = false;
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const uint8_t* chunk = bytes.data() + at;
    const size_t declared = U32(chunk + 4);
    // Cannot wrap below zero: the loop condition guarantees the 8 header bytes.
    const size_t available = bytes.size() - at - 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (declared > available) return Error("truncated fmt chunk");
      fmt = chunk + 8;
      fmtSize = static_cast<uint32_t>(declared);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = chunk + 8;
      // Trusting the declared size would let the sample loop read past the buffer.
      dataSize = std::min(declared, available);
      truncated = declared > available;
      // A fmt chunk placed after the samples is therefore never seen and ends in the "no fmt
      // chunk" error.
      break;  // everything we need comes before the samples
    }
    if (declared > available) break;
    // A chunk of 5 bytes advances by 8 + 5 + 1 = 14.
    at += 8 + declared + (declared & 1);  // chunks are padded to even sizes
  }
  if (!fmt) return Error("no fmt chunk");
  // The fields read below end at byte 15 of the chunk.
  if (fmtSize < 16) return Error("fmt chunk too short");
  if (!data) return Error("no data chunk");

  uint16_t tag = U16(fmt);
  const int channels = U16(fmt + 2);
  // A stored rate above the int range turns negative here and is refused by the range check below.
  const int rate = static_cast<int>(U32(fmt + 4));
  const int bits = U16(fmt + 14);
  if (tag == kWaveExtensible) {
    if (fmtSize < 40) return Error("extensible fmt chunk too short");
    tag = U16(fmt + 24);  // the sub-format GUID starts with the plain format tag
  }
  if (tag != kWavePcm && tag != kWaveFloat) {
    return Error("unsupported WAV format " + std::to_string(tag) + " (only PCM and float)");
  }
  const bool isFloat = tag == kWaveFloat;
  const bool bitsOk =
      isFloat ? (bits == 32 || bits == 64) : (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  if (!bitsOk) return Error("unsupported sample size of " + std::to_string(bits) + " bits");
  if (channels < 1) return Error("no channels");
  // The lower bound also limits how far resampling can grow the data: 1000 Hz to 48000 Hz is 48
  // times the frames.
  if (rate < 1000 || rate > 384000) return Error("bad sample rate " + std::to_string(rate));

  const size_t sampleBytes = static_cast<size_t>(bits / 8);
  const size_t frameBytes = sampleBytes * static_cast<size_t>(channels);
  // An incomplete last frame is dropped: 10 bytes of 16-bit stereo, at 4 bytes a frame, give 2
  // frames. An empty data chunk gives an empty clip, not an error.
  const size_t frames = dataSize / frameBytes;
  std::vector<float> samples(frames * static_cast<size_t>(channels));
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = PcmSample(data + i * sampleBytes, bits, isFloat);
  }
  DecodedAudio out = Finish(ToStereo(samples, channels, 1), rate, std::move(name));
  // The count in the warning is in frames at the file's own rate, before resampling.
  if (truncated) {
    out.warning =
        "data chunk is truncated; decoded the " + std::to_string(frames) + " frames present";
  }
  return out;
}

DecodedAudio DecodeOggVorbis(std::span<const uint8_t> bytes, std::string name) {
  // The decoder takes the length as an int, so a larger size would not survive the cast.
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) return Error("file too large");
  if (!VorbisCommentHeaderFits(bytes)) return Error("damaged Ogg Vorbis comment header");
  int err = 0;
  stb_vorbis* vorbis =
      stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &err, nullptr);
  if (!vorbis)
    return Error("not a readable Ogg Vorbis stream (decoder error " + std::to_string(err) + ")");
  const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
  const int channels = info.channels;
  const int rate = static_cast<int>(info.sample_rate);
  // The length comes from the last page's position, which a damaged file can set to billions:
  // reserve no more than the file could hold (Vorbis spends far more than 1/8 bit on a frame).
  const size_t plausibleFrames = bytes.size() * 64;
  std::vector<float> samples;
  // The channel count is not checked until after the decoder is closed, so the maximum with 1
  // keeps the sizes here and in `block` from being zero.
  samples.reserve(std::min<size_t>(stb_vorbis_stream_length_in_samples(vorbis), plausibleFrames) *
                  static_cast<size_t>(std::max(channels, 1)));
  std::vector<float> block(4096 * static_cast<size_t>(std::max(channels, 1)));
  for (;;) {
    // Takes the buffer size in floats but returns frames, so each pass appends `got` times
    // `channels` values.
    const int got = stb_vorbis_get_samples_float_interleaved(vorbis, channels, block.data(),
                                                             static_cast<int>(block.size()));
    if (got <= 0) break;
    samples.insert(samples.end(), block.begin(),
                   block.begin() + static_cast<ptrdiff_t>(got) * channels);
  }
  // The loop ends the same way at the end of the stream and on an error, so the error is fetched
  // to tell them apart, and it must be read before the close frees the decoder.
  const int decodeError = stb_vorbis_get_error(vorbis);
  // Closed before the checks below so that their early returns do not leak it.
  stb_vorbis_close(vorbis);
  if (channels < 1 || rate < 1000) return Error("bad stream header");
  // A stream that breaks part-way keeps what was decoded; an error is returned only when nothing
  // was.
  if (samples.empty() && decodeError != VORBIS__no_error) {
    return Error("Ogg Vorbis decoding failed (decoder error " + std::to_string(decodeError) + ")");
  }
  // Vorbis puts the centre second in 3- and 5-or-more-channel layouts.
  const int right = (channels == 3 || channels >= 5) ? 2 : 1;
  return Finish(ToStereo(samples, channels, right), rate, std::move(name));
}

namespace {

// Opens at the end so that the position gives the size. An empty file is a success with no bytes;
// a short read clears `ok`, and the callers then discard the result.
std::vector<uint8_t> ReadFile(const std::string& file, bool* ok) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  *ok = static_cast<bool>(in);
  if (!in) return {};
  // In one read: byte by byte through a stream iterator, a music file took most of a level's
  // start in a debug build.
  const std::streamoff size = in.tellg();
  std::vector<uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
  in.seekg(0);
  if (!bytes.empty() &&
      !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
    *ok = false;
  return bytes;
}

bool IsOgg(const std::vector<uint8_t>& bytes) {
  return bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
}

// The content decides the format, not the file extension; `file` is used only in the error text.
DecodedAudio DecodeBytes(const std::string& file, const std::vector<uint8_t>& bytes,
                         std::string name) {
  if (IsOgg(bytes)) return DecodeOggVorbis(bytes, std::move(name));
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) {
    return DecodeWav(bytes, std::move(name));
  }
  return Error("'" + file + "' is neither WAV nor Ogg Vorbis");
}

}  // namespace

// Decodes the whole file into memory whatever its length, unlike LoadAudioFile.
DecodedAudio DecodeAudioFile(const std::string& file, std::string name) {
  bool ok = false;
  const std::vector<uint8_t> bytes = ReadFile(file, &ok);
  if (!ok) return Error("cannot read '" + file + "'");
  return DecodeBytes(file, bytes, std::move(name));
}

namespace {

struct OggHeader {
  int error = 0;  ///< the decoder's error when the stream does not open
  bool opened = false;
  int channels = 0;
  unsigned rate = 0;
  unsigned frames = 0;
};

OggHeader ReadOggHeader(const std::vector<uint8_t>& bytes) {
  OggHeader header;
  // Leaves `opened` false and `error` 0. LoadAudioFile then falls through to the full decode,
  // whose own size check reports the problem.
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) return header;
  if (!VorbisCommentHeaderFits(bytes)) {
    // Borrows a decoder error code so callers can report this like a failed open.
    header.error = VORBIS_invalid_setup;
    return header;
  }
  stb_vorbis* vorbis =
      stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &header.error, nullptr);
  if (!vorbis) return header;
  const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
  header.opened = true;
  header.channels = info.channels;
  header.rate = info.sample_rate;
  header.frames = stb_vorbis_stream_length_in_samples(vorbis);
  stb_vorbis_close(vorbis);
  return header;
}

// A streamed clip skips ToStereo and Finish, so the file must already have the mixer's channel
// count and rate, and a frame count for the clip's length.
bool Streamable(const OggHeader& h) {
  return h.opened && h.channels == AudioClip::kChannels &&
         h.rate == static_cast<unsigned>(AudioClip::kSampleRate) && h.frames > 0;
}

}  // namespace

DecodedAudio StreamOggVorbis(std::vector<uint8_t> bytes, std::string name) {
  // Checked here as well because ReadOggHeader would report an oversized file only as error 0.
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) return Error("file too large");
  const OggHeader header = ReadOggHeader(bytes);
  if (!header.opened) {
    return Error("not a readable Ogg Vorbis stream (decoder error " + std::to_string(header.error) +
                 ")");
  }
  if (!Streamable(header)) {
    return Error("only stereo at " + std::to_string(AudioClip::kSampleRate) +
                 " Hz of a known length streams");
  }
  DecodedAudio out;
  out.clip = std::make_shared<const AudioClip>(std::move(name), std::move(bytes), header.frames);
  return out;
}

DecodedAudio LoadAudioFile(const std::string& file, std::string name) {
  bool ok = false;
  std::vector<uint8_t> bytes = ReadFile(file, &ok);
  if (!ok) return Error("cannot read '" + file + "'");
  if (IsOgg(bytes)) {
    // Opening reads the headers and finds the length from the last page: no decoding.
    const OggHeader header = ReadOggHeader(bytes);
    // `bytes` is moved only on this returning path, so the decode below still has the whole file
    // for short, mono or other-rate sounds and for broken ones, whose error it reports.
    if (Streamable(header) &&
        header.frames > static_cast<unsigned>(kStreamAboveSeconds * AudioClip::kSampleRate)) {
      DecodedAudio out;
      out.clip =
          std::make_shared<const AudioClip>(std::move(name), std::move(bytes), header.frames);
      return out;
    }
  }
  return DecodeBytes(file, bytes, std::move(name));
}

// Steps through the input at fromRate / toRate frames per output frame. From 24000 to 48000 the
// step is 0.5, so 100 frames become 200 and output frame 3 lies at 1.5, halfway between input
// frames 1 and 2.
std::vector<float> ResampleStereo(std::span<const float> samples, int fromRate, int toRate) {
  const size_t inFrames = samples.size() / 2;
  if (fromRate <= 0 || toRate <= 0 || inFrames == 0) return {};
  const size_t outFrames = static_cast<size_t>(
      std::llround(static_cast<double>(inFrames) * toRate / static_cast<double>(fromRate)));
  std::vector<float> out(outFrames * 2);
  const double step = static_cast<double>(fromRate) / toRate;
  const auto at = [&](ptrdiff_t frame, int channel) {
    // Repeats the first or last frame outside the input, since the curve reaches one frame before
    // and two frames after the position.
    frame = std::clamp<ptrdiff_t>(frame, 0, static_cast<ptrdiff_t>(inFrames) - 1);
    return samples[static_cast<size_t>(frame) * 2 + static_cast<size_t>(channel)];
  };
  for (size_t i = 0; i < outFrames; ++i) {
    // Computed from the index rather than by adding up steps, so rounding errors do not build up
    // over a long sound.
    const double pos = static_cast<double>(i) * step;
    const auto base = static_cast<ptrdiff_t>(pos);
    const float t = static_cast<float>(pos - static_cast<double>(base));
    for (int c = 0; c < 2; ++c) {
      // Catmull-Rom through the four nearest input frames.
      const float p0 = at(base - 1, c), p1 = at(base, c), p2 = at(base + 1, c),
                  p3 = at(base + 2, c);
      // At t = 0 this is exactly p1. The curve can overshoot its inputs: 0, 1, 1, 0 at t = 0.5
      // gives 1.125, so resampled output may exceed full scale.
      out[2 * i + static_cast<size_t>(c)] =
          p1 + 0.5f * t *
                   (p2 - p0 + t * (2 * p0 - 5 * p1 + 4 * p2 - p3 + t * (3 * (p1 - p2) + p3 - p0)));
    }
  }
  return out;
}

}  // namespace platform
