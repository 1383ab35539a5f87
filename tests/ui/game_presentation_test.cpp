// The shipped game headless: the music and sounds of a level, a touch catcher over an item, and
// the splash screen handing over to the main scene.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <thread>

#include "game/game_control.h"
#include "game/register_game_components.h"
#include "items/item_info.h"
#include "level_lines.h"
#include "level_player.h"
#include "platform/app/platform_setup.h"
#include "platform/app/scene_manager.h"
#include "platform/assets/assets.h"
#include "platform/audio/audio_decoder.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/audio_test_support.h"
#include "platform/audio/null_audio_device.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/camera.h"
#include "platform/services/localization.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/audio_manager.h"
#include "ui/empty_raycast.h"
#include "ui/logo_scene.h"
#include "ui/ui_manager.h"

namespace velloran {
namespace {

using levelcheck::LevelPlayer;
using platform::AudioSource;
using platform::GameObject;
namespace test = platform::test;

class ShippedGameTest : public ::testing::Test {
 protected:
  ShippedGameTest() { ItemInfo::guideIndex.clear(); }
  ~ShippedGameTest() override {
    ItemInfo::guideIndex.clear();
    GameControl::PauseId.clear();
  }

  AudioSource& Bgm() {
    GameObject* bgm = AudioManager::Instance->gameObject().Find("Bgm");
    EXPECT_NE(bgm, nullptr);
    return *bgm->GetComponent<AudioSource>();
  }

