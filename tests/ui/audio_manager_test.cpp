// AudioManager on the null device and the virtual clock: the four fixed sources, one-shot
// children, the menu theme, the level playlist played through without gaps, and the music and
// sound switches.
#include "ui/audio_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/audio_test_support.h"
#include "platform/audio/null_audio_device.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/prefs/prefs_store.h"

namespace velloran {
namespace {

using platform::AudioSource;
using platform::GameObject;
namespace test = platform::test;

constexpr double kFrame = 1.0 / 60.0;

// A tone of `seconds`, so a clip's length is known to the frame.
void WriteTone(const std::filesystem::path& path, double seconds) {
  std::filesystem::create_directories(path.parent_path());
  const auto frames = static_cast<size_t>(seconds * 48000);
  std::vector<double> samples(frames);
  for (size_t i = 0; i < frames; ++i) samples[i] = 0.25 * std::sin(i * 0.05);
  test::WriteFile(path, test::MakeWav({}, test::EncodeSamples({}, samples)));
}

class AudioManagerTest : public ::testing::Test {
 protected:
  AudioManagerTest()
      : engine_(platform::EngineConfig{.contentRoot = dir_.path().string()}),
        audio_(engine_.AddSubsystem<platform::AudioSystem>(engine_)) {
    WriteTone(dir_.path() / "Sounds/Click.wav", 0.2);
    WriteTone(dir_.path() / "Sounds/Purchase.wav", 0.5);
    WriteTone(dir_.path() / "Music/Main.wav", 3.0);
    WriteTone(dir_.path() / "Music/A.wav", 2.0);
    WriteTone(dir_.path() / "Music/B.wav", 2.5);
    WriteTone(dir_.path() / "Music/C.wav", 1.5);
  }

  /// A manager set up as the main scene would; `bgms` replaces the playlist.
  AudioManager& Make(std::vector<std::string> bgms = {"Music/A", "Music/B", "Music/C"}) {
    GameObject& go = engine_.scene().CreateGameObject("AudioManager");
    go.SetActive(false);  // fields first, as content loading does
    auto& m = go.AddComponent<AudioManager>();
    m.buttonSound = "Sounds/Click";
    m.clickItemSound = "Sounds/Click";
    m.catHitSound = "Sounds/Click";
    m.purchaseSound = "Sounds/Purchase";
    m.mainSound = "Music/Main";
    m.Bgms = std::move(bgms);
    go.SetActive(true);
    manager_ = &go;
    return m;
  }
  AudioSource& Source(const std::string& child) {
    GameObject* go = manager_->Find(child);
    EXPECT_NE(go, nullptr) << child;
    return *go->GetComponent<AudioSource>();
  }
  int Children(const std::string& name) {
    int n = 0;
    for (GameObject* child : manager_->children())
      if (child->name == name) ++n;
    return n;
  }
  void Run(double seconds) { engine_.RunFrames(static_cast<int>(std::lround(seconds / kFrame))); }
  double Now() const { return engine_.clock().unscaledTime; }

