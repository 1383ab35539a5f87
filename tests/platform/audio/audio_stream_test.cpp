// Streamed music against the same file decoded whole: every sample the mixer produces must be
// the same, through looping, seeking, pitch and restarts, while a voice keeps only a short
// window of decoded frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio_test_support.h"
#include "platform/assets/assets.h"
#include "platform/audio/audio_clip_cache.h"
#include "platform/audio/audio_decoder.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_stream.h"

namespace platform {
namespace {

const std::string kContent = VELLORAN_CONTENT_DIR;

struct MusicPair {
  std::shared_ptr<const AudioClip> streamed;
  std::shared_ptr<const AudioClip> decoded;
};

// Both kinds of the same file, loaded once for the suite: whole decodes are slow in a debug build.
const MusicPair& Music(const std::string& path) {
  static std::map<std::string, MusicPair> loaded;
  auto [it, fresh] = loaded.try_emplace(path);
  if (fresh) {
    const std::string file = kContent + "/" + path + ".ogg";
    it->second.streamed = LoadAudioFile(file, path).clip;
    it->second.decoded = DecodeAudioFile(file, path).clip;
  }
  return it->second;
}

/// Mixes `frames` of one voice in buffers of `block` frames (not a multiple of the window).
std::vector<float> MixOf(AudioMixer& mixer, size_t frames, size_t block = 800) {
  std::vector<float> out(2 * frames);
  for (size_t at = 0; at < frames; at += block) {
    mixer.Mix(out.data() + 2 * at, std::min(block, frames - at));
  }
  return out;
}

/// What a voice playing `clip` at pitch 1 from `from` sounds like over `frames` frames.
std::vector<float> Expected(const AudioClip& clip, size_t from, size_t frames, bool loop) {
  std::vector<float> out(2 * frames, 0.0f);
  const auto& s = clip.samples();
  for (size_t i = 0; i < frames; ++i) {
    size_t f = from + i;
    if (f >= clip.frames()) {
      if (!loop) break;
      f %= clip.frames();
    }
    out[2 * i] = s[2 * f];
    out[2 * i + 1] = s[2 * f + 1];
  }
  return out;
}

/// First differing sample, for a readable failure instead of a million-element dump.
::testing::AssertionResult SameSamples(const std::vector<float>& got,
                                       const std::vector<float>& want) {
  if (got.size() != want.size()) {
    return ::testing::AssertionFailure() << got.size() << " samples, not " << want.size();
  }
  for (size_t i = 0; i < got.size(); ++i) {
    if (got[i] != want[i]) {
      return ::testing::AssertionFailure()
             << "frame " << i / 2 << " channel " << i % 2 << ": " << got[i] << " vs " << want[i];
    }
  }
  return ::testing::AssertionSuccess();
}

class StreamedMusic : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    const MusicPair& music = Music(GetParam());
    ASSERT_NE(music.streamed, nullptr);
    ASSERT_NE(music.decoded, nullptr);
    streamed_ = music.streamed;
    decoded_ = music.decoded;
    voice_ = mixer_.CreateVoice();
    mixer_.SetClip(voice_, streamed_);
  }
  void Configure(bool loop, float pitch = 1) {
    mixer_.Configure(voice_, {.volume = 1, .pitch = pitch, .loop = loop});
  }

  std::shared_ptr<const AudioClip> streamed_, decoded_;
  AudioMixer mixer_;
  AudioMixer::VoiceId voice_ = AudioMixer::kNoVoice;
};

TEST_P(StreamedMusic, KeepsOnlyTheFileAndTheLengthOfTheWholeDecode) {
  EXPECT_TRUE(streamed_->streamed());
  EXPECT_FALSE(decoded_->streamed());
  EXPECT_EQ(streamed_->frames(), decoded_->frames());
  EXPECT_TRUE(streamed_->samples().empty());
  // A second of float stereo is 384 KB: the file is a small part of the decoded clip.
  EXPECT_LT(streamed_->encoded().size() * 10, decoded_->samples().size() * sizeof(float));
}

