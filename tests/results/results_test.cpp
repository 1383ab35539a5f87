// Deciding a level: rating, coins, records, the result popups' buttons and the ad rewards.
#include <algorithm>
#include <functional>
#include <vector>

#include "item_world.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs_store.h"
#include "platform/services/clipboard.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/popup.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "room/cat_date.h"
#include "room/cat_repletion_slider.h"
#include "ui/audio_manager.h"
#include "ui/confetti.h"
#include "ui/result_celebration.h"

namespace velloran::testing {
namespace {

using platform::GameObject;

// Puts a level into its decided state, finds the popup that a result opens and presses its
// buttons. The tests then call GameSuccess or GameFail themselves and read coins, records and
// labels.
class ResultsTest : public ItemWorld {
 protected:
  /// A decided level as the cat leaves it: in play, timer stopped.
  void Decided(int level, int items, int removed, float seconds, bool challenge = false) {
    // Runs before the fields below are written, so the counts and time given by the test are the
    // ones in force when the result is reported.
    BeginPlay(level);
    control().isRandomMood = challenge;
    control().gameItemCount = items;
    control().clickItemCount = removed;
    control().gameTime = seconds;
    control().stopGameItemTouch = true;
  }
  /// The first popup open under `panel` (their backdrops are siblings).
  GameObject* Popup(const platform::Ref<GameObject>& panel) {
    // A popup queued for destruction is still among the children, so it is skipped; otherwise one
    // that has just closed would be found in place of the new one.
    for (GameObject* child : panel->children())
      if (!child->destroyQueued() && child->GetComponent<platform::Popup>()) return child;
    // Null also serves the tests as the sign that a popup has closed.
    return nullptr;
  }
  // Filters as Popup does but counts them all, which is how a doubled popup is noticed.
  int PopupCount(const platform::Ref<GameObject>& panel) {
    int n = 0;
    for (GameObject* child : panel->children())
      n += !child->destroyQueued() && child->GetComponent<platform::Popup>();
    return n;
  }
  // A missing popup, child or Text yields a "(missing ...)" string, so the comparison fails with
  // the path in its message instead of crashing.
  static std::string TextOf(GameObject* popup, const char* path) {
    GameObject* go = popup ? popup->Find(path) : nullptr;
    auto* text = go ? go->GetComponent<platform::Text>() : nullptr;
    return text ? text->text : "(missing " + std::string(path) + ")";
  }
  // Unlike TextOf this checks nothing: the path must exist and carry an Image.
  static glm::vec4 ColorOf(GameObject* popup, const char* path) {
    return popup->Find(path)->GetComponent<platform::Image>()->color;
  }
  void Click(GameObject* popup, const char* path) {
    // Gives the popup time to open before the press. Tests about the very first frames call Press
    // directly.
    Advance(0.3f);  // opened
    Press(popup, path);
  }
  /// A real pointer press on the centre of `path`, at once.
  void Press(GameObject* popup, const char* path) {
    GameObject* go = popup->Find(path);
    // Ends just this helper when it fails; the calling test goes on.
    ASSERT_NE(go, nullptr) << path;
    const glm::vec2 p = go->GetComponent<platform::RectTransform>()->ScreenCenter();
    auto* input = player.engine().GetSubsystem<platform::Input>();
    for (auto kind :
         {platform::InputEvent::Kind::PointerDown, platform::InputEvent::Kind::PointerUp}) {
      platform::InputEvent e;
      e.kind = kind;
      // The centre is measured from the bottom of the screen and events from the top, so y is
      // flipped: on a screen 1920 high, 300 becomes 1620.
      e.position = {p.x, static_cast<float>(input->screenHeight()) - p.y};
      input->Queue(e);
      // Press and release get a frame each, as with a real finger.
      player.engine().Frame();
    }
  }
  int Coins() { return control().GetCoinCount(); }
  platform::PrefsStore& prefs() { return player.engine().prefs(); }
};

TEST_F(ResultsTest, StarRatingAndCoins) {
  struct Case {
    float seconds;
    int items, removed, level;
    int rating, coins;
  };
  // The rows agree with one star for winning, one for removing at least all items and one for a
  // time no longer than the item count in seconds. 12.0 s with 12 items still earns the time star
  // and 3.01 s with 3 does not. Coins follow as 10 per star plus 2 for each removed item and each
  // level index: 3 * 10 + (12 + 7) * 2 = 68.
  for (const Case& c :
       {Case{10.5f, 12, 12, 7, 3, 68}, Case{13.0f, 12, 11, 7, 1, 46}, Case{12.0f, 12, 11, 7, 2, 56},
        Case{13.0f, 12, 12, 7, 2, 58}, Case{3.0f, 3, 3, 0, 3, 36}, Case{3.01f, 3, 3, 0, 2, 26},
        Case{0.5f, 5, 7, 2, 3, 48}}) {
    SCOPED_TRACE(::testing::Message() << c.seconds << " s, " << c.removed << "/" << c.items);
    const int rating = GameControl::LevelStarRating(c.seconds, c.items, c.removed);
    EXPECT_EQ(rating, c.rating);
    EXPECT_EQ(GameControl::LevelWinCoins(rating, c.removed, c.level), c.coins);
  }
  // A challenge has no stars: both values agree with a base of 30 plus twice the sum of the
  // arguments, 30 + (40 + 15) * 2 = 140.
  EXPECT_EQ(GameControl::ChallengeWinCoins(40, 15), 140);
  EXPECT_EQ(GameControl::ChallengeWinCoins(0, 0), 30);
}

TEST_F(ResultsTest, AWinPaysRatesStoresAndUnlocksTheNextLevel) {
  // All 5 items in 4.25 s, under the 5 s that the item count allows, so three stars.
  Decided(4, 5, 5, 4.25f);
  const int before = Coins();
  control().GameSuccess();
  EXPECT_FALSE(control().isGaming);
  GameObject* popup = Popup(ui().GameSuccessPanel);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->name, "WinPopup");
  // Three stars give 30 and (5 items + level 4) * 2 gives 18, together 48.
  EXPECT_EQ(control().levelAddCoin, 3 * 10 + (5 + 4) * 2);
  EXPECT_EQ(Coins(), before + 48);
  EXPECT_EQ(TextOf(popup, "CoinText/CoinAmountText"), "0") << "the coins count up";
  EXPECT_EQ(TextOf(popup, "TimeText/TimeAmountText"), "4.25");
  // Levels count from 0 in the code and from 1 on screen, so level 4 reads 5.
  EXPECT_EQ(TextOf(popup, "LevelAmount/AmountText"), GameControl::GetTranslation("关卡") + " 5");
  for (const char* star : {"LeftStar/Star", "MiddleStar/Star", "RightStar/Star"})
    EXPECT_EQ(ColorOf(popup, star), control().starColor[0]) << star;
  EXPECT_EQ(control().GetLevelStar(4), 3);
  // 0 means unlocked without a star yet; a level with no record reads -1.
  EXPECT_EQ(control().GetLevelStar(5), 0) << "the next level is unlocked";
  // Long enough for the count-up to reach its end.
  Advance(1.5f);
  EXPECT_EQ(TextOf(popup, "CoinText/CoinAmountText"), "48");