  test::AudioLogRecorder log_;
  test::AudioTempDir dir_;
  platform::Engine engine_;
  platform::AudioSystem& audio_;
  GameObject* manager_ = nullptr;
};

TEST_F(AudioManagerTest, CreationMakesFourQuietSourcesAndRegisters) {
  AudioManager& m = Make();
  EXPECT_EQ(AudioManager::Instance.get(), &m);
  for (const char* name : {"ButtonAudio", "Bgm", "Click", "CatHit"}) {
    AudioSource& s = Source(name);
    EXPECT_FALSE(s.isPlaying()) << name;
    EXPECT_FALSE(s.loop) << name;
    EXPECT_FALSE(s.playOnAwake) << name;
    EXPECT_FLOAT_EQ(s.volume, std::string(name) == "Bgm" ? 0.5f : 1.0f) << name;
  }
  EXPECT_EQ(Source("ButtonAudio").clip, "Sounds/Click");
  EXPECT_EQ(Source("Bgm").clip, "");
}

TEST_F(AudioManagerTest, LevelPlaylistAdvancesAfterAGapAndWraps) {
  AudioManager& m = Make();
  AudioSource& bgm = Source("Bgm");
  m.PlayMainBgm();
  Run(0.5);
  m.PlayLevelBgm();
  // The index moves before use: the first level track is the second clip.
  EXPECT_EQ(bgm.clip, "Music/B");
  EXPECT_FALSE(bgm.loop);
  Run(0.9);
  EXPECT_TRUE(bgm.isPlaying());
  EXPECT_EQ(bgm.time(), 0) << "still waiting out the 1 s delay";
  Run(0.2);
  EXPECT_GT(bgm.time(), 0);

  // A failed level restarted: the same track plays on.
  const float before = bgm.time();
  m.PlayLevelBgm();
  Run(0.1);
  EXPECT_EQ(bgm.clip, "Music/B");
  EXPECT_GT(bgm.time(), before);

  // B ends 2.5 s after it started; the next track follows straight on, then the wrap.
  struct Track {
    const char* clip;
    double length;
  };
  double trackStart = 0.5 + 1.0;  // unscaled time at which B became audible
  double length = 2.5;
  for (const Track next : {Track{"Music/C", 1.5}, Track{"Music/A", 2.0}, Track{"Music/B", 2.5}}) {
    Run(trackStart + length - 0.1 - Now());
    EXPECT_NE(bgm.clip, next.clip) << "the track before plays to its end";
    Run(trackStart + length + 0.1 - Now());
    EXPECT_EQ(bgm.clip, next.clip);
    // At most a frame or two of silence at the seam.
    EXPECT_GT(bgm.time(), 0.1 - 2.5 * kFrame) << next.clip;
    EXPECT_LT(bgm.time(), 0.1 + kFrame) << next.clip;
    trackStart = Now() - bgm.time();
    length = next.length;
  }
}

// The playlist waits on real time: a paused game (the pause menu, an ad) still hears the next track
// when one ends.
TEST_F(AudioManagerTest, TheLevelPlaylistGoesOnWhileTheGameIsPaused) {
  AudioManager& m = Make();
  AudioSource& bgm = Source("Bgm");
  m.PlayMainBgm();
  Run(0.5);
  m.PlayLevelBgm();
  Run(1.2);
  ASSERT_EQ(bgm.clip, "Music/B");
  ASSERT_GT(bgm.time(), 0);
  engine_.clock().timeScale = 0;
  Run(2.5);  // past the end of B, which started 1 s after the call and lasts 2.5 s
  EXPECT_EQ(bgm.clip, "Music/C");
  EXPECT_GT(bgm.time(), 0);
  engine_.clock().timeScale = 1;
}

TEST_F(AudioManagerTest, BackToTheMenuLoopsTheThemeAndStopsThePlaylist) {
  AudioManager& m = Make();
  AudioSource& bgm = Source("Bgm");
  m.PlayMainBgm();
  m.PlayLevelBgm();
  Run(2.0);
  m.PlayMainBgm();
  EXPECT_EQ(bgm.clip, "Music/Main");
  EXPECT_TRUE(bgm.loop);
  Run(0.9);
  EXPECT_EQ(bgm.time(), 0);
  Run(0.2);
  EXPECT_GT(bgm.time(), 0);
  // Well past the theme's 3 s: it loops, and no playlist track replaces it.
  Run(8.0);
  EXPECT_EQ(bgm.clip, "Music/Main");
  EXPECT_TRUE(bgm.isPlaying());
  // The next level picks the playlist up where it was.
  m.PlayLevelBgm();
  EXPECT_EQ(bgm.clip, "Music/C");
}

TEST_F(AudioManagerTest, OneShotsOverlapAndGoAwayAfterTheirLength) {
  AudioManager& m = Make();
  m.PlayPurchaseSound();
  Run(0.1);
  m.PlayPurchaseSound();
  m.SetAndPlaySound("");
  Run(kFrame);
  EXPECT_EQ(Children("Purchase"), 2);
  for (GameObject* child : manager_->children()) {
    if (child->name == "Purchase") {
      EXPECT_TRUE(child->GetComponent<AudioSource>()->isPlaying());
    }
  }
  EXPECT_EQ(manager_->childCount(), 6u) << "the empty clip made nothing";
  Run(0.5 - 0.1 + 0.05);
  EXPECT_EQ(Children("Purchase"), 1) << "the first is gone after 0.5 s";
  Run(0.1);
  EXPECT_EQ(Children("Purchase"), 0);
}

TEST_F(AudioManagerTest, OneShotsAreClearedOnRealTimeDuringAPause) {
  AudioManager& m = Make();
  engine_.clock().timeScale = 0;
  m.PlayPurchaseSound();
  Run(0.6);
  EXPECT_EQ(Children("Purchase"), 0);
}

TEST_F(AudioManagerTest, PressingTwiceRestartsTheSameSource) {
  AudioManager& m = Make();
  m.PlayButtonSound();
  Run(0.1);
  EXPECT_GT(Source("ButtonAudio").time(), 0.05);
  m.PlayButtonSound();
  Run(kFrame);
  EXPECT_LT(Source("ButtonAudio").time(), 0.05);
  EXPECT_EQ(Children("ButtonAudio"), 1);
}

// The mix of the last frame, as loud as it was (RMS).
double Loudness(platform::AudioSystem& audio) {
  const auto& mix = static_cast<platform::NullAudioDevice&>(audio.device()).lastMix();
  double sum = 0;
  for (float s : mix) sum += double(s) * s;
  return mix.empty() ? 0 : std::sqrt(sum / mix.size());
}

TEST_F(AudioManagerTest, MusicAndSoundSwitchesSilenceTheirChannelAtOnceAndAreKept) {
  AudioManager& m = Make();
  EXPECT_TRUE(m.IsMusicOn());
  EXPECT_TRUE(m.IsSoundOn());
  m.PlayMainBgm();
  Run(1.5);
  ASSERT_GT(Loudness(audio_), 0.05) << "the theme is heard";

  // Switched between frames, a change reaches the mixer at the end of the next one: the frame
  // after that is mixed with it.
  m.SetMusicOn(false);
  Run(2 * kFrame);
  EXPECT_EQ(Loudness(audio_), 0) << "music off is silent from the next frame";
  EXPECT_TRUE(Source("Bgm").isPlaying()) << "muted, not stopped: it resumes mid-track";
  EXPECT_EQ(engine_.prefs().GetInt(AudioManager::kMusicOnKey, 1), 0);

  // Sounds still play with the music off, then go quiet too, new ones included.
  m.PlayPurchaseSound();
  Run(2 * kFrame);
  EXPECT_GT(Loudness(audio_), 0.02);
  m.SetSoundOn(false);
  Run(2 * kFrame);
  EXPECT_EQ(Loudness(audio_), 0);
  m.PlayButtonSound();
  m.PlayPurchaseSound();
  m.SetAndPlaySound("Sounds/Click");
  Run(2 * kFrame);
  EXPECT_EQ(Loudness(audio_), 0) << "a sound started while sound is off stays silent";
  EXPECT_EQ(engine_.prefs().GetInt(AudioManager::kSoundOnKey, 1), 0);

  // An ad turns the listener down and up again: the switches still hold.
  audio_.SetListenerVolume(0);
  Run(2 * kFrame);
  audio_.SetListenerVolume(1);
  Run(2 * kFrame);
  EXPECT_EQ(Loudness(audio_), 0);

  // The next start reads the choices back before anything plays.
  engine_.scene().DestroyImmediate(*manager_);
  AudioManager& again = Make();
  EXPECT_FALSE(again.IsMusicOn());
  EXPECT_FALSE(again.IsSoundOn());
  again.PlayMainBgm();
  again.PlayButtonSound();
  Run(1.5);
  EXPECT_EQ(Loudness(audio_), 0);

  // Music back on: heard at once, the sounds stay off.
  again.SetMusicOn(true);
  Run(2 * kFrame);
  EXPECT_GT(Loudness(audio_), 0.05);
  EXPECT_TRUE(Source("ButtonAudio").mute);
  EXPECT_EQ(engine_.prefs().GetInt(AudioManager::kMusicOnKey, 0), 1);
}

TEST_F(AudioManagerTest, AnEmptyPlaylistIsReportedOnceAndStaysSilent) {
  AudioManager& m = Make({});
  AudioSource& bgm = Source("Bgm");
  m.PlayMainBgm();
  Run(1.5);
  for (int level = 0; level < 2; ++level) {
    m.PlayLevelBgm();
    Run(2.0);
    EXPECT_FALSE(bgm.isPlaying());
    m.PlayMainBgm();
  }
  EXPECT_EQ(log_.Lines(platform::LogLevel::Error, "Bgms").size(), 1u);
}

}  // namespace
}  // namespace velloran
