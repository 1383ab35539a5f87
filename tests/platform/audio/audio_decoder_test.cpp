// Decoding sound files: every WAV layout the decoder accepts, the ones it refuses and why, rate
// conversion, the committed Ogg Vorbis content, and the clip cache in front of it all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "audio_test_support.h"
#include "platform/assets/assets.h"
#include "platform/audio/audio_clip_cache.h"
#include "platform/audio/audio_decoder.h"

namespace platform {
namespace {

using test::MakeWav;
using test::WavLayout;

// Feeds the decoders sound bytes that are mostly built in memory and checks the three things a
// decode hands back: a clip, an error text and a warning. The tables of good and bad WAV layouts
// go through one parameterised test each, so a new layout needs only a new row. Clips come back as
// interleaved stereo floats at 48 kHz, with the file's own rate kept beside them, and a refused
// file gives a null clip plus a reason. The last tests go through the cache, which adds lookup by
// path, sharing and logging to the same decoding.
std::vector<uint8_t> ReadAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct GoodWav {
  const char* name;
  WavLayout layout;
  std::vector<double> samples;  ///< interleaved, as stored
  std::vector<float> stereo;    ///< expected clip samples
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of GoodWav.
// Without it a failure would print the struct as raw bytes instead of the case's name.
void PrintTo(const GoodWav& c, std::ostream* os) {
  *os << c.name;
}

class WavFormats : public ::testing::TestWithParam<GoodWav> {};

// The expected size is checked before the samples, so the loop cannot read past c.stereo. A mono
// sample is expected twice: the four samples of Pcm16Mono become eight floats, left and right
// alike.
TEST_P(WavFormats, DecodeToStereoFloat) {
  const GoodWav& c = GetParam();
  const auto bytes = MakeWav(c.layout, test::EncodeSamples(c.layout, c.samples));
  const DecodedAudio decoded = DecodeWav(bytes, "test");
  ASSERT_NE(decoded.clip, nullptr) << decoded.error;
  EXPECT_TRUE(decoded.warning.empty());
  const auto& got = decoded.clip->samples();
  ASSERT_EQ(got.size(), c.stereo.size());
  // The integer cases use fractions such as 0.5 or 0.125, which fixed-point samples hold exactly,
  // so the tolerance can be far below one 16-bit step (about 3e-5). Values like 0.1 appear only in
  // the float cases, where just float rounding is left.
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.stereo[i], 1e-6) << "sample " << i;
  EXPECT_EQ(decoded.clip->sourceSampleRate(), 48000);
}

// Fields a row leaves out keep the WavLayout defaults. The last argument turns each row's name
// into the test's name, so names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    AudioDecoder, WavFormats,
    ::testing::Values(
        GoodWav{"Pcm16Mono", {}, {0, 0.5, -0.5, -1}, {0, 0, 0.5f, 0.5f, -0.5f, -0.5f, -1, -1}},
        GoodWav{
            "Pcm16Stereo", {.channels = 2}, {0.25, -0.25, 0.5, -0.5}, {0.25f, -0.25f, 0.5f, -0.5f}},
        GoodWav{"Pcm8", {.bits = 8}, {0.5, -0.5}, {0.5f, 0.5f, -0.5f, -0.5f}},
        GoodWav{"Pcm24", {.channels = 2, .bits = 24}, {0.5, -0.25}, {0.5f, -0.25f}},
        GoodWav{"Pcm32", {.bits = 32}, {0.5, -0.75}, {0.5f, 0.5f, -0.75f, -0.75f}},
        GoodWav{"Float32", {.format = 3, .channels = 2, .bits = 32}, {0.1, -0.9}, {0.1f, -0.9f}},
        GoodWav{"Float64", {.format = 3, .bits = 64}, {0.3}, {0.3f, 0.3f}},
        // A damaged float file must not poison the mix: NaN and infinities are silence, and
        // nothing is louder than full scale.
        GoodWav{"Float32Damaged",
                {.format = 3, .channels = 2, .bits = 32},
                {std::nan(""), HUGE_VAL, -4, 1e30},
                {0, 0, -1, 1}},
        GoodWav{"Float64Damaged", {.format = 3, .bits = 64}, {-HUGE_VAL}, {0, 0}},
        GoodWav{"Extensible16",
                {.format = 0xFFFE, .channels = 2, .bits = 16},
                {0.5, -0.5},
                {0.5f, -0.5f}},
        GoodWav{
            "ExtensibleFloat", {.format = 0xFFFE, .bits = 32, .subFormat = 3}, {0.2}, {0.2f, 0.2f}},
        GoodWav{"FourChannelsKeepTheFrontPair",
                {.channels = 4},
                {0.125, 0.25, 0.5, 0.75},
                {0.125f, 0.25f}},
        GoodWav{"OtherChunksBeforeFmtAreSkipped", {.extraChunkFirst = true}, {0.5}, {0.5f, 0.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadWav {
  const char* name;
  std::vector<uint8_t> bytes;
  // A part of the expected message, not the whole of it, so wording around it may change.
  const char* error;
};
void PrintTo(const BadWav& c, std::ostream* os) {
  *os << c.name;
}

// Builds a RIFF file of 16-byte chunks with the given tags. The RIFF size is a fixed 100 whatever
// follows (one chunk makes it 28), so these cases also need the decoder to go by the bytes
// present.
std::vector<uint8_t> Riff(std::initializer_list<const char*> chunks) {
  std::vector<uint8_t> out;
  test::PutTag(out, "RIFF");
  test::Put(out, 100, 4);
  test::PutTag(out, "WAVE");
  for (const char* tag : chunks) {
    test::PutTag(out, tag);
    test::Put(out, 16, 4);
    // Read as a fmt chunk, bytes 0 and 2 give format 1 and one channel, while the rate and sample
    // size stay 0. NoData therefore expects the missing data chunk to be reported ahead of those
    // zeros.
    for (int i = 0; i < 16; ++i) out.push_back(i == 0 ? 1 : (i == 2 ? 1 : 0));
  }
  return out;
}

class BadWavs : public ::testing::TestWithParam<BadWav> {};

TEST_P(BadWavs, AreRefusedWithTheReason) {
  const DecodedAudio decoded = DecodeWav(GetParam().bytes, "bad");
  EXPECT_EQ(decoded.clip, nullptr);
  EXPECT_NE(decoded.error.find(GetParam().error), std::string::npos) << decoded.error;
}

// The container is well formed and carries eight bytes of silence, so a refusal can only come from
// the layout asked for.
std::vector<uint8_t> WithSpec(WavLayout layout) {
  return MakeWav(layout, std::vector<uint8_t>(8, 0));
}

std::vector<uint8_t> TruncatedFmt() {
  auto bytes = WithSpec({});
  // 28 bytes are the 12-byte RIFF header, the 8-byte chunk header and only 8 bytes of the fmt
  // body, which needs at least 16.
  return std::vector<uint8_t>(bytes.begin(), bytes.begin() + 28);
}

// NotRiff is longer than a 12-byte header, so it is refused for its tags and not for its length.
// ExtensibleAdpcm must name the inner format 2 rather than the 0xFFFE wrapper. Float16 shows that
// the sample size is judged together with the format: 16 bits are fine for integers but not for
// floats.
INSTANTIATE_TEST_SUITE_P(
    AudioDecoder, BadWavs,
    ::testing::Values(
        BadWav{"Empty", {}, "not a RIFF/WAVE file"},
        BadWav{"NotRiff", {'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0, 0}, "not a RIFF/WAVE"},
        BadWav{"NoFmt", Riff({"data"}), "no fmt chunk"},
        BadWav{"NoData", Riff({"fmt "}), "no data chunk"},
        BadWav{"TruncatedFmt", TruncatedFmt(), "truncated fmt chunk"},
        BadWav{"Adpcm", WithSpec({.format = 2, .bits = 4}), "unsupported WAV format 2"},
        BadWav{"ExtensibleAdpcm", WithSpec({.format = 0xFFFE, .subFormat = 2}),
               "unsupported WAV format 2"},
        BadWav{"TwelveBits", WithSpec({.bits = 12}), "unsupported sample size of 12 bits"},
        BadWav{"Float16", WithSpec({.format = 3, .bits = 16}), "unsupported sample size"},
        BadWav{"NoChannels", WithSpec({.channels = 0}), "no channels"},
        BadWav{"SillyRate", WithSpec({.rate = 7}), "bad sample rate 7"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AudioDecoder, TruncatedDataKeepsWhatIsThereAndWarns) {
  const WavLayout layout;
  // The 1000 overstates the data size: three 16-bit mono samples are only 6 bytes. All three
  // frames must survive, with a warning and not an error.
  const auto bytes = MakeWav(layout, test::EncodeSamples(layout, {0.5, 0.5, 0.5}), 1000);
  const DecodedAudio decoded = DecodeWav(bytes, "cut");
  ASSERT_NE(decoded.clip, nullptr) << decoded.error;
  EXPECT_EQ(decoded.clip->frames(), 3u);
  EXPECT_NE(decoded.warning.find("truncated"), std::string::npos);
}

/// Zero crossings of the left channel going upwards.
int RisingCrossings(const AudioClip& clip) {
  int n = 0;
  const auto& s = clip.samples();
  // Steps over left samples only, comparing each with the one a frame before. Zero counts as the
  // upper side, so a wave that touches zero on its way up is counted once. A clip of fewer than
  // two frames gives 0.
  for (size_t i = 2; i < s.size(); i += 2) n += s[i - 2] < 0 && s[i] >= 0;
  return n;
}

class OtherRates : public ::testing::TestWithParam<int> {};

// One second of a 441 Hz sine stored at another rate comes out as one second at 48 kHz with the
// same pitch and level.
TEST_P(OtherRates, AreResampledKeepingLengthPitchAndLevel) {
  const int rate = GetParam();
  const WavLayout layout{.rate = static_cast<uint32_t>(rate)};
  std::vector<double> samples(static_cast<size_t>(rate));
  // The quarter-sample shift keeps the samples off the exact zeros of the sine. At 44100 Hz a
  // cycle is 100 samples with zeros at multiples of 50, while the sine is read at 0.25, 1.25 and
  // so on.
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] =
        0.5 * std::sin(2 * std::numbers::pi * 441 * (static_cast<double>(i) + 0.25) / rate);
  }
  const DecodedAudio decoded =
      DecodeWav(MakeWav(layout, test::EncodeSamples(layout, samples)), "s");
  ASSERT_NE(decoded.clip, nullptr) << decoded.error;
  EXPECT_EQ(decoded.clip->frames(), 48000u);
  EXPECT_EQ(decoded.clip->sourceSampleRate(), rate);
  // The sine starts just above zero, so its first rise lies before the first sample. An ideal
  // result counts 440 rises, which is why the tolerance is 1.
  EXPECT_NEAR(RisingCrossings(*decoded.clip), 441, 1);
  float peak = 0;
  for (float s : decoded.clip->samples()) peak = std::max(peak, std::fabs(s));
  EXPECT_NEAR(peak, 0.5f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(AudioDecoder, OtherRates, ::testing::Values(22050, 44100, 96000));

TEST(AudioDecoder, ResampledLengthsRoundToTheNearestFrame) {
  // 200 floats are 100 stereo frames; the sizes below are in floats too, hence the factor of 2.
  const std::vector<float> hundred(200, 0.25f);
  EXPECT_EQ(ResampleStereo(hundred, 44100, 48000).size(), 2u * 109);  // 108.84 frames
  EXPECT_EQ(ResampleStereo(hundred, 48000, 24000).size(), 2u * 50);
  EXPECT_EQ(ResampleStereo(hundred, 48000, 48000), hundred);
  // A constant must stay constant up to both ends. A filter that mixed in silence beyond the edges
  // would dim the first and last frames.
  for (float s : ResampleStereo(hundred, 44100, 48000)) EXPECT_FLOAT_EQ(s, 0.25f);
}

const std::string kContent = VELLORAN_CONTENT_DIR;

TEST(AudioDecoder, DecodesTheCommittedMainThemeAsAnExactLoop) {
  const DecodedAudio decoded =
      DecodeAudioFile(kContent + "/Music/MainTheme.ogg", "Music/MainTheme");
  ASSERT_NE(decoded.clip, nullptr) << decoded.error;
  const AudioClip& clip = *decoded.clip;
  EXPECT_EQ(clip.sourceSampleRate(), 48000);
  // Twelve bars of four beats are 48 beats, which last 30 s at 96 a minute. The count is exact
  // because even a few frames of padding would break the beat at each repeat.
  EXPECT_EQ(clip.frames(), 30u * 48000);  // 12 bars at 96 beats a minute
  // A double, since almost 2.9 million small squares are added up and a float sum would lose
  // precision as it grows.
  double energy = 0;
  float peak = 0;
  for (float s : clip.samples()) {
    energy += s * s;
    peak = std::max(peak, std::fabs(s));
  }
  EXPECT_GT(std::sqrt(energy / clip.samples().size()), 0.05);  // music, not silence
  EXPECT_LE(peak, 1.0f);
  // Seamless: the last frame runs on into the first as any two neighbours do.
  const auto& s = clip.samples();
  // Samples are interleaved, so the last left sample is at size - 2 and the last right one at size
  // - 1.
  EXPECT_LT(std::fabs(s[0] - s[s.size() - 2]), 0.05f);
  EXPECT_LT(std::fabs(s[1] - s[s.size() - 1]), 0.05f);
}

TEST(AudioDecoder, BrokenOggIsRefused) {
  std::vector<uint8_t> bytes = {'O', 'g', 'g', 'S'};
  // Only the tag is right. The filler after it makes the page header unreadable, so the refusal
  // comes from parsing and not from a missing tag.
  bytes.resize(200, 7);
  const DecodedAudio decoded = DecodeOggVorbis(bytes, "broken");
  EXPECT_EQ(decoded.clip, nullptr);
  EXPECT_NE(decoded.error.find("not a readable Ogg Vorbis stream"), std::string::npos);
}

// The comment header's lengths are checked before the decoder trusts them: a comment count that
// would ask for gigabytes, and one that runs past the header, are refused like any broken file,
// by both the whole decoder and the streaming one, also when the header's page claims another
// stream (the decoder reads it all the same).
TEST(AudioDecoder, OggWithADamagedCommentHeaderIsRefused) {
  const auto good = ReadAll(kContent + "/Sounds/ButtonClick.ogg");
  // Proves the untouched file decodes, so that the refusals below can be put down to the changed
  // bytes.
  ASSERT_NE(DecodeOggVorbis(good, "good").clip, nullptr);
  // The comment packet starts on the second page, right after its segment table.
  const auto second =
      std::search(good.begin() + 4, good.end(), std::begin("OggS"), std::begin("OggS") + 4);
  ASSERT_NE(second, good.end());
  // An Ogg page header is 27 bytes, and the last of them, byte 26, counts the segment table
  // entries of one byte each. A page at 58 with 16 segments would have its packet at 58 + 27 + 16
  // = 101.
  const size_t packet = static_cast<size_t>(second - good.begin()) + 27 + second[26];
  ASSERT_EQ(good[packet], 3);
  // The packet starts with its type byte 3 and the six letters "vorbis", so the vendor length is
  // at 7. Only its two low bytes are read, which is enough for a vendor string shorter than 65536
  // bytes.
  const uint32_t vendorLength = good[packet + 7] | (good[packet + 8] << 8);
  // 7 bytes of type and tag plus the 4-byte length make 11; the comment count follows the vendor
  // string.
  const size_t countAt = packet + 11 + vendorLength;
  const size_t serialAt = static_cast<size_t>(second - good.begin()) + 14;
  for (const bool otherSerial : {false, true}) {
    // 0x1FE00001 entries of 8 bytes would be about 4.3 GB, and 0xFFFFFFFF wraps to 0 when one is
    // added in 32 bits. 5000 looks modest, but each comment takes at least a 4-byte length, 20000
    // bytes in all.
    for (const uint32_t count : {0x1FE00001u, 0xFFFFFFFFu, 5000u}) {
      auto bytes = good;
      // Written low byte first, as the format stores it, and in place, so the other offsets stay
      // valid.
      for (int i = 0; i < 4; ++i) bytes[countAt + i] = static_cast<uint8_t>(count >> (8 * i));
      if (otherSerial) bytes[serialAt] ^= 0xFF;
      EXPECT_EQ(DecodeOggVorbis(bytes, "damaged").clip, nullptr) << count << " " << otherSerial;
      EXPECT_EQ(StreamOggVorbis(bytes, "damaged").clip, nullptr) << count << " " << otherSerial;
    }
  }
}

TEST(AudioDecoder, TruncatedOggDecodesItsStart) {
  auto bytes = ReadAll(kContent + "/Music/Level2.ogg");
  // ReadAll gives an empty vector for a file it cannot open; this stops the test there instead of
  // halving nothing.
  ASSERT_GT(bytes.size(), 10000u);
  bytes.resize(bytes.size() / 2);
  const DecodedAudio decoded = DecodeOggVorbis(bytes, "half");
  ASSERT_NE(decoded.clip, nullptr) << decoded.error;
  EXPECT_GT(decoded.clip->length(), 5.0f);
  EXPECT_LT(decoded.clip->length(), 30.0f);
}

TEST(AudioDecoder, FilesAreRecognisedByContentNotName) {
  test::AudioTempDir dir;
  const WavLayout layout;
  // WAV bytes under an .ogg name: choosing the decoder by extension would fail here.
  test::WriteFile(dir.path() / "wav.ogg", MakeWav(layout, test::EncodeSamples(layout, {0.5})));
  const DecodedAudio wav = DecodeAudioFile((dir.path() / "wav.ogg").string(), "x");
  ASSERT_NE(wav.clip, nullptr) << wav.error;
  EXPECT_EQ(wav.clip->frames(), 1u);

  test::WriteFile(dir.path() / "text.wav", {'h', 'e', 'l', 'l', 'o'});
  EXPECT_NE(DecodeAudioFile((dir.path() / "text.wav").string(), "y")
                .error.find("neither WAV nor Ogg Vorbis"),
            std::string::npos);
  EXPECT_NE(DecodeAudioFile((dir.path() / "none.wav").string(), "z").error.find("cannot read"),
            std::string::npos);
}

// The sounds the game plays, each a short effect or a 20-40 s loop.
struct ContentClip {
  const char* path;
  float minSeconds, maxSeconds;
};
void PrintTo(const ContentClip& c, std::ostream* os) {
  *os << c.path;
}

class CommittedContent : public ::testing::TestWithParam<ContentClip> {};

TEST_P(CommittedContent, LoadsThroughTheCache) {
  // Made before the assets and the cache, so whatever they log while being set up counts as well.
  test::AudioLogRecorder log;
  Assets assets(kContent);
  AudioClipCache cache(assets);
  const auto clip = cache.Load(GetParam().path);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name(), GetParam().path);
  EXPECT_GE(clip->length(), GetParam().minSeconds);
  EXPECT_LE(clip->length(), GetParam().maxSeconds);
  // Ties streaming to the clip's length in both directions: a short effect that streams fails just
  // like music that does not.
  EXPECT_EQ(clip->streamed(), clip->length() > kStreamAboveSeconds);  // music streams
  EXPECT_EQ(log.size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    AudioClipCache, CommittedContent,
    ::testing::Values(
        ContentClip{"Sounds/ButtonClick", 0.03f, 0.3f}, ContentClip{"Sounds/ItemPop", 0.05f, 0.5f},
        ContentClip{"Sounds/CatHit", 0.1f, 0.8f}, ContentClip{"Sounds/Purchase", 0.3f, 2},
        ContentClip{"Sounds/Eat", 0.2f, 1.5f}, ContentClip{"Sounds/Meow", 0.3f, 1.5f},
        ContentClip{"Sounds/StarSparkle", 0.3f, 2}, ContentClip{"Sounds/BombBoom", 0.5f, 3},
        ContentClip{"Sounds/FireWhoosh", 0.3f, 2}, ContentClip{"Music/MainTheme", 20, 40},
        ContentClip{"Music/Level1", 20, 40}, ContentClip{"Music/Level2", 20, 40},
        ContentClip{"Music/Level3", 20, 40}));

class ClipCache : public ::testing::Test {
 protected:
  ClipCache() : assets_(dir_.path().string()), cache_(assets_) {
    std::filesystem::create_directories(dir_.path() / "Sounds");
    const WavLayout layout;
    test::WriteFile(dir_.path() / "Sounds" / "Beep.wav",
                    MakeWav(layout, test::EncodeSamples(layout, {0.5, 0.25})));
    // The tag alone is enough to send this to the WAV decoder, whose reason the test below expects
    // instead of "neither WAV nor Ogg Vorbis".
    test::WriteFile(dir_.path() / "Sounds" / "Broken.wav", {'R', 'I', 'F', 'F'});
  }
  // The order matters: assets_ is built from the path of dir_, and cache_ from assets_.
  // Destruction runs the other way, so the cache goes first and the log recorder last.
  test::AudioLogRecorder log_;
  test::AudioTempDir dir_;
  Assets assets_;
  AudioClipCache cache_;
};

TEST_F(ClipCache, FindsFilesWithOrWithoutTheirExtensionAndSharesThem) {
  const auto bare = cache_.Load("Sounds/Beep");
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->frames(), 2u);
  EXPECT_EQ(cache_.Load("Sounds/Beep"), bare);  // decoded once, shared
  const auto named = cache_.Load("Sounds/Beep.wav");
  ASSERT_NE(named, nullptr);
  // Compares samples and not pointers, so the two spellings may share one clip or hold one each.
  EXPECT_EQ(named->samples(), bare->samples());
}

TEST_F(ClipCache, MissingOrBrokenClipsAreLoggedOnceAndComeBackNull) {
  // Each path is asked for three times but may be logged once, so the cache has to remember
  // failures as well as clips. Otherwise a missing sound would log an error on each load.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(cache_.Load("Sounds/Nothing"), nullptr);
    EXPECT_EQ(cache_.Load("Sounds/Broken"), nullptr);
    EXPECT_EQ(cache_.Load("../Sounds/Beep"), nullptr);  // outside the content root
  }
  EXPECT_EQ(log_.Lines(LogLevel::Error, "'Sounds/Nothing' not found").size(), 1u);
  EXPECT_EQ(log_.Lines(LogLevel::Error, "'Sounds/Broken': not a RIFF/WAVE file").size(), 1u);
  EXPECT_EQ(log_.Lines(LogLevel::Error, "'../Sounds/Beep' not found").size(), 1u);
}

}  // namespace
}  // namespace platform