  // A second report in the same level changes nothing.
  control().GameSuccess();
  // Reporting the opposite result is ignored too, so a late fail cannot undo or add to a win.
  control().GameFail();
  EXPECT_EQ(Coins(), before + 48);
  EXPECT_EQ(PopupCount(ui().GameSuccessPanel), 1);
  EXPECT_EQ(PopupCount(ui().GameFailPanel), 0);
}

TEST_F(ResultsTest, AWorseWinKeepsTheRecordButShowsAndPaysItsOwnRating) {
  // "LS" followed by the level index is the key of that level's star record.
  prefs().SetInt("LS2", 3);
  // Two items are left and 9 s is more than 6, so this win earns a single star.
  Decided(2, 6, 4, 9.0f);
  control().GameSuccess();
  GameObject* popup = Popup(ui().GameSuccessPanel);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(control().GetLevelStar(2), 3);
  // One star gives 10 and (4 + 2) * 2 gives 12, so 22 are paid although the record stays at three
  // stars.
  EXPECT_EQ(control().levelAddCoin, 10 + (4 + 2) * 2);
  EXPECT_EQ(ColorOf(popup, "LeftStar/Star"), control().starColor[0]);
  EXPECT_EQ(ColorOf(popup, "MiddleStar/Star"), control().starColor[1]);
  EXPECT_EQ(ColorOf(popup, "RightStar/Star"), control().starColor[1]);
}

TEST_F(ResultsTest, WinButtonsLeadOnAndCancelTheReplayTheyUse) {
  Decided(1, 3, 3, 2);
  // A known number of replays, so the check after the click shows whether one was taken.
  GameControl::replayCount = 5;
  control().GameSuccess();
  Click(Popup(ui().GameSuccessPanel), "ButtonsRoot/ReplayButton");
  EXPECT_EQ(GameControl::replayCount, 5) << "replaying a won level costs no replay";
  EXPECT_TRUE(control().isGaming);
  EXPECT_EQ(control().curLevel, 1);
  // The popup closes over some time, and until then Popup would still find it.
  Advance(0.5f);
  EXPECT_EQ(Popup(ui().GameSuccessPanel), nullptr) << "closed";

  // The replay has started the level afresh, so it has to be decided again before the other button
  // can be tried.
  Decided(1, 3, 3, 2);
  control().GameSuccess();
  Click(Popup(ui().GameSuccessPanel), "ButtonsRoot/NextButton");
  EXPECT_EQ(control().curLevel, 2);
  EXPECT_TRUE(control().isGaming);
}

TEST_F(ResultsTest, TheMultiplyRewardShowsTheNewCoinsOnceAndMovesTheButtonsUp) {
  // Three stars and two items on level 0 pay 30 + (2 + 0) * 2 = 34 coins.
  Decided(0, 2, 2, 1);
  control().GameSuccess();
  GameObject* popup = Popup(ui().GameSuccessPanel);
  // Long enough for the popup to open but short of the end of the count-up, so the reward arrives
  // while the label is still changing.
  Advance(0.3f);
  GameObject* offer = popup->Find("CoinMultiplyButton");
  // Read before the reward hides the offer; the other buttons have to move to this place.
  const glm::vec3 offerAt = offer->transform().position();
  // What the ad manager does before it runs the reward.
  control().AddCoin(control().levelAddCoin * 9);
  // The win has already paid once, so nine more shares make ten: 34 + 306 = 340, which is also
  // what the popup has to show.
  control().levelAddCoin *= 10;
  control().LevelCoinMultiplyReward(popup);
  EXPECT_FALSE(offer->activeSelf());
  EXPECT_LT(glm::distance(popup->Find("ButtonsRoot")->transform().position(), offerAt), 0.01f);
  // The label jumps to the new sum at once instead of counting up to it.
  EXPECT_EQ(TextOf(popup, "CoinText/CoinAmountText"), std::to_string(control().levelAddCoin));
  Advance(1.5f);
  EXPECT_EQ(TextOf(popup, "CoinText/CoinAmountText"), std::to_string(control().levelAddCoin))
      << "the count still running when the reward came must not write over it";
  EXPECT_TRUE(popup->Find("CoinText/TickIcon")->activeSelf());
  ASSERT_EQ(Dialogs().size(), 1u);
  EXPECT_TRUE(GameControl::IsPause()) << "the reward tips pause";
  // Closing the tip has to lift the pause, or the game would stay frozen after the reward.
  player.CloseDialogs();
  EXPECT_FALSE(GameControl::IsPause());
}

TEST_F(ResultsTest, AFailOffersReplayTargetsAndASkipThatAnAdEarns) {
  // One of four items removed, reported as a failure on level 3.
  Decided(3, 4, 1, 5);
  GameControl::replayCount = 7;
  control().GameFail();
  GameObject* popup = Popup(ui().GameFailPanel);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->name, "FailPopup");
  EXPECT_EQ(TextOf(popup, "ReplayButton/ReplayCount"), "7");
  // Two buttons share the skip: this one offers the ad, and the Real one performs the skip once it
  // has been earned. One of them shows at a time.
  EXPECT_TRUE(popup->Find("SkipLevelButton")->activeSelf());
  EXPECT_FALSE(popup->Find("RealSkipLevelButton")->activeSelf());
  EXPECT_EQ(control().SkipLevelAdType(), GameControl::ResultAd::SkipLevel) << "level 4 locked";
  // A record of 0 unlocks level 4 without passing it. The ad type changes with that alone, so it
  // depends on whether the skip would open a level the player cannot reach yet.
  prefs().SetInt("LS4", 0);
  EXPECT_EQ(control().SkipLevelAdType(), GameControl::ResultAd::SimpleSkipLevel);

