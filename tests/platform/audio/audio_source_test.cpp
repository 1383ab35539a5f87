// AudioSource on the null device: playback states and positions follow the engine's frames
// exactly (800 frames of 48 kHz audio per 1/60 s frame), and the mix is the sum of the sources.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "audio_test_support.h"
#include "platform/audio/audio_components.h"
#include "platform/audio/audio_decoder.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/null_audio_device.h"
#include "platform/core/engine.h"

namespace platform {
namespace {

// Steps a headless Engine frame by frame and compares what audio sources report, and what the null
// device last mixed, with values worked out from a known waveform. The fixture builds the engine
// and makes sources that wait for an explicit Play; the clip builder supplies samples that reveal
// a position. One parameterised suite runs timed actions on a single source, another rebuilds the
// sum of several voices sample by sample. Single tests then cover volume, clip changes, logging
// and recording. A mix holds one engine frame's block, so it has to be read after the frame of
// interest and before the next.
constexpr int kFramesPerTick = AudioClip::kSampleRate / 60;  // audio frames per engine frame

/// Left rises in a saw of 1000 frames, right mirrors it: every position has its own value.
std::shared_ptr<const AudioClip> SawClip(float seconds, const std::string& name = "saw") {
  // The cast truncates to whole frames: 0.5 s gives 24000 frames, stored as 48000 interleaved
  // floats.
  const auto frames = static_cast<size_t>(seconds * AudioClip::kSampleRate);
  std::vector<float> samples(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    // The saw peaks at 999 / 2000 = 0.4995, so two voices at full volume still sum to less than 1.
    // It is zero at every multiple of 1000, where an audible voice looks the same as silence.
    samples[2 * i] = static_cast<float>(i % 1000) / 2000.0f;
    // The opposite sign makes swapped channels show up as a wrong value wherever the saw is not
    // zero.
    samples[2 * i + 1] = -samples[2 * i];
  }
  return std::make_shared<const AudioClip>(name, std::move(samples));
}

class AudioFixture : public ::testing::Test {
 protected:
  // audio_ is bound from engine_, and members are initialised in declaration order, so engine_ has
  // to stay declared above it.
  AudioFixture() : audio_(engine_.AddSubsystem<AudioSystem>(engine_)) {}

  // Clearing playOnAwake leaves the start to the test. A null clip is a valid argument: tests use
  // it when the path field should pick the clip, or when having none is the point.
  AudioSource& MakeSource(std::shared_ptr<const AudioClip> clip, const std::string& name = "Sfx") {
    auto& source = engine_.scene().CreateGameObject(name).AddComponent<AudioSource>();
    source.playOnAwake = false;
    source.SetClip(std::move(clip));
    return source;
  }
  // The cast is to a reference, so a different device throws std::bad_cast and fails the test
  // instead of returning unrelated data.
  const std::vector<float>& LastMix() {
    return dynamic_cast<NullAudioDevice&>(audio_.device()).lastMix();
  }

