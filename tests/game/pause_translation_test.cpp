// The pause registry and the translation lookup.
#include <string>
#include <vector>

#include "game/game_test_support.h"
#include "platform/services/localized_text.h"

namespace velloran::testing {
namespace {

// Exercises two static services of GameControl against a built scene. The pause registry keeps ids
// in PauseId: GamePause sets the clock's time scale to 0, and GameResume brings it back to 1 once
// no id is left. The translation lookup reduces a text to a normalised term, searches the table
// for it and returns the cell of the current language, or the given text when there is nothing to
// show. SetUp builds the scene first, because the pause tests read the engine's clock and the
// table needs a localization object.
class PauseTest : public GameTest {
 protected:
  void SetUp() override { BuildScene(); }
  float timeScale() { return engine.clock().timeScale; }
};

// The same id counts once per pause: after two pauses and one resume, one "GameMenu" is still
// registered and the clock stays at 0.
TEST_F(PauseTest, EachPauseNeedsItsOwnResume) {
  GameControl::GamePause("GameMenu");
  GameControl::GamePause("GameMenu");
  EXPECT_TRUE(GameControl::IsPause());
  EXPECT_EQ(timeScale(), 0);
  GameControl::GameResume("GameMenu");
  EXPECT_TRUE(GameControl::IsPause());
  EXPECT_EQ(timeScale(), 0);
  GameControl::GameResume("GameMenu");
  EXPECT_FALSE(GameControl::IsPause());
  EXPECT_EQ(timeScale(), 1);
}

TEST_F(PauseTest, ResumingOneIdLeavesTheOthersPaused) {
  GameControl::GamePause("Tips");
  GameControl::GamePause("Star");
  GameControl::GameResume("Tips");
  EXPECT_EQ(GameControl::PauseId, std::vector<std::string>{"Star"});
  EXPECT_EQ(timeScale(), 0);
  GameControl::GameResume("Star");
  EXPECT_EQ(timeScale(), 1);
}

TEST_F(PauseTest, ResumingAnUnknownId) {
  // Nothing registered: the game runs again, whatever stopped the clock.
  engine.clock().timeScale = 0;
  GameControl::GameResume("ads");
  EXPECT_EQ(timeScale(), 1);
  // Something else registered: it stays paused and the list is untouched.
  GameControl::GamePause("ForceUpdate");
  GameControl::GameResume("ads");
  EXPECT_EQ(GameControl::PauseId, std::vector<std::string>{"ForceUpdate"});
  EXPECT_EQ(timeScale(), 0);
}

TEST_F(PauseTest, APauseStopsGameTimeButNotRealTime) {
  Advance(0.5f);
  const float game = engine.clock().time;
  const double real = engine.clock().realtimeSinceStartup;
  GameControl::GamePause("GameMenu");
  Advance(1.0f);
  // Compared exactly, so that even one frame of game time slipping through the pause would fail.
  EXPECT_EQ(engine.clock().time, game);
  EXPECT_NEAR(engine.clock().realtimeSinceStartup - real, 1.0, 0.02);
}

// Shared by two tests: expected is the normalised text in the first and the translation in the
// second.
struct Normalised {
  const char* source;
  const char* expected;
};

TEST(RemoveSpecialCharacterTest, SpecialCharactersBecomeSpacesAndLettersUpperCase) {
  // Each special character gives its own space and runs are not merged: the four characters
  // between the two words in the fifth row become four spaces. Line breaks survive, and ß, which
  // has no single upper-case counterpart in plain case mapping, stays.
  const Normalised cases[] = {
      {"退出游戏？", "退出游戏 "},
      {"没有体力了，猫咪需要喂食！", "没有体力了 猫咪需要喂食 "},
      {"Hello, World!", "HELLO  WORLD "},
      {"a-b_c*d", "A B C D"},
      {"《猫》……“喵”", " 猫    喵 "},
      {"价格：￥20×3", "价格  20 3"},
      {"Ça déjà vu", "ÇA DÉJÀ VU"},
      {"straße ÿ", "STRAßE Ÿ"},
      {"привет мир", "ПРИВЕТ МИР"},
      {"ａｂｃ", "ＡＢＣ"},
      {"重试次数增加到\n9", "重试次数增加到\n9"},
      {"", ""},
  };
  for (const Normalised& c : cases)
    EXPECT_EQ(GameControl::RemoveSpecialCharacter(c.source), c.expected) << c.source;
}

TEST(RemoveSpecialCharacterTest, EachOfTheFortySevenCharactersBecomesOneSpace) {
  // Most of these take several bytes in UTF-8, so 47 spaces show that replacement works on
  // characters, not bytes. The leading space is one of the 47.
  const std::string all = " []^-_*×―()$%~!@#…&￥—+=<>《》！?？:：•`·、。，；,.;\"‘’“”";
  EXPECT_EQ(GameControl::RemoveSpecialCharacter(all), std::string(47, ' '));
  // Characters near them in the tables stay.
  EXPECT_EQ(GameControl::RemoveSpecialCharacter("{}|/'÷"), "{}|/'÷");
}

class TranslationTest : public GameTest {
 protected:
  void SetUp() override {
    BuildScene();
    // Terms are stored already normalised, hence the two spaces in "HELLO  WORLD", one for the
    // comma and one for the space after it. A failed load here ends the test before its body runs.
    ASSERT_TRUE(localization.LoadTable(R"({
      "languages": ["zh", "en"],
      "rows": [
        { "term": "退出游戏", "zh": "退出游戏？", "en": "Quit the game?" },
        { "term": "没有体力了 猫咪需要喂食", "zh": "没有体力了，猫咪需要喂食！",
          "en": "Out of energy!" },
        { "term": "HELLO  WORLD", "zh": "Hello, World", "en": "Hi there" },
        { "term": "空白", "zh": "空白", "en": "" }
      ]
    })",
                                       "test table"));
    localization.SetLanguage("en");
  }
};

