// Creation, start-up and the level lifecycle: screens, cameras and what lives under the item
// anchor.
#include <climits>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "game/game_control_button.h"
#include "game/game_test_support.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/button.h"
#include "platform/ui/popup.h"
#include "room/cat_date.h"

namespace velloran::testing {
namespace {

using platform::GameObject;
using platform::LogLevel;

// The helpers follow three speeds of change: flags and cameras switch within the call, replaced
// objects leave at the end of the frame, and panels fade over several frames. A check on a panel
// therefore needs Settle first, while a camera can be checked at once.
class LifecycleTest : public GameTest {
 protected:
  /// The names of the objects under the item anchor that are not on their way out.
  std::vector<std::string> Anchored() const {
    std::vector<std::string> out;
    // Objects queued for destruction are still children until the frame ends. Skipping them lets a
    // test read the anchor's new content right after the call that changed it.
    for (GameObject* child : itemPosition->children()) {
      if (!child->destroyQueued()) out.push_back(child->name);
    }
    return out;
  }
  // Each camera is compared with the expected one, so the check fails both when that camera is off
  // and when a second one is on. The encyclopedia camera is not among the five.
  void ExpectOnlyCamera(const GameObject* active) {
    for (const GameObject* cam :
         {startCamera, gameCamera, chooseLevelCamera, shopCamera, catRoomCamera})
      EXPECT_EQ(cam->activeSelf(), cam == active) << cam->name;
  }
  /// Lets every panel fade finish.
  void Settle() { Advance(0.4f); }
  // Alpha and input are checked together, because a faded panel that still took input would catch
  // touches meant for the screen beneath it.
  void ExpectShown(const GameObject* panel, bool shown) {
    EXPECT_EQ(Alpha(panel), shown ? 1.0f : 0.0f) << panel->name;
    EXPECT_EQ(TakesInput(panel), shown) << panel->name;
  }
};

TEST_F(LifecycleTest, CreationEmptiesTheItemAnchorAtOnce) {
  GameObject& anchor = scene.CreateGameObject("Anchor");
  scene.CreateGameObject("Leftover", &anchor);
  GameObject& go = scene.CreateGameObject("Controller");
  // The object is inactive while the component is added, so the anchor can be set before
  // activation runs the controller's start-up. Added to an active object, the controller would
  // start without its anchor.
  go.SetActive(false);
  GameControl& c = go.AddComponent<GameControl>();
  c.itemPosition = &anchor;
  c.isGaming = true;
  go.SetActive(true);
  // No frame has run since activation, so the leftover must be gone already and not merely queued.
  EXPECT_EQ(anchor.childCount(), 0u);
  EXPECT_FALSE(c.isGaming);
  EXPECT_EQ(GameControl::Instance.get(), &c);
  EXPECT_EQ(app.targetFrameRate(), 60);
  EXPECT_TRUE(app.keepScreenAwake());
}

TEST_F(LifecycleTest, StartUpShowsTheMainScreen) {
  BuildScene();
  ExpectShown(startPanel, true);
  for (GameObject* p :
       {gamePanel, chooseLevelPanel, shopPanel, catRoomPanel, itemInfoPanel, leaderBoardPanel})
    ExpectShown(p, false);
  ExpectOnlyCamera(startCamera);
  EXPECT_EQ(Anchored(), std::vector<std::string>{"StartItem"});
  EXPECT_EQ(control->cameraPosition, GameControl::CameraPosition::orig);
  EXPECT_FALSE(control->isGaming);
}

TEST_F(LifecycleTest, GameStartPlaysTheLevel) {
  BuildScene();
  GameObject* timer = gamePanel->Find("GameData/GameTime");
  // The hidden timer, the challenge flag and the old counter text are all set wrong on purpose.
  // The checks after GameStart then prove that it resets them, not that they happened to be right.
  timer->SetActive(false);
  control->curLevel = 1;
  control->curLevelGroupIndex = 2;
  control->isRandomMood = true;
  clickText->text = "3/12";
  control->GameStart();
  EXPECT_TRUE(control->isGaming);
  EXPECT_FALSE(control->isRandomMood);
  EXPECT_EQ(clickText->text, "");
  // Levels count from 0 inside the game and from 1 on screen, so curLevel 1 reads as 2.
  EXPECT_EQ(levelText->text, "2");
  EXPECT_EQ(control->lastLevelGroupIndex, 2);
  EXPECT_TRUE(timer->activeSelf());
  ExpectOnlyCamera(gameCamera);
  // The decoration goes at the end of the frame; the level stays.
  EXPECT_EQ(Anchored(), std::vector<std::string>{"TestLevel1"});
  engine.Frame();
  // The raw child count is used here, unlike in Anchored, to show that the decoration has really
  // left.
  EXPECT_EQ(itemPosition->childCount(), 1u);
  Settle();
  ExpectShown(gamePanel, true);
  ExpectShown(startPanel, false);
  ExpectShown(chooseLevelPanel, false);
}

TEST_F(LifecycleTest, AMissingLevelIsRefusedBeforeAnythingIsSpent) {
  BuildScene();
  control->curLevel = 9;  // no Items/9 among the test levels
  // The replay count and the satiety are fixed before the call, so the refusal can be shown to
  // cost neither.
  GameControl::replayCount = 5;
  const int satiety = CatDate::GetCatFeedData(engine.prefs()).GetCurRepletion();
  LogLines log;
  control->GameStart();
  EXPECT_EQ(CatDate::GetCatFeedData(engine.prefs()).GetCurRepletion(), satiety);
  EXPECT_FALSE(log.Find(LogLevel::Error, "Items/9").empty());
  EXPECT_EQ(TipText(), "这一关还在建造中，敬请期待！");
  EXPECT_FALSE(control->isGaming);
  EXPECT_FALSE(engine.prefs().HasKey("LS9")) << "a level that cannot be played is not unlocked";
  EXPECT_EQ(GameControl::replayCount, 5);
  ExpectOnlyCamera(startCamera);
  engine.Frame();
  EXPECT_EQ(Anchored(), std::vector<std::string>{"StartItem"});
  Settle();
  ExpectShown(startPanel, true);
  ExpectShown(gamePanel, false);
}

TEST_F(LifecycleTest, NextIntoAMissingLevelReturnsToTheGrid) {
  BuildScene();
  control->curLevel = 2;  // Items/3 is not among the test levels
  control->GameStart();
  ASSERT_TRUE(control->isGaming);
  GameControl::replayCount = 5;
  // Unlike a refusal from the main screen, this one comes with a level in play, which has to be
  // taken down as well: the playing flag clears, the decoration returns and the grid opens in
  // place of the game panel.
  control->NextLevel();
  EXPECT_EQ(TipText(), "这一关还在建造中，敬请期待！");
  EXPECT_FALSE(control->isGaming);
  EXPECT_FALSE(engine.prefs().HasKey("LS3"));
  EXPECT_EQ(GameControl::replayCount, 5);
  ExpectOnlyCamera(chooseLevelCamera);
  engine.Frame();
  EXPECT_EQ(Anchored(), std::vector<std::string>{"StartItem"});
  Settle();
  ExpectShown(chooseLevelPanel, true);
  ExpectShown(gamePanel, false);
}

TEST_F(LifecycleTest, NextLevelStartsTheFollowingLevel) {
  BuildScene();
  control->curLevel = 0;
  control->GameStart();
  // The camera is turned away first, so finding it straight on afterwards shows that the next
  // level resets it.
  control->GameCameraLeft();
  control->NextLevel();
  EXPECT_EQ(control->curLevel, 1);
  EXPECT_TRUE(control->isGaming);
  EXPECT_EQ(control->cameraPosition, GameControl::CameraPosition::orig);
  EXPECT_EQ(Anchored(), std::vector<std::string>{"TestLevel1"});
}

TEST_F(LifecycleTest, NextLevelAfterTheLastLevelGoesToTheMainScreen) {
  struct Case {
    int groups, perGroup, last;
  };
  BuildScene();
  // The last level's index is (groups + 1) * perGroup - 1, because the group index starts at 0: (3
  // + 1) * 16 - 1 = 63 and (0 + 1) * 2 - 1 = 1.
  for (const Case& c : {Case{3, 16, 63}, Case{0, 2, 1}}) {
    SCOPED_TRACE(c.last);
    control->maxLevelGroupIndex = c.groups;
    control->maxLevelItemCount = c.perGroup;
    control->curLevel = c.last;
    control->isGaming = true;
    LogLines log;
    control->NextLevel();
    // The streamed message is evaluated only when the expectation fails, which means the list has
    // an element and front() is valid.
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();  // no level was looked for
    EXPECT_EQ(control->curLevel, 0);
    EXPECT_FALSE(control->isGaming);
    ExpectOnlyCamera(startCamera);
  }
}

// The level count is the product of two content values; the largest group index must not wrap
// it round to nothing.
TEST_F(LifecycleTest, NextLevelWithTheLargestGroupIndexStartsTheFollowingLevel) {
  BuildScene();
  // The number of groups is one more than this index, 2147483648, which is already too large for
  // an int before it is multiplied by the levels in a group.
  control->maxLevelGroupIndex = INT_MAX;
  control->curLevel = 0;
  control->GameStart();
  control->NextLevel();
  EXPECT_EQ(control->curLevel, 1);
  EXPECT_TRUE(control->isGaming);
  EXPECT_EQ(Anchored(), std::vector<std::string>{"TestLevel1"});
}

TEST_F(LifecycleTest, BackToMainKeepsTheChallengeFlag) {
  BuildScene();
  control->GameStart();
  // Set after GameStart, which clears the flag; set earlier, it would be lost before BackToMain is
  // reached.
  control->isRandomMood = true;
  control->AddCoin(33);
  control->BackToMain();
  EXPECT_TRUE(control->isRandomMood);
  EXPECT_FALSE(control->isGaming);
  EXPECT_EQ(coinText->text, "33");
  EXPECT_EQ(shopCoinText->text, "33");
  ExpectOnlyCamera(startCamera);
  engine.Frame();
  EXPECT_EQ(Anchored(), std::vector<std::string>{"StartItem"});
}

TEST_F(LifecycleTest, BackToChooseLevelShowsTheGridOrTheMainScreenAfterAChallenge) {
  BuildScene();
  struct Case {
    bool challenge;
    GameObject* camera;
    GameObject* panel;
  };
  for (const Case& c :
       {Case{false, chooseLevelCamera, chooseLevelPanel}, Case{true, startCamera, startPanel}}) {
    SCOPED_TRACE(c.challenge ? "challenge" : "numbered level");
    control->curLevel = 2;
    control->GameStart();
    Settle();
    // This too must follow GameStart, which would clear it. The flag alone decides the
    // destination: the grid for a numbered level, the main screen for a challenge.
    control->isRandomMood = c.challenge;
    control->BackToChooseLevel();
    EXPECT_FALSE(control->isRandomMood);
    EXPECT_FALSE(control->isGaming);
    EXPECT_EQ(control->curLevel, 0);
    ExpectOnlyCamera(c.camera);
    Settle();
    ExpectShown(c.panel, true);
    ExpectShown(gamePanel, false);
    EXPECT_EQ(Anchored(), std::vector<std::string>{"StartItem"});
  }
}

TEST_F(LifecycleTest, TheItemCounterShowsRemovedOverCounted) {
  BuildScene();
  control->clickItemCount = 3;
  control->gameItemCount = 12;
  control->RefreshGameItemCountText();
  EXPECT_EQ(clickText->text, "3/12");
}

// The three angles of the pile.
struct TurnCase {
  const char* turns;  // L and R
  GameControl::CameraPosition position;
  float yaw;  // degrees about the pivot's vertical axis
};

TEST_F(LifecycleTest, CameraTurns) {
  BuildScene();
  using P = GameControl::CameraPosition;
  // Each turn moves one position and stops at the ends. LL stays at left, and LRR goes left,
  // middle, right, ending at -45 degrees; a turn past the end is dropped and not saved up.
  const TurnCase cases[] = {
      {"", P::orig, 0},     {"L", P::left, 45},    {"LL", P::left, 45}, {"LR", P::orig, 0},
      {"R", P::right, -45}, {"RR", P::right, -45}, {"RL", P::orig, 0},  {"LRR", P::right, -45},
      {"RLL", P::left, 45}, {"LRLR", P::orig, 0},
  };
  auto yawOf = [&] {
    return glm::degrees(glm::eulerAngles(cameraRoot->transform().localRotation()).y);
  };
  for (const TurnCase& c : cases) {
    SCOPED_TRACE(c.turns);
    // Going back to the middle makes each case independent of where the one before it ended.
    control->GameCameraOrig();
    for (const char* t = c.turns; *t; ++t)
      *t == 'L' ? control->GameCameraLeft() : control->GameCameraRight();
    // The position changes with the call, while the camera root needs the following half second to
    // reach the angle.
    EXPECT_EQ(control->cameraPosition, c.position);
    Advance(0.5f);
    const glm::quat expected = glm::angleAxis(glm::radians(c.yaw), glm::vec3(0, 1, 0));
    // A quaternion and its negative describe the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(cameraRoot->transform().localRotation(), expected)), 1.0f, 1e-5f);
  }
  {
    SCOPED_TRACE("a turn eases over several frames, also while the game is paused");
    control->GameCameraOrig();
    // The turn must not depend on game time, so the whole of it is played under a pause.
    GameControl::GamePause("GameMenu");
    control->GameCameraLeft();
    std::vector<float> yaws;
    for (int frame = 0; frame < 30; ++frame) {
      engine.Frame();
      yaws.push_back(yawOf());
    }
    GameControl::GameResume("GameMenu");
    EXPECT_GT(yaws.front(), 0.0f);
    EXPECT_LT(yaws.front(), 10.0f) << "not the whole 45 degrees in one frame";
    // The angle may stand still between two frames but must not swing back, so the easing may not
    // overshoot and return.
    for (size_t i = 1; i < yaws.size(); ++i) EXPECT_GE(yaws[i], yaws[i - 1]);
    EXPECT_NEAR(yaws.back(), 45.0f, 1e-3f);
  }
  control->GameCameraLeft();
  // The camera stands at 45 degrees here and no frame follows the call, so the rotation must be
  // exactly the identity, given with w first. An eased return would still be near 45.
  control->GameCameraOrig();
  EXPECT_EQ(cameraRoot->transform().localRotation(), glm::quat(1, 0, 0, 0))
      << "back to straight on at once (a new level)";
}

TEST_F(LifecycleTest, TheBackKeyAsksBeforeQuitting) {
  BuildScene();
  PressBackKey();
  ASSERT_EQ(Dialogs().size(), 1u);
  GameObject* tip = Dialogs()[0];
  EXPECT_EQ(TipText(), "退出游戏？");
  EXPECT_TRUE(control->isEaspe);
  EXPECT_TRUE(GameControl::IsPause());
  // Confirming requests the quit and also clears the prompt flag and the pause, so no state of the
  // dialog outlives it.
  Tap(*tip->Find("ConfirmButton"));
  EXPECT_TRUE(engine.quitRequested());
  EXPECT_FALSE(control->isEaspe);
  EXPECT_FALSE(GameControl::IsPause());
}

TEST_F(LifecycleTest, TheQuitPromptIsTranslated) {
  BuildScene();
  localization.SetLanguage("en");
  PressBackKey();
  EXPECT_EQ(TipText(), "Quit the game?");
}

TEST_F(LifecycleTest, TheBackKeyDoesNothingWhilePaused) {
  BuildScene();
  // The same key press is made with the pause held and again after its release, which shows that
  // the pause alone kept the prompt away.
  GameControl::GamePause("Star");
  PressBackKey();
  EXPECT_TRUE(Dialogs().empty());
  EXPECT_FALSE(control->isEaspe);
  GameControl::GameResume("Star");
  PressBackKey();
  EXPECT_EQ(Dialogs().size(), 1u);
}

// Declining closes the prompt and re-arms the key: the next press asks again. The key itself
// declines as the close button does.
TEST_F(LifecycleTest, DecliningToQuitReArmsTheBackKey) {
  BuildScene();
  // The second pass starts from what the first one left, so a flag or pause that stuck would
  // already stop its prompt from opening. The press after the loop checks the same for declining
  // by key.
  for (bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "declined by the back key" : "declined by the close button");
    PressBackKey();
    ASSERT_EQ(Dialogs().size(), 1u);
    // Gives the prompt time to open before it is declined.
    Advance(0.3f);
    if (byKey) {
      PressBackKey();
    } else {
      Tap(*Dialogs()[0]->Find("CloseButton"));
    }
    Advance(0.5f);  // the dialog closes
    EXPECT_EQ(tipsRoot->childCount(), 0u);
    EXPECT_FALSE(engine.quitRequested());
    EXPECT_FALSE(GameControl::IsPause());
    EXPECT_FALSE(control->isEaspe);
  }
  PressBackKey();
  EXPECT_EQ(Dialogs().size(), 1u) << "asked again";
}

TEST_F(LifecycleTest, TheInLevelMenuPausesUntilAChoice) {
  BuildScene();
  struct Case {
    const char* button;
    bool playing;  // a level in play afterwards
    GameObject* panel;
    GameObject* camera;
    int replaysUsed;
  };
  // Continue and replay both stay in the level and differ only in the replay spent, 5 to 4. The
  // third button ends the level and costs nothing.
  for (const Case& c : {Case{"ContinueButton", true, gamePanel, gameCamera, 0},
                        Case{"ReplayButton", true, gamePanel, gameCamera, 1},
                        Case{"LevelButton", false, startPanel, startCamera, 0}}) {
    SCOPED_TRACE(c.button);
    control->curLevel = 1;
    control->GameStart();
    Settle();
    // A fresh start sets this counter to 0, so the 4 tells a level that was left as it was from
    // one that began again.
    control->clickItemCount = 4;
    GameControl::replayCount = 5;
    control->GameMenuOpen();
    // Comparing the whole list shows that the menu holds the pause under one id and that nothing
    // else is pausing the game.
    EXPECT_EQ(GameControl::PauseId, std::vector<std::string>{"GameMenu"});
    ASSERT_EQ(gameMenuPanel->childCount(), 2u);  // the menu and its backdrop
    GameObject* menu = gameMenuPanel->Find("MenuPopup");
    ASSERT_NE(menu, nullptr);
    Advance(0.3f);  // the opening runs on real time
    Tap(*menu->Find(c.button));
    EXPECT_FALSE(GameControl::IsPause());
    EXPECT_EQ(control->isGaming, c.playing);
    // Only a replay restarts the level's counters.
    EXPECT_EQ(control->clickItemCount, std::string(c.button) == "ReplayButton" ? 0 : 4);
    EXPECT_EQ(GameControl::replayCount, 5 - c.replaysUsed);
    Advance(0.5f);
    EXPECT_EQ(gameMenuPanel->childCount(), 0u);
    // The level-grid button leaves for the main screen, not the grid.
    ExpectOnlyCamera(c.camera);
    // Exactly one of the three panels may be shown, so the other two are also checked for being
    // faded out and deaf to input.
    for (GameObject* panel : {startPanel, gamePanel, chooseLevelPanel})
      ExpectShown(panel, panel == c.panel);
  }
}

// The way to the cat room (a level refused for want of satiety) holds touches only while the
// screens change: a block that is never released would freeze every input.
TEST_F(LifecycleTest, TheWayToTheCatRoomBlocksTouchesForHalfASecondOnly) {
  BuildScene();
  engine.prefs().SetInt("CatRoomTip", 1);  // no first-visit tip over the room
  int clicks = 0;
  // The button sits inside the cat room panel, so its clicks count only once that panel takes
  // input and the block above it has gone.
  GameObject& button = Rect(*catRoomPanel, "BackButton");
  button.AddComponent<platform::Image>();
  button.AddComponent<platform::Button>().onClick.AddListener([&clicks] { ++clicks; });
  control->curLevel = 1;
  control->GameStart();
  Settle();
  control->GoToCatRoom();
  EXPECT_FALSE(control->isGaming);
  ExpectOnlyCamera(startCamera);
  EXPECT_TRUE(stopTouchPanel->activeSelf());
  // This tap falls inside the half second and must not count. The wait after it goes well past the
  // end of the block, so the same tap then has to get through.
  Advance(0.34f);
  Tap(button);
  EXPECT_EQ(clicks, 0) << "still blocked";
  Advance(0.5f);  // the cat room has opened and faded in
  EXPECT_FALSE(stopTouchPanel->activeSelf());
  ExpectShown(catRoomPanel, true);
  Tap(button);
  EXPECT_EQ(clicks, 1) << "touches reach the cat room";
}

TEST_F(LifecycleTest, TheLanguagePopupOpensWithoutPausing) {
  BuildScene();
  control->OpenChangeLanguagePanel();
  GameObject* popup = gameMenuPanel->Find("LanguagePopup");
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->GetComponent<platform::Popup>()->isOpen());
  // The popup shares its parent with the in-level menu, but opening it must not add a pause.
  EXPECT_FALSE(GameControl::IsPause());
  Advance(0.3f);
  Tap(*popup->Find("EnglishButton"));
  EXPECT_EQ(localization.language(), "en");
}

