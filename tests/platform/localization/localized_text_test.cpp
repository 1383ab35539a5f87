/*
 * Checks that a LocalizedText component keeps the Text beside it in the current language. The
 * fixture builds an engine with a Localization subsystem that starts in zh, and the tests then
 * switch the language and read the label's text. The source text is held apart from what is shown,
 * so switching back and forth loses nothing. Labels are made in code, from a prefab and by
 * copying, and are also hidden or destroyed to see when they follow the language.
 */
#include "platform/services/localized_text.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/assets/prefab.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/services/localization.h"
#include "platform/ui/canvas.h"
#include "platform/ui/register_ui_components.h"
#include "platform/ui/text.h"

namespace platform {
namespace {

class LocalizedTextTest : public ::testing::Test {
 protected:
  // Registration has to come before any prefab is instantiated, since prefabs name their
  // components by type strings such as "LocalizedText".
  LocalizedTextTest() {
    RegisterUiComponents(engine.registry());
    RegisterServiceComponents(engine.registry());
    canvas.AddComponent<Canvas>();
  }

  static EngineConfig Config() {
    EngineConfig config;
    config.contentRoot = TEST_CONTENT_DIR;
    return config;
  }
  static LocalizationOptions Chinese() {
    LocalizationOptions options;
    options.environment = [](const std::string& name) -> std::optional<std::string> {
      if (name == "LANG") return "zh_CN.UTF-8";
      return std::nullopt;
    };
    return options;
  }

  /// A label under the canvas showing `text`, translated by a LocalizedText.
  Text& Label(const std::string& name, const std::string& text, GameObject* parent = nullptr) {
    // Without a parent the label goes under the canvas; the hidden-text test passes a panel
    // instead so it can switch the label off with it.
    GameObject& go = engine.scene().CreateGameObject(name, parent ? parent : &canvas);
    auto& label = go.AddComponent<Text>();
    // The text is set before LocalizedText is added, so the component finds it there and can take
    // it as the source.
    label.text = text;
    go.AddComponent<LocalizedText>();
    return label;
  }

  // Members are initialised in this order, and loc and canvas are references to objects created
  // through the engine, so engine must stay first.
  Engine engine{Config()};
  Localization& loc = engine.AddSubsystem<Localization>(engine, Chinese());
  GameObject& canvas = engine.scene().CreateGameObject("Canvas");
};

TEST_F(LocalizedTextTest, EveryShownTextFollowsTheLanguage) {
  ASSERT_EQ(loc.language(), "zh");
  Text& quit = Label("Quit", "退出游戏？");
  Text& start = Label("Start", "开始");
  Text& untranslated = Label("Untranslated", "没有翻译");
  EXPECT_EQ(quit.text, "退出游戏？");

  loc.SetLanguage("en");
  EXPECT_EQ(quit.text, "Quit the game?");
  EXPECT_EQ(start.text, "Start");
  EXPECT_EQ(untranslated.text, "没有翻译") << "no English: the source shows";

  loc.SetLanguage("zh");
  EXPECT_EQ(quit.text, "退出游戏？") << "the source survives a round trip";
  EXPECT_EQ(start.text, "开始");
}

TEST_F(LocalizedTextTest, AHiddenTextCatchesUpWhenShown) {
  GameObject& panel = engine.scene().CreateGameObject("Panel", &canvas);
  Text& start = Label("Start", "开始", &panel);
  // An inactive label misses the change to en and keeps its zh text; the translation is applied
  // when the panel is activated again.
  panel.SetActive(false);
  loc.SetLanguage("en");
  EXPECT_EQ(start.text, "开始");
  panel.SetActive(true);
  EXPECT_EQ(start.text, "Start");
}

TEST_F(LocalizedTextTest, ContentAndCopiesTranslateToo) {
  // The two children cover both origins of a source. FromText has no "source", so its Text
  // supplies "开始". FromSource names its own, which must win over "placeholder" even though the
  // Text is listed after the LocalizedText.
  const Prefab prefab("UI/Test", nlohmann::json::parse(R"({
    "name": "Panel",
    "children": [
      { "name": "FromText", "components": [ { "type": "Text", "text": "开始" },
                                            { "type": "LocalizedText" } ] },
      { "name": "FromSource", "components": [ { "type": "LocalizedText", "source": "退出游戏？" },
                                              { "type": "Text", "text": "placeholder" } ] }
    ]
  })"));
  GameObject* panel = engine.scene().Instantiate(prefab, &canvas);
  ASSERT_NE(panel, nullptr);
  // The copy is made before the language changes, so it has to follow the switch by itself rather
  // than inherit an already translated text.
  GameObject& copy = engine.scene().Instantiate(*panel, &canvas);
  loc.SetLanguage("en");
  for (GameObject* root : {panel, &copy}) {
    SCOPED_TRACE(root == panel ? "built" : "copied");
    EXPECT_EQ(root->Find("FromText")->GetComponent<Text>()->text, "Start");
    EXPECT_EQ(root->Find("FromSource")->GetComponent<Text>()->text, "Quit the game?");
  }
}

TEST_F(LocalizedTextTest, SetSourceAndCodeOwnedLabels) {
  Text& label = Label("Tip", "");
  label.text = "3/12";  // set by code after the label showed with no source
  loc.SetLanguage("en");
  EXPECT_EQ(label.text, "3/12") << "a label without a source is left to its code";

  // Giving the label a source hands it over to translation at once, in the current language, with
  // no language change needed.
  label.GetComponent<LocalizedText>()->SetSource("开始");
  EXPECT_EQ(label.text, "Start");
}

TEST_F(LocalizedTextTest, DestroyedTextsStopListening) {
  // Counts are compared with this starting value, so listeners that were there before the label do
  // not matter.
  const size_t before = loc.languageChanged.listenerCount();
  Text& start = Label("Start", "开始");
  EXPECT_EQ(loc.languageChanged.listenerCount(), before + 1);
  engine.scene().Destroy(start.gameObject());
  // The count is read only after a frame has run, which gives a deferred destruction the chance to
  // finish. From here on the start reference must not be used.
  engine.Frame();
  EXPECT_EQ(loc.languageChanged.listenerCount(), before);
  loc.SetLanguage("en");  // must not reach the destroyed label
}

}  // namespace
}  // namespace platform
