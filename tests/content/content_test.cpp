// Every asset under content/ loads cleanly with every component of the game registered: no
// unknown component or field, no value of the wrong kind, no broken reference. Scenes are
// loaded as the game loads them, first frame included.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ads/tavisk_divice_id.h"
#include "game/game_control_button.h"
#include "game/register_game_components.h"
#include "items/tap_guide.h"
#include "platform/app/application.h"
#include "platform/app/scene_manager.h"
#include "platform/assets/assets.h"
#include "platform/assets/prefab.h"
#include "platform/audio/audio_components.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/physics/physics_components.h"
#include "platform/render/render_components.h"
#include "platform/services/clipboard.h"
#include "platform/services/localization.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register_ui_components.h"
#include "platform/ui/text.h"

namespace velloran {
namespace {

// Loads the game's real content into an engine that knows every component type and fails on
// whatever the loaders report. Problems arrive by two ways: BuildPrefab fills a list for the
// prefab it builds, and error lines in the log are caught by the fixture's sink. Two sweeps cover
// all prefabs and all scenes, so new assets are checked without a change here. The later tests
// look at single assets where loading without errors is not enough: the coin's look, the device id
// label and the guide hand's lines.
void RegisterEverything(platform::ComponentRegistry& registry) {
  platform::RegisterUiComponents(registry);
  platform::RegisterRenderComponents(registry);
  platform::RegisterPhysicsComponents(registry);
  platform::RegisterAudioComponents(registry);
  platform::RegisterServiceComponents(registry);
  RegisterGameComponents(registry);
}

// Holds an engine with the subsystems that scenes need and gathers error lines from the log. The
// engine must stay the first member, because the references below it are initialised in order from
// its AddSubsystem calls. The constructor's body runs after all members exist, so the sink never
// writes to an errors list that is not built yet.
class ContentTest : public ::testing::Test {
 protected:
  ContentTest() {
    RegisterEverything(engine.registry());
    // Only lines of level Error are kept; a warning during a load does not fail these tests.
    platform::Log::SetSink([this](platform::LogLevel level, const std::string& line) {
      if (level == platform::LogLevel::Error) errors.push_back(line);
    });
  }
  ~ContentTest() override {
    // The sink captures this and is global to the process, so it has to go before the fixture
    // does, or the next log line would write into a dead list.
    platform::Log::SetSink({});
    platform::Log::SetDebugEnabled(true);
  }

  /// Asset paths under content/ that are object trees (not the translation table, not scenes, not
  /// the levels' stored lines).
  std::vector<std::string> Prefabs() {
    std::vector<std::string> out;
    for (const std::string& path : engine.assets().ListAll()) {
      // rfind with position 0 can match only at the start of the path, so this is a prefix test: a
      // folder named Scenes deeper in a path does not exclude it.
      if (path.rfind("Localization/", 0) == 0 || path.rfind("Scenes/", 0) == 0 ||
          path.rfind("Solutions/", 0) == 0)
        continue;
      out.push_back(path);
    }
    return out;
  }

  platform::Engine engine;  // the game's content folder
  platform::Input& input = engine.AddSubsystem<platform::Input>();
  platform::EventSystem& events = engine.AddSubsystem<platform::EventSystem>(engine);
  platform::Application& app = engine.AddSubsystem<platform::Application>(engine);
  platform::Clipboard& clipboard = engine.AddSubsystem<platform::Clipboard>();
  platform::Localization& localization = engine.AddSubsystem<platform::Localization>(engine);
  platform::SceneManager& scenes = engine.AddSubsystem<platform::SceneManager>(engine);
  std::vector<std::string> errors;
};

TEST_F(ContentTest, EveryPrefabBuilds) {
  const auto paths = Prefabs();
  // An empty list would let the loop below pass without checking anything.
  EXPECT_FALSE(paths.empty());
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    auto prefab = engine.assets().Load(path);
    ASSERT_TRUE(prefab) << path << " does not load";
    // Collects every problem of the prefab, so one run names them all and not just the first.
    std::vector<std::string> problems;
    auto root = platform::BuildPrefab(engine, *prefab, &problems);
    EXPECT_TRUE(root) << path;
    for (const std::string& p : problems) ADD_FAILURE() << p;
    // Built detached, nothing has woken up: check the button operations here.
    if (root) {
      const auto known = GameControlButton::OperationNames();
      for (auto* b : root->GetComponentsInChildren<GameControlButton>(true)) {
        EXPECT_NE(std::find(known.begin(), known.end(), b->operation), known.end())
            << path << ": '" << b->gameObject().path() << "' names no operation '" << b->operation
            << "'";
      }
    }
  }
  // The sink's list runs on over all prefabs and is reported once, after the loop, so these
  // failures carry no path trace.
  for (const std::string& e : errors) ADD_FAILURE() << e;
}

TEST_F(ContentTest, EverySceneLoadsAndRunsItsFirstFrame) {
  std::vector<std::string> names;
  for (const std::string& path : engine.assets().ListAll()) {
    // Drops the seven characters of "Scenes/", since LoadScene takes the bare name:
    // "Scenes/MainScene" becomes "MainScene".
    if (path.rfind("Scenes/", 0) == 0) names.push_back(path.substr(7));
  }
  EXPECT_FALSE(names.empty());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // Starts each scene with an empty list, so that an error is reported under the scene that
    // caused it.
    errors.clear();
    EXPECT_TRUE(scenes.LoadScene(name));
    engine.Frame();
    for (const std::string& e : errors) ADD_FAILURE() << name << ": " << e;
  }
}