TEST_F(LifecycleTest, CopyStringFillsTheClipboard) {
  BuildScene();
  control->CopyString("DiviceID: 42");
  EXPECT_EQ(clipboard.GetText(), "DiviceID: 42");
}

class ControlButtonTest : public LifecycleTest {
 protected:
  platform::Button& MakeButton(const std::string& operation) {
    GameObject& go = Rect(*startPanel, operation + "Button");
    go.GetComponent<platform::RectTransform>()->SetSizeDelta({-800, -1600});
    go.AddComponent<platform::Image>();
    auto& button = go.AddComponent<platform::Button>();
    // The component is added while the object is off, so its operation is set before activation
    // reads it. Added to an active object, it would start with no operation.
    go.SetActive(false);
    go.AddComponent<GameControlButton>().operation = operation;
    go.SetActive(true);
    return button;
  }
};

TEST_F(ControlButtonTest, AButtonRunsItsOperation) {
  BuildScene();
  Tap(MakeButton("GameCameraLeft").gameObject());
  EXPECT_EQ(control->cameraPosition, GameControl::CameraPosition::left);
}

TEST_F(ControlButtonTest, PlayWithTheLargestGroupIndexOpensTheGridOnItsFirstPage) {
  BuildScene();
  control->maxLevelGroupIndex = INT_MAX;
  // Two stars make level 0 passed, a saved 0 makes level 1 open but not passed, and level 2 has
  // nothing saved and is locked. The first page therefore shows all three kinds of item.
  control->SaveLevelStar(0, 2);
  control->SaveLevelStar(1, 0);
  Tap(MakeButton("OpenChooseLevelPanel").gameObject());
  // The page count is the largest index plus one, INT_MAX + 1 = 2147483648, so it has to be worked
  // out in a type wider than int.
  EXPECT_EQ(levelIndexText->text, "1 / 2147483648");
  ASSERT_EQ(levelItemRoot->childCount(), 16u);
  EXPECT_EQ(levelItemRoot->GetChild(0)->name, "PassedLevelItem");
  EXPECT_EQ(levelItemRoot->GetChild(1)->name, "UnPassedLevelItem");
  EXPECT_EQ(levelItemRoot->GetChild(2)->name, "LockedLevelItem");
  // Already on the last page: a step forward must stay there, and the page number shown, again
  // index plus one, must not turn negative.
  control->curLevelGroupIndex = INT_MAX;
  control->NextLevelGroup();
  EXPECT_EQ(levelIndexText->text, "2147483648 / 2147483648");
  EXPECT_FALSE(control->isGaming);
}

TEST_F(ControlButtonTest, AComingSoonButtonShowsATip) {
  BuildScene();
  localization.SetLanguage("en");
  Tap(MakeButton("ComingSoon").gameObject());
  EXPECT_EQ(TipText(), "Coming soon!");
  EXPECT_FALSE(GameControl::IsPause());
}

TEST_F(ControlButtonTest, AnUnknownOperationIsReported) {
  BuildScene();
  LogLines log;
  // The button is never tapped, so the error has to come from activating it. A misspelt operation
  // is reported as soon as its button appears.
  MakeButton("OpenTheFridge");
  // Stops the test unless there is exactly one error, since the next line reads the first element.
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find("OpenTheFridge"), std::string::npos);
}

}  // namespace
}  // namespace velloran::testing