TEST_P(StreamedMusic, PlaysTheSamplesOfTheWholeDecodeToTheEndAndStops) {
  Configure(false);
  mixer_.Play(voice_);
  const size_t frames = streamed_->frames() + 5000;  // past the end: silence, then stopped
  EXPECT_TRUE(SameSamples(MixOf(mixer_, frames), Expected(*decoded_, 0, frames, false)));
  EXPECT_FALSE(mixer_.Status(voice_).playing);
}

TEST_P(StreamedMusic, LoopsSeamlesslyAndHoldsOnlyItsWindow) {
  Configure(true);
  mixer_.Seek(voice_, streamed_->length() - 1.0);  // a second before the loop point
  mixer_.Play(voice_);
  const size_t start = streamed_->frames() - AudioClip::kSampleRate;
  const size_t frames = 3 * AudioClip::kSampleRate;
  EXPECT_TRUE(SameSamples(MixOf(mixer_, frames), Expected(*decoded_, start, frames, true)));
  const VoiceStatus status = mixer_.Status(voice_);
  EXPECT_TRUE(status.playing);
  EXPECT_NEAR(status.time, 2.0f, 1e-3f);
  EXPECT_LE(status.bufferedFrames, AudioStreamReader::kWindowFrames + 1);
  EXPECT_GT(status.bufferedFrames, 0u);
}

INSTANTIATE_TEST_SUITE_P(Content, StreamedMusic,
                         ::testing::Values("Music/MainTheme", "Music/Level2"));

class StreamedMainTheme : public StreamedMusic {};

TEST_P(StreamedMainTheme, SeeksStopsAndRestartsOnTheSameSamples) {
  Configure(false);
  const size_t frames = AudioClip::kSampleRate / 2;
  // Whole frames (quarter seconds), none on a window boundary.
  for (const double seconds : {12.5, 0.0, 29.75, 3.0}) {
    mixer_.Stop(voice_);
    mixer_.Seek(voice_, seconds);
    mixer_.Play(voice_);
    const auto from = static_cast<size_t>(seconds * AudioClip::kSampleRate);
    EXPECT_TRUE(SameSamples(MixOf(mixer_, frames), Expected(*decoded_, from, frames, false)))
        << "from " << seconds << " s";
  }
  mixer_.Stop(voice_);
  EXPECT_FALSE(mixer_.Status(voice_).playing);
  EXPECT_TRUE(SameSamples(MixOf(mixer_, 1000), std::vector<float>(2000, 0.0f)));
  mixer_.Play(voice_);  // a restart after Stop plays from the top
  EXPECT_TRUE(SameSamples(MixOf(mixer_, 5000), Expected(*decoded_, 0, 5000, false)));
}

TEST_P(StreamedMainTheme, PitchAndOverlappingVoicesMixAsTheDecodedClipDoes) {
  // The same voices on the decoded clip in a second mixer give the reference.
  AudioMixer reference;
  const AudioMixer::VoiceId refVoice = reference.CreateVoice();
  reference.SetClip(refVoice, decoded_);
  const AudioMixer::VoiceId second = mixer_.CreateVoice(), refSecond = reference.CreateVoice();
  mixer_.SetClip(second, streamed_);
  reference.SetClip(refSecond, decoded_);
  for (const float pitch : {0.5f, 0.77f, 1.5f, 4.0f}) {
    const VoiceSettings slow{.volume = 0.5f, .pitch = pitch, .loop = true};
    const VoiceSettings plain{.volume = 0.25f, .loop = true};
    mixer_.Configure(voice_, slow);
    reference.Configure(refVoice, slow);
    mixer_.Configure(second, plain);
    reference.Configure(refSecond, plain);
    mixer_.Seek(voice_, 29.5);
    reference.Seek(refVoice, 29.5);
    mixer_.Seek(second, 10);
    reference.Seek(refSecond, 10);
    for (AudioMixer* m : {&mixer_, &reference}) {
      m->Play(m == &mixer_ ? voice_ : refVoice);
      m->Play(m == &mixer_ ? second : refSecond);
    }
    const size_t frames = AudioClip::kSampleRate;  // across the loop point at every pitch
    EXPECT_TRUE(SameSamples(MixOf(mixer_, frames, 1024), MixOf(reference, frames, 1024)))
        << "pitch " << pitch;
    mixer_.Stop(voice_);
    reference.Stop(refVoice);
    mixer_.Stop(second);
    reference.Stop(refSecond);
  }
}