  // Watched: the skip shows on the open popup, and taking it starts the next level.
  control().SkipLevelReward();
  EXPECT_TRUE(popup->Find("RealSkipLevelButton")->activeSelf());
  EXPECT_FALSE(popup->Find("SkipLevelButton")->activeSelf());
  Click(popup, "RealSkipLevelButton");
  // Taking the skip uses it up, so the next failure has to offer the ad again.
  EXPECT_FALSE(control().isSkipLevel);
  EXPECT_EQ(control().curLevel, 4);
  EXPECT_TRUE(control().isGaming);
}

// A failed level is no dead end: its popup leads back to the grid (a challenge level to the main
// screen) for nothing, and the replays are left as they were.
TEST_F(ResultsTest, BothFailPopupsLeadOutForFree) {
  // `toGrid` says where the popup's exit leads: to the level grid when true, to the main screen
  // when false. The camera and panel checks follow from it.
  struct Case {
    bool challenge;
    const char* popup;
    bool toGrid;
  };
  for (const Case& c : {Case{false, "FailPopup", true}, Case{true, "RandomFailPopup", false}}) {
    SCOPED_TRACE(c.popup);
    Decided(6, 4, 1, 5, c.challenge);
    GameControl::replayCount = 5;
    // Read before the failure, so a charge made by the failure or by leaving would be noticed.
    const int coins = Coins();
    control().GameFail();
    GameObject* popup = Popup(ui().GameFailPanel);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->name, c.popup);
    Click(popup, "LevelButton");
    Advance(0.5f);
    EXPECT_EQ(PopupCount(ui().GameFailPanel), 0) << "the popup closed";
    EXPECT_FALSE(control().isGaming);
    // The challenge flag has to be cleared on the way out, or a numbered level started next would
    // be judged as a challenge.
    EXPECT_FALSE(control().isRandomMood);
    EXPECT_EQ(GameControl::replayCount, 5) << "no replay used";
    EXPECT_EQ(Coins(), coins);
    // The grid and main cameras are checked as opposites, so landing on both or on neither fails
    // as well.
    EXPECT_EQ(control().chooseLevelCamera->activeSelf(), c.toGrid);
    EXPECT_EQ(control().startCamera->activeSelf(), !c.toGrid);
    EXPECT_FALSE(control().gameCamera->activeSelf());
    auto* grid = ui().ChooseLevelPanel->GetComponent<platform::CanvasGroup>();
    auto* start = ui().StartPanel->GetComponent<platform::CanvasGroup>();
    // The panel reached must also take input, since a screen that is visible but ignores taps
    // would still be a dead end.
    EXPECT_EQ(grid->blocksRaycasts, c.toGrid);
    EXPECT_EQ(start->blocksRaycasts, !c.toGrid);
  }
}

