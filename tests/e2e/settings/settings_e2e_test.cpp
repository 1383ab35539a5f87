// The settings popup played headless by the real game, twice on one data folder: the switches
// are stored, silence their channel in the mixed output from the tap on, and hold over a restart.
#include <cmath>
#include <string>

#include "e2e/play/game_run.h"
#include "platform/audio/audio_decoder.h"

namespace velloran::e2e {
namespace {

/// The mixed output a headless run wrote with --audio-out.
class Mix {
 public:
  explicit Mix(const fs::path& file) : decoded_(platform::DecodeAudioFile(file.string(), "mix")) {}
  bool ok() const { return decoded_.clip != nullptr; }
  float length() const { return decoded_.clip->length(); }
  /// RMS over [from, to) seconds of the run.
  double Loudness(double from, double to) const {
    const auto& s = decoded_.clip->samples();
    const auto rate = static_cast<double>(platform::AudioClip::kSampleRate);
    const size_t a = static_cast<size_t>(from * rate) * 2;
    const size_t b = std::min(s.size(), static_cast<size_t>(to * rate) * 2);
    double sum = 0;
    for (size_t i = a; i < b; ++i) sum += double(s[i]) * s[i];
    return b > a ? std::sqrt(sum / double(b - a)) : 0;
  }

 private:
  platform::DecodedAudio decoded_;
};

class SettingsEndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = FreshDataDir("settings-e2e");
    fs::create_directories(dir_ / "data");
    for (int run = 0; run < 2; ++run) {
      const char* script = run == 0 ? "settings_flow.txt" : "settings_restart.txt";
      const fs::path out = dir_ / ("run" + std::to_string(run));
      fs::create_directories(out);
      exitCodes_[run] = RunGame(dir_ / "data",
                                "--headless --lang zh --script " + Script(script) +
                                    " --audio-out \"" + (out / "mix.wav").string() + "\"",
                                out / "log.txt");
      if (run == 0) afterFirst_ = ReadStore(dir_ / "data");
    }
  }
  static inline fs::path dir_;
  static inline int exitCodes_[2] = {-1, -1};
  static inline StoredPrefs afterFirst_;
};

// One test for both runs: ctest runs each test in a process of its own, side by side, and two
// processes sharing the runs' folder would remove it under each other.
TEST_F(SettingsEndToEnd, SwitchesAreStoredSilenceTheirChannelAtOnceAndHoldOverARestart) {
  {
    SCOPED_TRACE("the first run");
    ASSERT_EQ(exitCodes_[0], 0);
    ExpectNoSkippedLines(dir_ / "run0" / "log.txt");
    EXPECT_EQ(afterFirst_["MusicOn"].value, "1") << "turned off, then on again from the pause menu";
    EXPECT_EQ(afterFirst_["SoundOn"].value, "0");
    EXPECT_EQ(afterFirst_["Language"].value, "en");

    const Mix mix(dir_ / "run0" / "mix.wav");
    ASSERT_TRUE(mix.ok());
    ASSERT_GT(mix.length(), 20.5f);
    EXPECT_GT(mix.Loudness(5.0, 5.9), 0.01) << "the menu theme before any switch";
    // Music off at 7.0: only the button's own click is left, and it is over by 7.2.
    EXPECT_EQ(mix.Loudness(7.2, 7.9), 0) << "music off is silent at once";
    // Sound off at 8.0 (its own click is cut in the same frame): the language, the grid, the
    // level, a tapped item, the pause menu are all silent until the music comes back.
    EXPECT_EQ(mix.Loudness(8.05, 18.45), 0);
    EXPECT_GT(mix.Loudness(18.6, 20.5), 0.01) << "music on from the pause menu, heard at once";
  }
  {
    SCOPED_TRACE("the restart");
    ASSERT_EQ(exitCodes_[1], 0);
    ExpectNoSkippedLines(dir_ / "run1" / "log.txt");
    const StoredPrefs stored = ReadStore(dir_ / "data");
    EXPECT_EQ(stored.at("Language").value, "en") << "--lang zh is this run's only, not stored";
    EXPECT_EQ(stored.at("SoundOn").value, "0");
    EXPECT_EQ(stored.at("MusicOn").value, "0");

    const Mix mix(dir_ / "run1" / "mix.wav");
    ASSERT_TRUE(mix.ok());
    EXPECT_GT(mix.Loudness(5.0, 5.9), 0.01) << "music was left on: the theme plays";
    // With the music off at 7.0, the taps after it make no sound: sound stayed off.
    EXPECT_EQ(mix.Loudness(7.05, 10.9), 0);
  }
}

}  // namespace
}  // namespace velloran::e2e
