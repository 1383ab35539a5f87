// The language popup asset from the game's content, driven by taps as a player would.
#include <gtest/gtest.h>

#include <optional>

#include "platform/assets/assets.h"
#include "platform/assets/prefab.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs_store.h"
#include "platform/services/localization.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/popup.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register_ui_components.h"
#include "platform/ui/text.h"

namespace platform {
namespace {

// Replaces the environment lookup so the starting language does not depend on the machine running
// the test. Only LANG has a value; other names count as unset.
LocalizationOptions Chinese() {
  LocalizationOptions options;
  options.environment = [](const std::string& name) -> std::optional<std::string> {
    if (name == "LANG") return "zh_CN.UTF-8";
    return std::nullopt;
  };
  return options;
}

class LanguagePopupTest : public ::testing::Test {
 protected:
  LanguagePopupTest() {
    // Both registrations must come before Open, since building the prefab needs its component
    // types to be known. The member initialisers have already run here, so canvas exists.
    RegisterUiComponents(engine.registry());
    RegisterServiceComponents(engine.registry());
    canvas.AddComponent<Canvas>();
  }

  /// Opens the popup as the game does: built from content under a panel.
  GameObject* Open() {
    auto prefab = engine.assets().Load("UI/LanguagePopup");
    if (!prefab) return nullptr;
    std::vector<std::string> errors;
    auto built = BuildPrefab(engine, *prefab, &errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    if (!built) return nullptr;
    // Hands the built tree over to the scene, under the canvas; from here on only the reference is
    // used.
    GameObject& popup = engine.scene().Place(std::move(built), &canvas);
    popup.GetComponent<Popup>()->Open();
    engine.RunFrames(30);  // past the opening animation
    return &popup;
  }
  void Tap(GameObject* go) {
    ASSERT_NE(go, nullptr);
    const glm::vec2 p = go->GetComponent<RectTransform>()->ScreenCenter();
    for (auto kind : {InputEvent::Kind::PointerDown, InputEvent::Kind::PointerUp}) {
      InputEvent e;
      e.kind = kind;
      // ScreenCenter measures y from the bottom while input events measure it from the top, so y
      // is flipped: in a window 1280 high, 320 becomes 960. Down and up are queued together and
      // handled by the single frame below.
      e.position = {p.x, static_cast<float>(engine.screen().height) - p.y};
      input.Queue(e);
    }
    engine.Frame();
  }

  Engine engine;  // the game's content
  Input& input = engine.AddSubsystem<Input>();
  EventSystem& events = engine.AddSubsystem<EventSystem>(engine);
  Localization& loc = engine.AddSubsystem<Localization>(engine, Chinese());
  GameObject& canvas = engine.scene().CreateGameObject("Canvas");
};

TEST_F(LanguagePopupTest, EachLanguageButtonSwitchesAndCloses) {
  ASSERT_EQ(loc.language(), "zh");
  struct Step {
    const char* button;
    const char* language;
    const char* title;
  };
  // The order matters: the run starts in Chinese, so English first makes both steps a real change
  // of language.
  const Step steps[] = {
      {"EnglishButton", "en", "Language"},
      {"ChineseButton", "zh", "选择语言"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.button);
    GameObject* popup = Open();
    ASSERT_NE(popup, nullptr);
    // A raw pointer would dangle once the popup is destroyed. The Ref turns false instead, which
    // is how the end of the popup is observed.
    Ref<GameObject> popupRef(popup);
    EXPECT_EQ(popup->Find("ChineseButton/Label")->GetComponent<Text>()->text, "中文");
    EXPECT_EQ(popup->Find("EnglishButton/Label")->GetComponent<Text>()->text, "English");
    // Fetched before the tap and read before the next RunFrames, while the closing popup still
    // exists. Neither title nor popup may be used after that.
    Text* title = popup->Find("Title")->GetComponent<Text>();
    Tap(popup->Find(s.button));
    EXPECT_EQ(loc.language(), s.language);
    EXPECT_EQ(engine.prefs().GetString(Localization::kPrefsKey), s.language);
    EXPECT_EQ(title->text, s.title) << "the popup's own title follows at once";
    EXPECT_TRUE(popup->GetComponent<Popup>()->isClosing());
    engine.RunFrames(30);
    EXPECT_FALSE(popupRef) << "closed popups are destroyed";
  }
}

TEST_F(LanguagePopupTest, CloseButtonLeavesTheLanguage) {
  GameObject* popup = Open();
  ASSERT_NE(popup, nullptr);
  Ref<GameObject> popupRef(popup);
  Tap(popup->Find("CloseButton"));
  engine.RunFrames(30);
  EXPECT_FALSE(popupRef);
  // The popup has gone, as after a choice, but the language is still the one it started with.
  EXPECT_EQ(loc.language(), "zh");
}

}  // namespace
}  // namespace platform