// The share buttons do something a player can see: an invitation naming the game goes to the
// clipboard, and a tip says so.
TEST_F(ResultsTest, TheShareButtonsCopyAnInvitationAndSaySo) {
  auto* clipboard = player.engine().GetSubsystem<platform::Clipboard>();
  ASSERT_NE(clipboard, nullptr);
  for (bool challenge : {false, true}) {
    SCOPED_TRACE(challenge ? "challenge" : "numbered");
    // Emptied on each pass, so the invitation copied in the first cannot satisfy the second.
    clipboard->SetText("");
    Decided(challenge ? 20 : 2, 3, 3, 1, challenge);
    control().GameSuccess();
    Click(Popup(ui().GameSuccessPanel), "ButtonsRoot/ShareButton");
    EXPECT_NE(clipboard->GetText().find("Velloran"), std::string::npos) << clipboard->GetText();
    ASSERT_EQ(Dialogs().size(), 1u);
    EXPECT_EQ(TextOf(Dialogs()[0], "TipText"),
              GameControl::GetTranslation("邀请已复制，快分享给朋友吧！"));
    EXPECT_EQ(PopupCount(ui().GameSuccessPanel), 1) << "the win popup stays";
    player.CloseDialogs();
    // The next pass expects exactly one dialog and one win popup, so both are cleared here.
    ClearResults();
  }
}