// The coin looks the same wherever it is shown: the coin bar's gold disc with its star.
TEST_F(ContentTest, TheAddCoinPopupShowsTheCoinBarsCoin) {
  ASSERT_TRUE(scenes.LoadScene("MainScene"));
  engine.Frame();
  platform::GameObject* barCoin = engine.scene().Find("Canvas/StartPanel/CoinBar/CoinIcon");
  ASSERT_NE(barCoin, nullptr);
  auto prefab = engine.assets().Load("UI/AddCoinPopup_EN");
  ASSERT_TRUE(prefab);
  auto popup = platform::BuildPrefab(engine, *prefab);
  ASSERT_TRUE(popup);
  platform::GameObject* popupCoin = popup->Find("Coin");
  ASSERT_NE(popupCoin, nullptr);
  // The bar's coin is the reference for both colours, so its own pass really checks only the
  // shapes, the star and the absence of text; the popup's pass compares the colours.
  for (platform::GameObject* coin : {barCoin, popupCoin}) {
    SCOPED_TRACE(coin->path());
    auto* disc = coin->GetComponent<platform::Image>();
    platform::GameObject* star = coin->Find("Star");
    ASSERT_TRUE(disc && star && star->GetComponent<platform::Image>());
    EXPECT_EQ(disc->shape, platform::ImageShape::Circle);
    EXPECT_EQ(disc->color, barCoin->GetComponent<platform::Image>()->color);
    auto* starImage = star->GetComponent<platform::Image>();
    EXPECT_EQ(starImage->shape, platform::ImageShape::Star);
    EXPECT_EQ(starImage->color, barCoin->Find("Star")->GetComponent<platform::Image>()->color);
    for (auto* text : coin->GetComponentsInChildren<platform::Text>(true))
      ADD_FAILURE() << "a coin shows text '" << text->text << "' at " << text->gameObject().path();
  }
}

// The device id is for the player to hand to support: on the start screen, in sight and copied by
// a tap that reaches it through the real pointer path.
TEST_F(ContentTest, TheStartScreenShowsTheDeviceIdAndATapCopiesIt) {
  // Set before the scene loads, because the label fills in its text when it wakes.
  TaviskDiviceId::diviceId = "7f3c9e21";
  ASSERT_TRUE(scenes.LoadScene("MainScene"));
  engine.Frame();
  TaviskDiviceId* id = nullptr;
  for (auto* candidate : engine.scene().FindObjectsOfType<TaviskDiviceId>()) id = candidate;
  ASSERT_NE(id, nullptr) << "no device id label in the main scene";
  platform::GameObject& label = id->gameObject();
  EXPECT_EQ(label.path().rfind("Canvas/StartPanel/", 0), 0u) << label.path();
  EXPECT_TRUE(label.activeInHierarchy());
  EXPECT_EQ(label.GetComponent<platform::Text>()->text, "DiviceID: 7f3c9e21");
  // All four corners must lie within the screen; a label that is partly cut off fails.
  for (const glm::vec2 corner : label.GetComponent<platform::RectTransform>()->GetScreenCorners()) {
    EXPECT_GE(corner.x, 0);
    EXPECT_GE(corner.y, 0);
    EXPECT_LE(corner.x, engine.screen().width);
    EXPECT_LE(corner.y, engine.screen().height);
  }
  const glm::vec2 centre = label.GetComponent<platform::RectTransform>()->ScreenCenter();
  // Press and release go into separate frames, so the event system handles them one after the
  // other, as with a real tap.
  for (auto kind :
       {platform::InputEvent::Kind::PointerDown, platform::InputEvent::Kind::PointerUp}) {
    platform::InputEvent e{};
    e.kind = kind;
    // Pointer events count y from the opposite edge to ScreenCenter, so it is flipped: on a screen
    // 1280 high, a centre at 100 is sent as 1180. Without the flip the tap would land on the
    // mirrored spot.
    e.position = {centre.x, static_cast<float>(engine.screen().height) - centre.y};
    input.Queue(e);
    engine.Frame();
  }
  EXPECT_EQ(clipboard.GetText(), "7f3c9e21");
  TaviskDiviceId::diviceId.clear();
}

// The guide hand ships its lines, as the game reads no stored line: they must be the stored win
// lines (tools/levelgen/make_tap_hints.py writes them).
TEST_F(ContentTest, TheGuideHandsLinesAreTheStoredWinLines) {
  auto prefab = engine.assets().Load("UI/TapGuide");
  ASSERT_TRUE(prefab);
  platform::GameObject* guide = engine.scene().Instantiate(*prefab, nullptr);
  ASSERT_NE(guide, nullptr);
  const auto* tapGuide = guide->GetComponent<TapGuide>();
  ASSERT_NE(tapGuide, nullptr);
  // A guide without lines would pass the loop below unchecked.
  ASSERT_FALSE(tapGuide->lines.empty());
  for (const TapGuideLine& line : tapGuide->lines) {
    SCOPED_TRACE("level index " + std::to_string(line.level));
    std::ifstream file(
        engine.assets().FilePath("Solutions/" + std::to_string(line.level) + ".json"));
    ASSERT_TRUE(file) << "no stored lines";
    // With exceptions turned off, malformed JSON gives a discarded value instead of a throw;
    // contains() is then false and the next check stops the test.
    const nlohmann::json stored = nlohmann::json::parse(file, nullptr, false);
    ASSERT_TRUE(stored.contains("win"));
    std::vector<std::string> win;
    // A step without a "tap" entry becomes an empty string, so it shows up as a mismatch. The
    // vectors are compared whole: number, order and names of the taps must all agree.
    for (const auto& step : stored["win"]) win.push_back(step.value("tap", ""));
    EXPECT_EQ(line.taps, win) << "run tools/levelgen/make_tap_hints.py";
  }
}

}  // namespace
}  // namespace velloran