  // Declared first so that it is built before the engine and destroyed after it, which keeps it in
  // place for the engine's whole life.
  test::AudioLogRecorder log_;
  Engine engine_;
  AudioSystem& audio_;
};

TEST_F(AudioFixture, HeadlessEnginesUseTheNullDevice) {
  EXPECT_STREQ(audio_.device().name(), "null");
}

// --- States and positions, as a table of steps -------------------------------------------------

enum class Do { Nothing, Play, PlayDelayed, Stop, Pause, UnPause, SetTime, Disable, PauseGame };

// Steps must be listed in ascending frame order. Two may share a frame, and then the second acts
// with no audio mixed in between.
struct Step {
  int frame;  ///< engine frames run since the case began; the action happens after them
  Do action;
  // The delay in seconds for PlayDelayed and the position in seconds for SetTime; the other
  // actions ignore it.
  float arg;
  bool playing;  ///< expected after the action
  float time;    ///< expected after the action, seconds
};

// The table fills this by position, so reordering the fields means reordering each case too.
struct StateCase {
  // Also becomes the test name through the generator lambda, so it may hold only letters and
  // digits and must be unique within the suite.
  const char* name;
  float clipSeconds;
  bool loop;
  float pitch;
  std::vector<Step> steps;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failing parameter is printed as raw bytes.
void PrintTo(const StateCase& c, std::ostream* os) {
  *os << c.name;
}

class SourceStates : public AudioFixture, public ::testing::WithParamInterface<StateCase> {};

// Each case gets a fresh engine and a single source, so frame counts start from zero and no state
// carries over between rows.
TEST_P(SourceStates, FollowTheClock) {
  const StateCase& c = GetParam();
  AudioSource& source = MakeSource(SawClip(c.clipSeconds));
  source.loop = c.loop;
  source.pitch = c.pitch;
  int ran = 0;
  for (const Step& step : c.steps) {
    // Step frames are absolute, so only the difference is run: steps at 0, 30 and 90 run 0, 30 and
    // then 60 frames.
    engine_.RunFrames(step.frame - ran);
    ran = step.frame;
    switch (step.action) {
      case Do::Nothing:
        break;
      case Do::Play:
        source.Play();
        break;
      case Do::PlayDelayed:
        source.PlayDelayed(step.arg);
        break;
      case Do::Stop:
        source.Stop();
        break;
      case Do::Pause:
        source.Pause();
        break;
      case Do::UnPause:
        source.UnPause();
        break;
      case Do::SetTime:
        source.SetTime(step.arg);
        break;
      case Do::Disable:
        source.SetEnabled(false);
        break;
      case Do::PauseGame:
        // Stops game time but not the engine's frames. The case using it expects the sound to
        // reach 0.5 s after 30 frames all the same, so audio must not depend on the scaled clock.
        engine_.clock().timeScale = 0;
        break;
    }
    // Checked right after the action with no frame in between, so Play, Stop and Pause must change
    // the reported state at once rather than at the next mix.
    EXPECT_EQ(source.isPlaying(), step.playing) << "after frame " << step.frame;
    // The tolerance of 1e-4 s is 4.8 audio frames: room for float rounding, yet far less than the
    // 800 frames of a single tick.
    EXPECT_NEAR(source.time(), step.time, 1e-4) << "after frame " << step.frame;
  }
}

constexpr float kTick = 1.0f / 60;

// Expected times follow from 60 ticks per second. A 0.5 s clip lasts 30 ticks, so it still plays
// at 29 and has rewound at 30; looped, tick 105 is 84000 frames, and 84000 modulo 24000 leaves
// 12000, or 0.25 s. A 1 s delay paused after 30 ticks has 30 left, so resuming at 90 starts the
// sound at 120 and puts it at 0.5 s by 150.
INSTANTIATE_TEST_SUITE_P(
    AudioSource, SourceStates,
    ::testing::Values(
        StateCase{"PlayAdvancesWithTheClock",
                  2,
                  false,
                  1,
                  {{0, Do::Play, 0, true, 0},
                   {1, Do::Nothing, 0, true, kTick},
                   {30, Do::Nothing, 0, true, 0.5f},
                   {90, Do::Nothing, 0, true, 1.5f}}},
        StateCase{"PlayDelayedIsPendingThenStarts",
                  2,
                  false,
                  1,
                  {{0, Do::PlayDelayed, 1, true, 0},
                   {30, Do::Nothing, 0, true, 0},
                   {60, Do::Nothing, 0, true, 0},
                   {61, Do::Nothing, 0, true, kTick},
                   {90, Do::Nothing, 0, true, 0.5f}}},
        // 10 ms is 480 frames: the start lands inside the first mixed block, 320 frames early.
        StateCase{"DelayedStartIsSampleAccurate",
                  2,
                  false,
                  1,
                  {{0, Do::PlayDelayed, 0.01f, true, 0},
                   {1, Do::Nothing, 0, true, 320.0f / AudioClip::kSampleRate}}},
        StateCase{"NonLoopingClipFinishesAtTimeZero",
                  0.5f,
                  false,
                  1,
                  {{0, Do::Play, 0, true, 0},
                   {29, Do::Nothing, 0, true, 29 * kTick},
                   {30, Do::Nothing, 0, false, 0},
                   {60, Do::Nothing, 0, false, 0}}},
        StateCase{"PlayAfterTheEndStartsOver",
                  0.5f,
                  false,
                  1,
                  {{0, Do::Play, 0, true, 0},
                   {30, Do::Play, 0, true, 0},
                   {45, Do::Nothing, 0, true, 0.25f}}},
        StateCase{"LoopWrapsAround",
                  0.5f,
                  true,
                  1,
                  {{0, Do::Play, 0, true, 0},
                   {30, Do::Nothing, 0, true, 0},
                   {45, Do::Nothing, 0, true, 0.25f},
                   {105, Do::Nothing, 0, true, 0.25f}}},
        StateCase{"StopRewinds",
                  2,
                  false,
                  1,
                  {{0, Do::Play, 0, true, 0},
                   {30, Do::Stop, 0, false, 0},
                   {60, Do::Nothing, 0, false, 0}}},
        StateCase{"StopCancelsAPendingStart",
                  2,
                  false,
                  1,
                  {{0, Do::PlayDelayed, 1, true, 0},
                   {30, Do::Stop, 0, false, 0},
                   {90, Do::Nothing, 0, false, 0}}},
        StateCase{"PauseHoldsThePosition",
                  2,
                  false,
                  1,
                  {{0, Do::Play, 0, true, 0},
                   {30, Do::Pause, 0, false, 0.5f},
                   {60, Do::Nothing, 0, false, 0.5f},
                   {60, Do::UnPause, 0, true, 0.5f},
                   {90, Do::Nothing, 0, true, 1}}},
        StateCase{"PauseHoldsWhatIsLeftOfADelay",
                  2,
                  false,
                  1,
                  {{0, Do::PlayDelayed, 1, true, 0},
                   {30, Do::Pause, 0, false, 0},
                   {90, Do::UnPause, 0, true, 0},
                   {120, Do::Nothing, 0, true, 0},
                   {150, Do::Nothing, 0, true, 0.5f}}},
        StateCase{"PlayRestartsAPlayingSource",
                  2,
                  false,
                  1,
                  {{0, Do::Play, 0, true, 0},
                   {30, Do::Play, 0, true, 0},
                   {60, Do::Nothing, 0, true, 0.5f}}},
        StateCase{"SetTimeSeeks",
                  3,
                  false,
                  1,
                  {{0, Do::Play, 0, true, 0},
                   {0, Do::SetTime, 1.5f, true, 1.5f},
                   {30, Do::Nothing, 0, true, 2}}},
        StateCase{"TimeSetWhileStoppedIsWherePlayStarts",
                  3,
                  false,
                  1,
                  {{0, Do::SetTime, 1, false, 1},
                   {0, Do::Play, 0, true, 1},
                   {30, Do::Nothing, 0, true, 1.5f}}},
        StateCase{"PitchTwoRunsTwiceAsFast",
                  2,
                  false,
                  2,
                  {{0, Do::Play, 0, true, 0},
                   {30, Do::Nothing, 0, true, 1},
                   {60, Do::Nothing, 0, false, 0}}},
        StateCase{"APausedGameDoesNotStopTheSound",
                  2,
                  false,
                  1,
                  {{0, Do::PauseGame, 0, false, 0},
                   {0, Do::Play, 0, true, 0},
                   {30, Do::Nothing, 0, true, 0.5f}}},
        StateCase{"DisablingTheSourceStopsIt",
                  2,
                  false,
                  1,
                  {{0, Do::Play, 0, true, 0},
                   {30, Do::Disable, 0, false, 0},
                   {40, Do::Nothing, 0, false, 0},
                   {40, Do::Play, 0, false, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The mix -----------------------------------------------------------------------------------

struct Voice {
  int startFrame;  ///< engine frames run before Play
  float volume;
  bool mute;
};

struct MixCase {
  const char* name;
  std::vector<Voice> voices;
  float listener;
};
void PrintTo(const MixCase& c, std::ostream* os) {
  *os << c.name;
}

class Mixing : public AudioFixture, public ::testing::WithParamInterface<MixCase> {};

// After the last engine frame the null device has mixed one block of 800 frames; each voice
// contributes the clip samples at its own position, scaled by its gain, summed, then scaled by
// the listener volume.
TEST_P(Mixing, SumsTheSourcesAtTheirPositions) {
  const MixCase& c = GetParam();
  // The voices share one clip object, so playback position has to be kept per source and not in
  // the clip.
  const auto clip = SawClip(2);
  // Kept parallel to c.voices: index i in one is index i in the other, which the start loop below
  // relies on.
  std::vector<AudioSource*> sources;
  for (const Voice& v : c.voices) {
    sources.push_back(&MakeSource(clip));
    sources.back()->volume = v.volume;
    sources.back()->mute = v.mute;
  }
  audio_.SetListenerVolume(c.listener);
  // With five frames, the last block of a voice can begin at 0, 800, 1600, 2400 or 3200. These are
  // saw phases 0, 800, 600, 400 and 200, all different, so a start that is off by a whole frame
  // changes the samples.
  const int lastFrame = 5;
  for (int frame = 0; frame < lastFrame; ++frame) {
    for (size_t i = 0; i < c.voices.size(); ++i) {
      // Play comes before Frame, so a voice is already part of the block mixed in its start frame.
      if (c.voices[i].startFrame == frame) sources[i]->Play();
    }
    engine_.Frame();
  }
  const std::vector<float>& mix = LastMix();
  // An assertion that ends the test, because the loop below indexes the mix up to this size.
  ASSERT_EQ(mix.size(), 2u * kFramesPerTick);
  const auto& s = clip->samples();
  for (size_t f = 0; f < kFramesPerTick; ++f) {
    float left = 0, right = 0;
    for (const Voice& v : c.voices) {
      // The voice has played lastFrame - startFrame blocks, the last of which is being compared. A
      // start at 2 gives (5 - 1 - 2) * 800 = 1600, so the block covers positions 1600 to 2399. A
      // startFrame of 5 or more would go negative and wrap in the cast.
      const size_t at = static_cast<size_t>(lastFrame - 1 - v.startFrame) * kFramesPerTick + f;
      const float gain = v.mute ? 0.0f : v.volume;
      left += s[2 * at] * gain;
      right += s[2 * at + 1] * gain;
    }
    // Compared within float rounding, since the mixer may multiply and add in another order.
    // ASSERT stops at the first wrong frame instead of reporting hundreds.
    ASSERT_FLOAT_EQ(mix[2 * f], left * c.listener) << "frame " << f;
    ASSERT_FLOAT_EQ(mix[2 * f + 1], right * c.listener) << "frame " << f;
  }
}

// Voices read as start frame, volume, mute. In LaterSourceAddsFromItsOwnStart the last blocks
// begin at 3200 and 1600, so the first left sample is 0.1 + 0.3 = 0.4.
INSTANTIATE_TEST_SUITE_P(
    AudioSystem, Mixing,
    ::testing::Values(MixCase{"OneSource", {{0, 1, false}}, 1},
                      MixCase{"OneClipTwiceAddsUp", {{0, 1, false}, {0, 1, false}}, 1},
                      MixCase{"LaterSourceAddsFromItsOwnStart", {{0, 1, false}, {2, 1, false}}, 1},
                      MixCase{"VolumeScalesEachSource", {{0, 0.5f, false}, {1, 0.25f, false}}, 1},
                      MixCase{"MutedSourceIsSilentOthersSound", {{0, 1, true}, {0, 1, false}}, 1},
                      MixCase{"ListenerVolumeScalesTheSum", {{0, 1, false}, {0, 1, false}}, 0.5f},
                      MixCase{"ListenerVolumeZeroMutesAll", {{0, 1, false}, {3, 1, false}}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioFixture, ListenerVolumeZeroSilencesTheMixButTimeGoesOn) {
  AudioSource& a = MakeSource(SawClip(2));
  AudioSource& b = MakeSource(SawClip(2));
  a.Play();
  b.Play();
  audio_.SetListenerVolume(0);
  engine_.RunFrames(30);
  // Exact comparison works for both channels: a negative right sample times zero gives -0.0, which
  // equals 0.0.
  for (float sample : LastMix()) ASSERT_EQ(sample, 0.0f);
  EXPECT_TRUE(a.isPlaying());
  EXPECT_NEAR(a.time(), 0.5f, 1e-4);
  // Coming back from an ad: the music is where it would have been.
  audio_.SetListenerVolume(1);
  // The listener volume counts in the very next block, unlike a source's volume field, which takes
  // one frame longer.
  engine_.Frame();
  // Index 2 is the left sample of the block's second frame, position 24001, worth 0.0005. Index 0
  // would be position 24000, where the saw is zero even when audible.
  EXPECT_NE(LastMix()[2], 0.0f);
}

TEST_F(AudioFixture, ListenerVolumeIsClampedToZeroToOne) {
  audio_.SetListenerVolume(1.5f);
  EXPECT_EQ(audio_.listenerVolume(), 1.0f);
  audio_.SetListenerVolume(-0.5f);
  EXPECT_EQ(audio_.listenerVolume(), 0.0f);
}

TEST_F(AudioFixture, FieldChangesDuringAFrameReachTheNextMix) {
  AudioSource& source = MakeSource(SawClip(2));
  source.Play();
  engine_.Frame();
  // Changed between frames, as from an Update: this frame's LateUpdate pushes it, so the block
  // mixed at the start of the following frame has it.
  source.volume = 0.5f;
  // This block, positions 800 to 1599, is mixed before the new volume is pushed, so it is still at
  // full level. The next one is the first at half.
  engine_.Frame();
  const float before = LastMix()[2];
  engine_.Frame();
  const float after = LastMix()[2];
  // LastMix()[2] is one frame into the block, hence 801 and 1601. The values are 801 / 2000 =
  // 0.4005 and 601 / 2000 * 0.5 = 0.15025.
  EXPECT_FLOAT_EQ(before, (801 % 1000) / 2000.0f);         // position 801 at full volume
  EXPECT_FLOAT_EQ(after, (1601 % 1000) / 2000.0f * 0.5f);  // position 1601 at half
}

TEST_F(AudioFixture, DestroyingAPlayingSourceSilencesIt) {
  AudioSource& source = MakeSource(SawClip(2));
  source.Play();
  engine_.RunFrames(2);
  EXPECT_NE(LastMix()[2], 0.0f);
  engine_.scene().Destroy(source.gameObject());
  // Only the second block after Destroy is checked, which leaves one frame for the removal to
  // reach the mixer. The source reference must not be used from here on.
  engine_.RunFrames(2);
  for (float sample : LastMix()) ASSERT_EQ(sample, 0.0f);
}

TEST_F(AudioFixture, ChangingTheClipPathStopsTheSourceAndLoadsTheNewClip) {
  AudioSource& source = MakeSource(nullptr);
  source.clip = "Sounds/ButtonClick";
  // Play has to load the clip named by the path itself, since the asset is checked before any
  // frame has run.
  source.Play();
  ASSERT_TRUE(source.isPlaying());
  ASSERT_NE(source.clipAsset(), nullptr);
  EXPECT_EQ(source.clipAsset()->name(), "Sounds/ButtonClick");
  // Assigning the field only changes a string; the stop and the reload are expected once a frame
  // has run.
  source.clip = "Sounds/ItemPop";
  engine_.Frame();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.clipAsset()->name(), "Sounds/ItemPop");
}

TEST_F(AudioFixture, ContentSourcesPlayOnAwakeFromTheirFields) {
  ComponentRegistry registry;
  RegisterAudioComponents(registry);
  // Detached, so that the clip and volume can be set before activation. In a live object
  // playOnAwake could act before the fields are filled in.
  auto root = engine_.scene().CreateDetached("Meow");
  auto component = registry.Create("AudioSource");
  // Confirms the registry made the right type before the static_cast below depends on it.
  ASSERT_NE(dynamic_cast<AudioSource*>(component.get()), nullptr);
  auto& source = static_cast<AudioSource&>(root->AddComponent(component));
  source.clip = "Sounds/Meow";
  source.volume = 0.5f;
  engine_.scene().Place(root, nullptr);  // activation: OnEnable plays it
  EXPECT_TRUE(source.isPlaying());
  engine_.Frame();
  EXPECT_GT(source.time(), 0.0f);
}

TEST_F(AudioFixture, WhatCannotPlayIsLoggedOnceAndStaysStopped) {
  AudioSource& missing = MakeSource(nullptr, "Missing");
  missing.clip = "Sounds/NoSuchSound";
  missing.Play();
  // The repeated call checks that the failure is remembered: the count below must still be one.
  missing.Play();
  EXPECT_FALSE(missing.isPlaying());
  EXPECT_EQ(log_.Lines(LogLevel::Error, "Sounds/NoSuchSound").size(), 1u);

  AudioSource& empty = MakeSource(nullptr, "Empty");
  empty.Play();
  EXPECT_FALSE(empty.isPlaying());
  EXPECT_EQ(log_.Lines(LogLevel::Warning, "'Empty' has no clip").size(), 1u);

  AudioSource& hidden = MakeSource(SawClip(1), "Hidden");
  // Deactivating the game object is enough for Play to be refused; the component itself is left
  // enabled.
  hidden.gameObject().SetActive(false);
  hidden.Play();
  EXPECT_FALSE(hidden.isPlaying());
  EXPECT_EQ(log_.Lines(LogLevel::Warning, "'Hidden' cannot play while disabled").size(), 1u);
}

TEST_F(AudioFixture, TheNullDeviceRecordsExactlyWhatItMixes) {
  auto& device = dynamic_cast<NullAudioDevice&>(audio_.device());
  test::AudioTempDir dir;
  const auto file = (dir.path() / "mix.wav").string();
  AudioSource& source = MakeSource(SawClip(0.5f));
  engine_.Frame();  // mixed before the recording: not in the file
  ASSERT_TRUE(device.StartRecording(file));
  source.Play();
  std::vector<float> heard;
  // The clip lasts 30 of the 45 frames, so the last 15 blocks, 12000 frames, are silence.
  for (int i = 0; i < 45; ++i) {  // past the clip's end: its silence is recorded too
    engine_.Frame();
    // Collected after each frame because the device keeps just the latest block.
    heard.insert(heard.end(), LastMix().begin(), LastMix().end());
  }
  ASSERT_TRUE(device.StopRecording());
  engine_.Frame();  // after the stop: not in the file either
  EXPECT_FALSE(device.isRecording());

  const DecodedAudio decoded = DecodeAudioFile(file, "mix");
  ASSERT_TRUE(decoded.clip) << decoded.error;
  EXPECT_TRUE(decoded.warning.empty()) << decoded.warning;
  EXPECT_EQ(decoded.clip->frames(), 45u * kFramesPerTick);
  // Equality is exact, so the file has to store samples without rounding. 16-bit storage would
  // fail: 1 / 2000 is 16.384 steps of 1 / 32768.
  EXPECT_EQ(decoded.clip->samples(), heard);
}

TEST(UnheardNullDevice, MovesEveryVoiceOnExactlyAsMixingDoes) {
  // What each source says frame by frame, heard and unheard: looping at a pitch, a delayed
  // start that ends, a pause and a seek.
  auto run = [](bool heard) {
    test::AudioLogRecorder log;
    Engine engine;
    auto& audio = engine.AddSubsystem<AudioSystem>(engine);
    auto& device = dynamic_cast<NullAudioDevice&>(audio.device());
    device.SetHeard(heard);
    auto source = [&](const char* name, float seconds) -> AudioSource& {
      auto& s = engine.scene().CreateGameObject(name).AddComponent<AudioSource>();
      s.playOnAwake = false;
      s.SetClip(SawClip(seconds, name));
      return s;
    };
    AudioSource& looped = source("Looped", 0.5f);
    looped.loop = true;
    // A tick moves this voice 1040 clip frames, so the 24000-frame clip wraps in the 24th tick, at
    // a point inside a block.
    looped.pitch = 1.3f;
    AudioSource& delayed = source("Delayed", 0.3f);
    delayed.pitch = 0.7f;
    AudioSource& paused = source("Paused", 2);
    looped.Play();
    // The delay takes 6 ticks, then 14400 frames at 560 per tick take about 25.7, so the voice
    // ends partway through the 32nd tick.
    delayed.PlayDelayed(0.1f);
    paused.Play();
    std::vector<std::pair<bool, float>> seen;
    size_t mixed = 0;
    for (int frame = 0; frame < 90; ++frame) {
      if (frame == 20) paused.Pause();
      if (frame == 40) paused.UnPause();
      // The 40 remaining ticks bring it to about 1.92 s, so it is still playing inside its 2 s
      // clip at the end.
      if (frame == 50) paused.SetTime(1.25f);
      engine.Frame();
      mixed += device.lastMix().size();
      for (AudioSource* s : {&looped, &delayed, &paused})
        seen.emplace_back(s->isPlaying(), s->time());
    }
    // The frame count must advance in both modes, while only the heard run yields samples.
    EXPECT_EQ(device.framesMixed(), 90u * kFramesPerTick);
    EXPECT_EQ(mixed > 0, heard) << "unheard, no sound is made";
    return seen;
  };
  const auto heard = run(true);
  const auto unheard = run(false);
  ASSERT_EQ(heard.size(), unheard.size());
  for (size_t i = 0; i < heard.size(); ++i) {
    // Times are compared exactly, so the unheard path has to round just as mixing does. Entries
    // come three per frame: index 64 is frame 22, source 1, the delayed one.
    EXPECT_EQ(heard[i], unheard[i]) << "frame " << i / 3 + 1 << ", source " << i % 3;
  }
}

TEST_F(AudioFixture, ARecordingThatCannotBeWrittenSaysSo) {
  auto& device = dynamic_cast<NullAudioDevice&>(audio_.device());
  EXPECT_FALSE(device.StartRecording("/nonexistent-dir/mix.wav"));
  EXPECT_FALSE(device.isRecording());
  // With no recording open, stopping reports false and must not log a second error, as the count
  // below shows.
  EXPECT_FALSE(device.StopRecording());
  EXPECT_EQ(log_.Lines(LogLevel::Error, "cannot write the recording").size(), 1u);
  engine_.Frame();  // mixing goes on without a file
}

// Builds a bare Engine because the fixture adds an AudioSystem. Setting a clip, playing and
// reading the time must all work without one, and two Play calls leave a single warning.
TEST(AudioSourceWithoutSystem, WarnsOnceAndReportsStopped) {
  test::AudioLogRecorder log;
  Engine engine;
  auto& source = engine.scene().CreateGameObject("Lonely").AddComponent<AudioSource>();
  source.SetClip(SawClip(1));
  source.Play();
  source.Play();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.time(), 0.0f);
  EXPECT_EQ(log.Lines(LogLevel::Warning, "no AudioSystem").size(), 1u);
}

}  // namespace
}  // namespace platform