TEST_F(ResultsTest, AnEarnedSkipNotTakenWaitsForTheNextFailure) {
  Decided(3, 4, 1, 5);
  control().GameFail();
  // Replaying closes the fail popup before the skip is earned, which leaves the reward no open
  // popup to change.
  Click(Popup(ui().GameFailPanel), "ReplayButton");
  EXPECT_TRUE(control().isGaming) << "replayed";
  Advance(0.5f);
  control().SkipLevelReward();  // the ad ended after the popup had gone
  // The flag keeps the reward until a fail popup can show it.
  EXPECT_TRUE(control().isSkipLevel);
  // A different level on purpose: a skip earned on level 3 is offered after failing level 6.
  Decided(6, 4, 1, 5);
  control().GameFail();
  GameObject* popup = Popup(ui().GameFailPanel);
  EXPECT_TRUE(popup->Find("RealSkipLevelButton")->activeSelf());
  EXPECT_FALSE(popup->Find("SkipLevelButton")->activeSelf());
}

TEST_F(ResultsTest, TheTargetsPopupShowsTheItemCount) {
  Decided(2, 6, 0, 0);
  control().ShowLevelTarget();
  GameObject* popup = Popup(ui().GameMenuPanel);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->name, "TargetPopup");
  // Both goals are built from the item count, here 6; just the sign in front of it differs.
  EXPECT_EQ(TextOf(popup, "Target2"), "< 6");
  EXPECT_EQ(TextOf(popup, "Target3"), "= 6");
  EXPECT_TRUE(GameControl::IsPause()) << "reading the goals in play stops the clock";
  const float pausedAt = player.engine().clock().time;
  Advance(1);
  // Compared exactly, because a paused clock does not move at all during the second that passes.
  EXPECT_EQ(player.engine().clock().time, pausedAt);
  // Closing the popup is what ends the pause; the time after it covers the closing animation.
  popup->GetComponent<platform::Popup>()->Close();
  Advance(0.5f);
  EXPECT_FALSE(GameControl::IsPause());
  EXPECT_GT(player.engine().clock().time, pausedAt);

  // From a decided level (the fail popup's goal button) there is no clock to stop.
  control().isGaming = false;
  control().ShowLevelTarget();
  EXPECT_FALSE(GameControl::IsPause());
  // Closed before the challenge variant opens, since Popup returns the first one it finds under
  // the panel.
  Popup(ui().GameMenuPanel)->GetComponent<platform::Popup>()->Close();
  Advance(0.5f);

  control().isRandomMood = true;
  control().ShowLevelTarget();
  popup = Popup(ui().GameMenuPanel);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->name, "RandomTargetPopup");
  // The challenge popup has a single goal, the item count, and shows it in Target2.
  EXPECT_EQ(TextOf(popup, "Target2"), "= 6");
}

TEST_F(ResultsTest, AChallengeIsWonOnlyWithEveryItemCleared) {
  {
    SCOPED_TRACE("one item left");
    // 14 of 15 removed. A numbered level would still be won with fewer stars, but here GameSuccess
    // itself turns the report into a failure.
    Decided(40, 15, 14, 20, true);
    const int before = Coins();
    control().GameSuccess();
    EXPECT_FALSE(control().isGaming);
    EXPECT_EQ(PopupCount(ui().GameSuccessPanel), 0);
    GameObject* popup = Popup(ui().GameFailPanel);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->name, "RandomFailPopup");
    EXPECT_EQ(Coins(), before);
    // Works like the skip on a numbered level: the ad button shows first, and the Real one
    // replaces it once the reward has come.
    EXPECT_TRUE(popup->Find("RefreshLevelButton")->activeSelf());
    EXPECT_FALSE(popup->Find("RealRefreshLevelButton")->activeSelf());
    control().RefreshLevelReward();
    EXPECT_TRUE(control().isRefreshLevel);
    EXPECT_TRUE(popup->Find("RealRefreshLevelButton")->activeSelf());
    // Removes the fail popup before the second half decides the same level again.
    ClearResults();
  }
  {
    SCOPED_TRACE("all cleared");
    Decided(40, 15, 15, 20, true);
    const int before = Coins();
    control().GameSuccess();
    GameObject* popup = Popup(ui().GameSuccessPanel);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->name, "RandomWinPopup");
    // 30 + (40 + 15) * 2 = 140, the sum ChallengeWinCoins gives for these numbers.
    EXPECT_EQ(control().levelAddCoin, 140);
    EXPECT_EQ(Coins(), before + 140);
    // The label counts challenges and not levels: it reads 1 although the level index is 40.
    EXPECT_EQ(TextOf(popup, "LevelAmount/AmountText"), GameControl::GetTranslation("挑战") + " 1");
    EXPECT_EQ(control().GetLevelStar(40), -1) << "a challenge win stores no level record";

    control().AddCoin(control().levelAddCoin * 9);
    // 140 already paid plus 1260 make 1400, the number the label has to show.
    control().levelAddCoin *= 10;
    control().RandomCoinMultiplyReward(popup);
    // Here the offer stays in view, covered and disabled, whereas the numbered win popup hides it.
    EXPECT_TRUE(popup->Find("CoinMultiplyButton/Disable")->activeSelf());
    EXPECT_FALSE(popup->Find("CoinMultiplyButton")->GetComponent<platform::Button>()->interactable);
    EXPECT_EQ(TextOf(popup, "CoinText/CoinAmountText"), "1400");
    Advance(1.5f);
    // As on the numbered popup, the count-up that was running must not write its old sum over the
    // new one.
    EXPECT_EQ(TextOf(popup, "CoinText/CoinAmountText"), "1400");
  }
}