  test::AudioLogRecorder log;
};

TEST_F(ShippedGameTest, LevelsPlayTheirPlaylistAndTheMenuItsTheme) {
  LevelPlayer player;
  ASSERT_TRUE(AudioManager::Instance);
  AudioSource& bgm = Bgm();
  EXPECT_EQ(bgm.clip, "Music/MainTheme");
  EXPECT_TRUE(bgm.loop);

  ASSERT_TRUE(player.StartLevel(0));
  // The first level track is the playlist's second.
  EXPECT_EQ(bgm.clip, "Music/Level2");
  EXPECT_FALSE(bgm.loop);
  player.Advance(1.1f);
  EXPECT_TRUE(bgm.isPlaying());
  EXPECT_GT(bgm.time(), 0);

  player.control().BackToMain();
  EXPECT_EQ(bgm.clip, "Music/MainTheme");
  EXPECT_TRUE(bgm.loop);
  EXPECT_EQ(bgm.time(), 0);
  player.Advance(1.1f);
  EXPECT_GT(bgm.time(), 0);
}

// Records a whole level, taps and landing included, and checks that something was heard: the
// file is there to listen to while the test runs, and is removed afterwards.
TEST_F(ShippedGameTest, ALevelsRecordingIsNotSilent) {
  LevelPlayer player;
  auto* audio = player.engine().GetSubsystem<platform::AudioSystem>();
  ASSERT_NE(audio, nullptr);
  auto* device = dynamic_cast<platform::NullAudioDevice*>(&audio->device());
  ASSERT_NE(device, nullptr) << "headless runs mix on the null device";
  test::AudioTempDir dir;
  const std::string file = (dir.path() / "level.wav").string();
  ASSERT_TRUE(device->StartRecording(file));
  ASSERT_TRUE(player.StartLevel(0));
  player.CloseDialogs();
  levelcheck::Lines lines;
  ASSERT_TRUE(levelcheck::LoadLines(levelcheck::LinesFile("", 0), lines, nullptr));
  EXPECT_EQ(levelcheck::PlayTaps(player, lines.win).outcome, levelcheck::Outcome::Won);
  player.Advance(1);
  ASSERT_TRUE(device->StopRecording());

  const platform::DecodedAudio decoded = platform::DecodeAudioFile(file, "level");
  ASSERT_TRUE(decoded.clip) << decoded.error;
  EXPECT_GT(decoded.clip->length(), 3.0f);
  // Loudness per tenth of a second: the music and effects must be heard through most of it.
  const auto& samples = decoded.clip->samples();
  const size_t window = platform::AudioClip::kSampleRate / 10 * 2;
  int loud = 0, windows = 0;
  for (size_t start = 0; start + window <= samples.size(); start += window, ++windows) {
    double sum = 0;
    for (size_t i = start; i < start + window; ++i) sum += samples[i] * samples[i];
    if (std::sqrt(sum / window) > 0.01) ++loud;
  }
  EXPECT_GT(loud, windows / 2) << loud << " of " << windows << " tenths are heard";
}

TEST_F(ShippedGameTest, TheEncyclopediaModelTurnsSlowlyAboutTheVertical) {
  LevelPlayer player;
  GameControl& control = player.control();
  control.OpenItemInfoPanel();
  ASSERT_TRUE(control.itemInfoRoot);
  ASSERT_GT(control.itemInfoRoot->childCount(), 0) << "no model on show";
  const glm::quat before = control.itemInfoRoot->transform().rotation();
  player.Advance(2);
  const glm::quat turn = glm::inverse(before) * control.itemInfoRoot->transform().rotation();
  const float degrees = glm::degrees(glm::angle(turn));
  // Seen from every side within half a minute, yet slow enough to read the page meanwhile.
  EXPECT_GT(degrees, 20);
  EXPECT_LT(degrees, 60);
  EXPECT_GT(std::abs(glm::axis(turn).y), 0.99f) << "turns about the vertical, no tumbling";
}

TEST_F(ShippedGameTest, ATouchCatcherKeepsTapsFromTheItemBehindIt) {
  LevelPlayer player;
  ASSERT_TRUE(player.StartLevel(0));
  player.CloseDialogs();
  platform::Scene& scene = player.engine().scene();
  GameObject* holder = nullptr;
  for (GameObject* child : player.level()->children()) {
    if (child->childCount() > 0 && child->GetChild(0)->name == "GiftBox") holder = child;
  }
  ASSERT_NE(holder, nullptr);
  glm::vec3 lo, hi;
  ASSERT_TRUE(holder->GetComponentInChildren<platform::Collider>()->GetWorldBounds(lo, hi));
  const glm::vec3 screen = platform::Camera::main(scene)->WorldToScreenPoint((lo + hi) * 0.5f);
  const glm::vec2 point(screen.x, screen.y);
  auto press = [&] {
    auto* input = player.engine().GetSubsystem<platform::Input>();
    for (auto kind :
         {platform::InputEvent::Kind::PointerDown, platform::InputEvent::Kind::PointerUp}) {
      platform::InputEvent e;
      e.kind = kind;
      e.position = {point.x, static_cast<float>(input->screenHeight()) - point.y};
      input->Queue(e);
      player.engine().Frame();
    }
    player.Advance(0.5f);
  };
  const platform::Ref<GameObject> box(holder);

  // The scene's touch blocker is an invisible catcher over the whole screen.
  UiManager& ui = *UiManager::Instance;
  ASSERT_TRUE(ui.StopTouchPanel->GetComponent<EmptyRaycast>());
  ui.SetStopTouchTrue("Test");
  press();
  EXPECT_EQ(player.control().clickItemCount, 0);
  EXPECT_TRUE(box && box->GetComponent<platform::Rigidbody>());

  // The same press without the catcher takes the box.
  ui.SetStopTouchFalse("Test");
  press();
  EXPECT_EQ(player.control().clickItemCount, 1);
  EXPECT_FALSE(box && box->GetComponent<platform::Rigidbody>());
}

// --- The splash screen ---------------------------------------------------------------------------

/// The game as the executable starts it, headless, before any scene is loaded.
class SplashGame {
 public:
  SplashGame() {
    platform::CommandLine commandLine;
    commandLine.headless = true;
    commandLine.dataDir = data_.path().string();
    handles_ = platform::SetUpPlatform(engine, commandLine);
    engine.SetPrefs(platform::MakeMemoryPrefs());
    RegisterGameComponents(engine.registry());
    scenes = engine.GetSubsystem<platform::SceneManager>();
  }
  ~SplashGame() {
    ItemInfo::guideIndex.clear();
    GameControl::PauseId.clear();
  }