INSTANTIATE_TEST_SUITE_P(Content, StreamedMainTheme, ::testing::Values("Music/MainTheme"));

TEST(AudioStreaming, TheCacheStreamsMusicAndDecodesShortEffects) {
  test::AudioLogRecorder log;
  Assets assets(kContent);
  AudioClipCache cache(assets);
  const auto music = cache.Load("Music/Level1");
  const auto effect = cache.Load("Sounds/BombBoom");
  ASSERT_NE(music, nullptr);
  ASSERT_NE(effect, nullptr);
  EXPECT_TRUE(music->streamed());
  EXPECT_FALSE(effect->streamed());
  EXPECT_LT(effect->length(), kStreamAboveSeconds);
  EXPECT_EQ(log.size(), 0u);

  // A decoded voice holds its whole clip; a streamed one its window.
  AudioMixer mixer;
  const auto a = mixer.CreateVoice(), b = mixer.CreateVoice();
  mixer.SetClip(a, music);
  mixer.SetClip(b, effect);
  EXPECT_EQ(mixer.Status(a).bufferedFrames, AudioStreamReader::kWindowFrames + 1);
  EXPECT_EQ(mixer.Status(b).bufferedFrames, effect->frames());
}

TEST(AudioStreaming, OnlyReadableStereoAtTheMixerRateStreams) {
  std::vector<uint8_t> bytes = {'O', 'g', 'g', 'S'};
  bytes.resize(200, 7);
  const DecodedAudio broken = StreamOggVorbis(bytes, "broken");
  EXPECT_EQ(broken.clip, nullptr);
  EXPECT_NE(broken.error.find("not a readable Ogg Vorbis stream"), std::string::npos)
      << broken.error;
  EXPECT_NE(StreamOggVorbis({}, "empty").error, "");
  // Through the loader a broken file reports the whole decoder's reason, as before streaming.
  test::AudioTempDir dir;
  const auto file = dir.path() / "broken.ogg";
  test::WriteFile(file, bytes);
  const DecodedAudio loaded = LoadAudioFile(file.string(), "broken");
  EXPECT_EQ(loaded.clip, nullptr);
  EXPECT_EQ(loaded.error, DecodeAudioFile(file.string(), "broken").error);
}

TEST(AudioStreaming, AStreamThatEndsEarlyPlaysWhatItHasThenSilence) {
  // The first part of the theme behind a clip that claims a second more than it holds.
  std::ifstream in(kContent + "/Music/MainTheme.ogg", std::ios::binary);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_GT(bytes.size(), 120000u);
  bytes.resize(120000);
  const DecodedAudio part = DecodeOggVorbis(bytes, "part");
  ASSERT_NE(part.clip, nullptr) << part.error;
  const size_t frames = part.clip->frames() + AudioClip::kSampleRate;
  const auto streamed = std::make_shared<const AudioClip>("part", bytes, frames);
  std::vector<float> padded = part.clip->samples();
  padded.resize(2 * frames, 0.0f);
  const auto reference = std::make_shared<const AudioClip>("part", std::move(padded));
  for (const float pitch : {1.0f, 0.5f}) {
    AudioMixer a, b;
    const auto va = a.CreateVoice(), vb = b.CreateVoice();
    a.SetClip(va, streamed);
    b.SetClip(vb, reference);
    a.Configure(va, {.pitch = pitch});
    b.Configure(vb, {.pitch = pitch});
    a.Play(va);
    b.Play(vb);
    const size_t mixed = static_cast<size_t>(static_cast<float>(frames) / pitch) + 1000;
    EXPECT_TRUE(SameSamples(MixOf(a, mixed), MixOf(b, mixed))) << "pitch " << pitch;
    EXPECT_FALSE(a.Status(va).playing);
  }
}

}  // namespace
}  // namespace platform