// Numbers on screen are the stored numbers, whichever way the player arrives at a screen. Each way
// begins with something that changes a stored number (a win pays coins, a level start costs
// satiety, a replay is used) and ends on a screen whose labels are then read.
TEST_F(ResultsTest, EveryWayOfArrivingShowsTheStoredNumbers) {
  // Selects which camera and which labels are checked after arriving.
  enum class Screen { Main, Grid, Level, CatRoom, Shop };
  // A named route: `go` changes stored numbers and then clicks through to `screen`, as a player
  // would.
  struct Way {
    const char* name;
    Screen screen;
    std::function<void()> go;
  };
  // Panel buttons are addressed by their path below the canvas, which lets Click serve panels as
  // well as popups.
  GameObject* canvas = scene().Find("Canvas");
  ASSERT_NE(canvas, nullptr);
  // Returns the popup so that a route can click it straight away. It runs inside `go`, so the
  // level is decided when the route starts and not when the table is built.
  auto win = [&](bool challenge) {
    Decided(challenge ? 20 : 2, 4, 4, 1, challenge);
    control().GameSuccess();
    return Popup(ui().GameSuccessPanel);
  };
  auto fail = [&](bool challenge) {
    Decided(3, 4, 1, 5, challenge);
    control().GameFail();
    return Popup(ui().GameFailPanel);
  };
  // Click adds its own 0.3 s before the press, and the half second after it lets the next screen
  // arrive.
  auto tap = [&](const char* path) {
    Advance(0.2f);  // panels take input once faded in
    Click(canvas, path);
    Advance(0.5f);
  };
  const Way ways[] = {
      {"challenge win, Home", Screen::Main, [&] { Click(win(true), "ButtonsRoot/LevelButton"); }},
      {"challenge fail, Home", Screen::Main, [&] { Click(fail(true), "LevelButton"); }},
      {"win, Levels", Screen::Grid, [&] { Click(win(false), "ButtonsRoot/LevelButton"); }},
      {"win, Levels, Back", Screen::Main,
       [&] {
         Click(win(false), "ButtonsRoot/LevelButton");
         tap("ChooseLevelPanel/BackButton");
       }},
      {"fail, Levels", Screen::Grid, [&] { Click(fail(false), "LevelButton"); }},
      {"win, Replay", Screen::Level, [&] { Click(win(false), "ButtonsRoot/ReplayButton"); }},
      {"fail, Replay", Screen::Level, [&] { Click(fail(false), "ReplayButton"); }},
      {"win, Next, menu Home", Screen::Main,
       [&] {
         Click(win(false), "ButtonsRoot/NextButton");
         tap("GamePanel/MenuButton");
         Click(Popup(ui().GameMenuPanel), "LevelButton");
       }},
      {"challenge win, Home, cat room", Screen::CatRoom,
       [&] {
         Click(win(true), "ButtonsRoot/LevelButton");
         tap("StartPanel/CatRoomButton");
       }},
      {"challenge win, Home, shop", Screen::Shop,
       [&] {
         Click(win(true), "ButtonsRoot/LevelButton");
         tap("StartPanel/ShopButton");
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    way.go();
    Advance(0.5f);
    // Read after the arrival, so the labels are compared with what is stored now and not with the
    // value before the route.
    const std::string coins = std::to_string(Coins());
    // The default of -1 makes a count that was never stored differ from a real one instead of
    // passing as 0.
    const int replays = prefs().GetInt("ReplayCount", -1);
    EXPECT_EQ(replays, GameControl::replayCount);
    // Several screens have a replay label. All are checked on each route, so one that is refreshed
    // just when its own screen opens is caught.
    for (const auto& label : ui().replayCountTexts) EXPECT_EQ(label->text, std::to_string(replays));
    switch (way.screen) {
      case Screen::Main:
        EXPECT_TRUE(control().startCamera->activeSelf());
        EXPECT_EQ(ui().CoinCountText->text, coins);
        break;
      case Screen::Grid: {
        EXPECT_TRUE(control().chooseLevelCamera->activeSelf());
        const auto entries = ui().levelItemRoot->children();
        // Guards the indexing below, which reads entries 0 to 3.
        ASSERT_GT(entries.size(), 3u);
        for (int level = 0; level < 4; ++level) {
          SCOPED_TRACE(level);
          const int stars = control().GetLevelStar(level);
          GameObject* entry = entries[static_cast<size_t>(level)];
          // A negative record means locked, 0 unlocked but not passed, and above 0 passed; each
          // state has an entry of its own.
          EXPECT_EQ(entry->name, stars < 0    ? "LockedLevelItem"
                                 : stars == 0 ? "UnPassedLevelItem"
                                              : "PassedLevelItem");
          // Runs for passed levels alone. With a record of 2, Star1 and Star2 have the gained
          // colour and Star3 the missing one.
          for (int s = 1; s <= 3 && stars > 0; ++s)
            EXPECT_EQ(ColorOf(entry, ("Star" + std::to_string(s)).c_str()),
                      control().starColor[s <= stars ? 0 : 1]);
        }
        break;
      }
      case Screen::Level:
        EXPECT_TRUE(control().isGaming);
        break;
      case Screen::CatRoom: {
        EXPECT_TRUE(control().catRoomCamera->activeSelf());
        EXPECT_EQ(ui().catRoomCountText->text, coins);
        auto* bar = ui().CatRepletion->GetComponent<CatRepletionSlider>();
        ASSERT_NE(bar, nullptr);
        // Satiety is stored on a scale of 100 and the bar fills from 0 to 1, so 80 shows as 0.8.
        EXPECT_FLOAT_EQ(bar->progressImage->fillAmount,
                        CatDate::GetCatFeedData(prefs()).GetCurRepletion() / 100.0f);
        // Leaves the room, so the next route does not start from inside it; the shop case does the
        // same.
        control().CloseCatRoomPanel();
        break;
      }
      case Screen::Shop:
        EXPECT_TRUE(control().shopCamera->activeSelf());
        EXPECT_EQ(ui().ShopCoinCountText->text, coins);
        control().CloseShopPanel();
        break;
    }
    player.CloseDialogs();  // the cat room's first-visit tip
    ClearResults();
    Advance(0.5f);
  }
}

// The win celebrates beside the popup's opening: the sting at once, the stars one by one, each
// gained one with its own chime, the coins counting up to the sum, confetti and a hopping cat;
// its buttons take a tap from the first frame. A loss says "oh no" and its cat hangs its head.
TEST_F(ResultsTest, AWinCelebratesStarByStarAndALossSaysOhNo) {
  AudioManager& audio = *AudioManager::Instance;
  // Counts the sounds playing under a name, since each is a child object of the audio manager.
  // Those queued for destruction have ended and are left out.
  auto sounds = [&](const char* name) {
    int n = 0;
    for (GameObject* child : audio.gameObject().children())
      n += child->name == name && !child->destroyQueued();
    return n;
  };
  Decided(2, 6, 6, 8.0f);  // two stars: all removed, but slower than the item count
  control().GameSuccess();
  GameObject* popup = Popup(ui().GameSuccessPanel);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(sounds("WinSting"), 1);
  const char* stars[] = {"LeftStar", "MiddleStar", "RightStar"};
  // Reads the whole star, outline included, and not just its fill.
  auto scale = [&](int i) { return popup->Find(stars[i])->transform().localScale().x; };
  GameObject* cat = popup->Find("HappyCat");
  ASSERT_NE(cat, nullptr);
  // Taken before any time passes, so it is the height the cat has to return to.
  const float catRest = cat->transform().localPosition().y;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(scale(i), 0) << stars[i] << " waits for its turn";

  // The animation is sampled frame by frame and judged afterwards, because its end state would not
  // show the counting, the hop or the confetti.
  std::vector<int> counted;
  float catHighest = catRest;
  bool confettiSeen = false;
  int chimes[3] = {0, 0, 0};                  // the most of each chime heard at once
  for (int frame = 0; frame < 90; ++frame) {  // 1.5 s
    Advance(1.0f / 60);
    // std::stoi throws on the "(missing ...)" text, so a lost label fails the test here.
    counted.push_back(std::stoi(TextOf(popup, "CoinText/CoinAmountText")));
    catHighest = std::max(catHighest, cat->transform().localPosition().y);
    // Looked up anew in each frame, as the object need not be there in all of them.
    if (GameObject* c = popup->Find("Confetti"))
      confettiSeen = confettiSeen || c->GetComponent<Confetti>()->pieceCount() > 0;
    for (int k = 0; k < 3; ++k)
      chimes[k] = std::max(chimes[k], sounds(("StarPop" + std::to_string(k + 1)).c_str()));
    // The time since the win at the end of this frame; the first frame gives 1/60 s.
    const float t = (frame + 1) / 60.0f;
    // Star k starts popping at 0.35 + 0.3 k s.
    for (int k = 0; k < 3; ++k) {
      // The second star starts at 0.35 + 0.3 = 0.65 s: before 0.63 it must be invisible and after
      // 0.70 visible. The span between is left unchecked, because a frame lasts about 0.017 s and
      // the exact one in which it appears may shift.
      const float starts = ResultCelebration::kFirstStar + k * ResultCelebration::kStarInterval;
      if (t < starts - 0.02f) {
        EXPECT_EQ(scale(k), 0) << stars[k] << " at " << t;
      } else if (t > starts + 0.05f) {
        EXPECT_GT(scale(k), 0) << stars[k] << " at " << t;
      }
    }
  }
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(scale(i), 1, 1e-4) << stars[i] << " at rest";
  // The highest number heard at once, so 1 also rules out a chime that starts twice over itself.
  EXPECT_EQ(chimes[0], 1);
  EXPECT_EQ(chimes[1], 1);
  EXPECT_EQ(chimes[2], 0) << "the missing star pops in without a chime";
  // The number shown may stand still between frames but must not drop.
  EXPECT_TRUE(std::is_sorted(counted.begin(), counted.end()));
  // Two stars pay 20 + (6 + 2) * 2 = 36 coins. More than ten frames must show a value strictly
  // between 0 and that, which a jump or a few big steps would not.
  EXPECT_GT(std::count_if(counted.begin(), counted.end(),
                          [&](int c) { return c > 0 && c < control().levelAddCoin; }),
            10)
      << "counted, not jumped";
  EXPECT_EQ(counted.back(), control().levelAddCoin);
  EXPECT_TRUE(confettiSeen);
  // A hop of more than 30 units above rest, so a slight sway does not pass for one.
  EXPECT_GT(catHighest, catRest + 30) << "the cat hops";
  EXPECT_NEAR(cat->transform().localPosition().y, catRest, 1e-3) << "and lands where it was";

  // A loss.
  Decided(3, 4, 1, 5);
  // The win popup may still be open, but it lies under another panel, so the search below finds
  // the fail popup.
  control().GameFail();
  GameObject* failed = Popup(ui().GameFailPanel);
  ASSERT_NE(failed, nullptr);
  EXPECT_EQ(sounds("LoseSting"), 1);
}

TEST_F(ResultsTest, TheWinPopupsButtonsTakeATapInItsFirstFrame) {
  Decided(1, 3, 3, 2);
  control().GameSuccess();
  GameObject* popup = Popup(ui().GameSuccessPanel);
  ASSERT_NE(popup, nullptr);
  // No waiting out the opening or the celebration: a press in the very next frame counts.
  player.engine().Frame();
  // Press and not Click, whose 0.3 s wait would let the opening finish and hide a button that is
  // blocked at first.
  Press(popup, "ButtonsRoot/NextButton");
  EXPECT_TRUE(control().isGaming) << "the next level started";
  EXPECT_EQ(control().curLevel, 2);
}

}  // namespace
}  // namespace velloran::testing
