// The SDL output device, run for real through SDL's own drivers: "disk" writes what the callback
// thread mixed to a file, "dummy" stands for a machine without sound and must fall back to the
// null device. Every test runs in its own process, so the environment set here stays local.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "audio_test_support.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"

namespace platform {
namespace {

EngineConfig Windowed() {
  EngineConfig config;
  config.headless = false;
  return config;
}

TEST(SdlAudioDevice, NoRealDeviceFallsBackToTheNullDeviceWithOneWarning) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  test::AudioLogRecorder log;
  Engine engine(Windowed());
  auto& audio = engine.AddSubsystem<AudioSystem>(engine);
  audio.FinishOpening();
  EXPECT_STREQ(audio.device().name(), "null");
  EXPECT_EQ(log.size(), 1u);
  EXPECT_EQ(log.Lines(LogLevel::Warning, "dummy").size(), 1u);

  // Sound still "plays", so the game cannot tell.
  auto& source = engine.scene().CreateGameObject("Music").AddComponent<AudioSource>();
  source.SetClip(std::make_shared<const AudioClip>("one", std::vector<float>(96000, 0.1f)));
  source.Play();
  engine.RunFrames(30);
  EXPECT_NEAR(source.time(), 0.5f, 1e-4);
}

TEST(SdlAudioDevice, TheCallbackThreadMixesEverySampleOfAClip) {
  test::AudioTempDir dir;
  const std::string out = (dir.path() / "out.raw").string();
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "1", 1);  // ms between buffers: as fast as it can write
  constexpr size_t kFrames = 12000;      // a quarter of a second
  {
    Engine engine(Windowed());
    auto& audio = engine.AddSubsystem<AudioSystem>(engine);
    audio.FinishOpening();
    ASSERT_STREQ(audio.device().name(), "sdl:disk");
    std::vector<float> samples(kFrames * 2);
    for (size_t i = 0; i < kFrames; ++i) {
      samples[2 * i] = 0.25f;
      samples[2 * i + 1] = -0.125f;
    }
    auto& source = engine.scene().CreateGameObject("Sfx").AddComponent<AudioSource>();
    source.SetClip(std::make_shared<const AudioClip>("tone", std::move(samples)));
    source.Play();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (source.isPlaying() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(source.isPlaying()) << "the device never pulled the clip through";
    EXPECT_EQ(source.time(), 0.0f);
  }  // the source, then the device: closing waits for the callback

  std::ifstream in(out, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
  ASSERT_EQ(bytes.size() % (2 * sizeof(float)), 0u);
  std::vector<float> written(bytes.size() / sizeof(float));
  std::memcpy(written.data(), bytes.data(), bytes.size());
  size_t tone = 0, silence = 0, other = 0;
  for (size_t i = 0; i + 1 < written.size(); i += 2) {
    if (written[i] == 0.25f && written[i + 1] == -0.125f) {
      ++tone;
    } else if (written[i] == 0 && written[i + 1] == 0) {
      ++silence;
    } else {
      ++other;
    }
  }
  EXPECT_EQ(tone, kFrames);
  EXPECT_EQ(other, 0u);
}

}  // namespace
}  // namespace platform