// Trailing blanks don't matter: "HELLO. WORLD?" becomes "HELLO  WORLD " and still finds its row.
// Inner ones do: "hello world" has one space where the term has two, so it misses.
TEST_F(TranslationTest, LooksTextsUpByTheirNormalisedTerm) {
  const Normalised cases[] = {
      {"退出游戏？", "Quit the game?"},
      {"退出游戏", "Quit the game?"},
      {"退出游戏！", "Quit the game?"},
      {"退出游戏？ \t", "Quit the game?"},
      {"没有体力了，猫咪需要喂食！", "Out of energy!"},
      {"没有体力了,猫咪需要喂食", "Out of energy!"},
      {"hello, world", "Hi there"},
      {"HELLO. WORLD?", "Hi there"},
      // No row, or an empty cell: the text comes back as given, punctuation and all.
      {"还没有翻译！", "还没有翻译！"},
      {"hello world", "hello world"},
      {"空白。", "空白。"},
      {"", ""},
  };
  for (const Normalised& c : cases) EXPECT_EQ(GameControl::GetTranslation(c.source), c.expected);
}

TEST_F(TranslationTest, TheSourceLanguageGivesTheTablesOwnText) {
  localization.SetLanguage("zh");
  EXPECT_EQ(GameControl::GetTranslation("退出游戏"), "退出游戏？");
}

TEST_F(TranslationTest, SceneLabelsUseTheSameTerms) {
  platform::GameObject& go = Rect(*startPanel, "Label");
  go.AddComponent<platform::Text>();
  go.AddComponent<platform::LocalizedText>().SetSource("Hello, World!");
  EXPECT_EQ(go.GetComponent<platform::Text>()->text, "Hi there");
  // SetSource is not called again, so the label has to refresh itself on the language change.
  localization.SetLanguage("zh");
  EXPECT_EQ(go.GetComponent<platform::Text>()->text, "Hello, World");
}

}  // namespace
}  // namespace velloran::testing