  /// One frame, with a little real time for the worker thread that reads the main scene, so
  /// the load is done well before the logo's two seconds are over.
  void Step() {
    engine.Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void Steps(int frames) {
    for (int i = 0; i < frames; ++i) Step();
  }
  /// Runs frames until the main scene is active; the frame it became so, or -1.
  int FrameOfSwitch(int maxFrames) {
    for (int frame = 1; frame <= maxFrames; ++frame) {
      Step();
      if (scenes->activeSceneName() == "MainScene") return frame;
    }
    return -1;
  }

  test::AudioTempDir data_;
  platform::Engine engine;
  platform::PlatformHandles handles_;
  platform::SceneManager* scenes = nullptr;
};

class SplashTest : public ::testing::Test {
 protected:
  test::AudioLogRecorder log;
  SplashGame game;
  platform::Engine& engine = game.engine;
  platform::SceneManager* scenes = game.scenes;
  int FrameOfSwitch(int maxFrames) { return game.FrameOfSwitch(maxFrames); }
};

TEST_F(SplashTest, TheLogoStaysTwoSecondsFadesForOneAndSwitches) {
  ASSERT_TRUE(scenes->LoadScene("LogoScene"));
  auto* group = engine.scene().Find("Canvas/LogoGroup")->GetComponent<platform::CanvasGroup>();
  ASSERT_NE(group, nullptr);
  game.Steps(119);
  EXPECT_EQ(group->alpha, 1) << "still showing before 2 s";
  game.Steps(2 + 30);
  EXPECT_GT(group->alpha, 0);
  EXPECT_LT(group->alpha, 0.5f) << "out-quad: past half way by half the fade";
  const int frame = 151 + FrameOfSwitch(120);
  // 3 s at 60 frames a second after the splash's first frame (frame 1).
  EXPECT_NEAR(frame - 1, 180, 1);
  EXPECT_TRUE(GameControl::Instance);
  for (const auto& line : log.Lines(platform::LogLevel::Error)) ADD_FAILURE() << line;
}

TEST(SplashRepeatTest, SwitchesAtTheSameFrameEveryRun) {
  int frames[3];
  for (int& frame : frames) {
    SplashGame run;
    ASSERT_TRUE(run.scenes->LoadScene("LogoScene"));
    frame = run.FrameOfSwitch(400);
  }
  EXPECT_NEAR(frames[0] - 1, 180, 1);
  EXPECT_EQ(frames[1], frames[0]);
  EXPECT_EQ(frames[2], frames[0]);
}

// On a slow device the main scene is still being read when the logo's two seconds are over: the
// logo stays until it is loaded rather than fading to an empty screen. Here the next scene is a
// large file and the frames are windowed ones of half a second each, which never wait for the
// reading.
TEST_F(SplashTest, TheLogoStaysWhileTheNextSceneIsStillLoading) {
  namespace fs = std::filesystem;
  const fs::path content = game.data_.path() / "content";
  fs::create_directories(content / "Scenes");
  for (const auto& entry : fs::directory_iterator(VELLORAN_CONTENT_DIR)) {
    if (entry.path().filename() != "Scenes")
      fs::create_symlink(entry.path(), content / entry.path().filename());
  }
  fs::copy_file(fs::path(VELLORAN_CONTENT_DIR) / "Scenes/LogoScene.json",
                content / "Scenes/LogoScene.json");
  {
    std::ofstream slow(content / "Scenes/SlowScene.json");
    slow << '[' << std::string(48u << 20, ' ') << ']';  // an empty scene that takes a while to read
  }
  engine.assets().SetRoot(content.string());
  ASSERT_TRUE(scenes->LoadScene("LogoScene"));
  auto* logo = engine.scene().Find("LogoScene")->GetComponent<LogoScene>();
  auto* group = engine.scene().Find("Canvas/LogoGroup")->GetComponent<platform::CanvasGroup>();
  ASSERT_TRUE(logo && group);
  logo->nextSceneName = "SlowScene";
  for (int i = 0; i < 12; ++i) engine.Frame(0.5);
  ASSERT_GT(engine.clock().time, 2.5f);
  ASSERT_NE(logo->loading(), nullptr);
  ASSERT_LT(logo->loading()->progress(), 0.9f) << "the reading outlasted the logo's two seconds";
  EXPECT_EQ(group->alpha, 1) << "the logo stays while the scene loads";
  for (int i = 0; i < 4000 && scenes->activeSceneName() != "SlowScene"; ++i) {
    engine.Frame(1.0 / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(scenes->activeSceneName(), "SlowScene") << "then it fades and the scene follows";
}

TEST_F(SplashTest, AMainSceneThatDoesNotLoadIsShownAsAnError) {
  ASSERT_TRUE(scenes->LoadScene("LogoScene"));
  auto* logo = engine.scene().Find("LogoScene")->GetComponent<LogoScene>();
  ASSERT_NE(logo, nullptr);
  logo->nextSceneName = "NoSuchScene";
  GameObject* error = engine.scene().Find("Canvas/ErrorText");
  ASSERT_NE(error, nullptr);
  EXPECT_FALSE(error->activeSelf());
  EXPECT_EQ(FrameOfSwitch(300), -1);
  EXPECT_EQ(scenes->activeSceneName(), "LogoScene");
  EXPECT_TRUE(error->activeSelf());
  const std::string& shown = error->GetComponent<platform::Text>()->text;
  const std::string message =
      engine.GetSubsystem<platform::Localization>()->TranslateSource("游戏加载失败，请重新启动");
  EXPECT_EQ(shown.rfind(message, 0), 0u) << shown;
  EXPECT_NE(shown.find("NoSuchScene"), std::string::npos) << shown;
  EXPECT_FALSE(log.Lines(platform::LogLevel::Error, "NoSuchScene").empty());
}

}  // namespace
}  // namespace velloran
