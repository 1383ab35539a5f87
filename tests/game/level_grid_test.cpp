// The level grid: pages built from the level records, their entries and what a tap starts.
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "game/game_test_support.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/button.h"
#include "platform/ui/grid_layout_group.h"
#include "room/cat_date.h"

namespace velloran::testing {
namespace {

using platform::GameObject;
using platform::LogLevel;

// The fixture fills the level root of the built scene with grid pages and reads them back as
// strings with one character per entry, so a single comparison covers order, count and state of a
// whole page. Tests put raw records in the preferences first and then open or flip the grid,
// because an entry takes its look from the record at the moment its page is built.
class LevelGridTest : public GameTest {
 protected:
  void SetUp() override {
    BuildScene();
    // Laid out as in the game, so that taps land on single entries.
    auto& grid = levelItemRoot->AddComponent<platform::GridLayoutGroup>();
    // Cells repeat every 240 units, 200 of cell and 40 of gap, with four to a row, so neighbouring
    // entries never overlap under a tap.
    grid.cellSize = {200, 200};
    grid.spacing = {40, 40};
    grid.constraint = platform::GridLayoutGroup::Constraint::FixedColumnCount;
    grid.constraintCount = 4;
  }

  /// The entries of the page on show (the ones being replaced left out).
  std::vector<GameObject*> Entries() const {
    // Replaced entries stay children of the root until their queued destruction is carried out.
    // Tests that flip pages without running a frame rely on this filter to see sixteen entries and
    // not two pages at once.
    std::vector<GameObject*> out;
    for (GameObject* child : levelItemRoot->children())
      if (!child->destroyQueued()) out.push_back(child);
    return out;
  }
  /// One letter an entry: L locked, U open, 1..3 won with that many gained stars.
  std::string Page() const {
    std::string out;
    for (GameObject* e : Entries()) {
      if (e->name == "LockedLevelItem") {
        out += 'L';
      } else if (e->name == "UnPassedLevelItem") {
        out += 'U';
      } else if (e->name == "PassedLevelItem") {
        // A star counts as gained when its colour equals starColor[0]; an ungained one has
        // starColor[1]. Two stars in the first colour and one in the second give 2.
        int gained = 0;
        for (const char* star : {"Star1", "Star2", "Star3"})
          gained += Color(e, star) == control->starColor[0] ? 1 : 0;
        // At most three stars are counted, so the sum always fits one digit.
        out += static_cast<char>('0' + gained);
      } else {
        // An unexpected name still takes up one character, so the other entries keep their
        // positions and the comparison fails visibly.
        out += '?';
      }
    }
    return out;
  }
  // The open entry keeps its number one level deeper, under "Level". A missing text object gives
  // "(none)", which fails a comparison instead of crashing.
  static std::string Number(GameObject* entry) {
    GameObject* text =
        entry->Find(entry->name == "UnPassedLevelItem" ? "Level/LevelIndex" : "LevelIndex");
    return text ? text->GetComponent<platform::Text>()->text : "(none)";
  }
  // The path must name an existing child with an Image, as neither lookup is checked for null.
  static glm::vec4 Color(GameObject* entry, const char* path) {
    return entry->Find(path)->GetComponent<platform::Image>()->color;
  }
  void OpenGrid() {
    control->OpenChooseLevelPanel();
    Advance(0.4f);  // old entries go, the layout places the new ones, the fade ends
  }
  // Levels are zero-based here: "LS0" belongs to the entry numbered 1. The value goes in
  // unchecked, past SaveLevelStar, so tests can store a damaged value.
  void SetRecord(int level, int value) {
    engine.prefs().SetInt("LS" + std::to_string(level), value);
  }
};

// With no record at all, index 0 must still be open, and the other fifteen entries of the page
// locked.
TEST_F(LevelGridTest, AFreshStoreOpensLevelOneOnly) {
  OpenGrid();
  EXPECT_EQ(levelIndexText->text, "1 / 4");
  EXPECT_EQ(Page(), "U" + std::string(15, 'L'));
  EXPECT_EQ(Number(Entries()[0]), "1");
  EXPECT_TRUE(chooseLevelCamera->activeSelf());
  // No frame runs between the flips: the page text and the new entries have to be right as soon as
  // the call returns.
  for (const char* page : {"2 / 4", "3 / 4", "4 / 4"}) {
    control->NextLevelGroup();
    EXPECT_EQ(levelIndexText->text, page);
    EXPECT_EQ(Page(), std::string(16, 'L')) << page;
  }
  Advance(0.4f);
  EXPECT_EQ(Alpha(chooseLevelPanel), 1);
  EXPECT_EQ(Alpha(startPanel), 0);
}

TEST_F(LevelGridTest, AWonLevelShowsItsBestRating) {
  // Won with two stars: a quick time, one counted item left.
  control->curLevel = 0;
  control->GameStart();
  control->gameItemCount = 3;
  control->clickItemCount = 2;
  control->gameTime = 1.0f;
  control->GameSuccess();
  control->BackToChooseLevel();
  engine.Frame();
  // Winning index 0 also opens index 1, hence the U after the 2.
  ASSERT_EQ(Page(), "2U" + std::string(14, 'L'));
  GameObject* won = Entries()[0];
  EXPECT_EQ(Number(won), "1");
  EXPECT_EQ(Color(won, "Star3"), control->starColor[1]);
  EXPECT_EQ(Number(Entries()[1]), "2");

  control->SaveLevelStar(0, 1);  // a worse result later keeps the best
  control->SaveLevelStar(2, 0);  // reached by skipping: open, not won
  // Flipping forth and back rebuilds the first page, which is what brings the newly saved records
  // into view.
  control->NextLevelGroup();
  control->LastLevelGroup();
  EXPECT_EQ(Page(), "2UU" + std::string(13, 'L'));
}

TEST_F(LevelGridTest, PageButtonsStopAtTheEnds) {
  struct Case {
    int from;
    bool next;
    int shown;
  };
  // Index 48 is 3 * 16, the first entry of the last page, so the first character tells the last
  // page ('3') from the first one ('U').
  SetRecord(48, 3);
  for (const Case& c : {Case{0, false, 0}, Case{3, true, 3}, Case{2, true, 3}, Case{1, false, 0}}) {
    SCOPED_TRACE(c.from);
    // Setting the index directly makes each case independent of the page on which the previous one
    // ended.
    control->curLevelGroupIndex = c.from;
    c.next ? control->NextLevelGroup() : control->LastLevelGroup();
    EXPECT_EQ(control->curLevelGroupIndex, c.shown);
    // The remembered page follows the shown one, even where the button had no page left to go to.
    EXPECT_EQ(control->lastLevelGroupIndex, c.shown);
    EXPECT_EQ(levelIndexText->text, std::to_string(c.shown + 1) + " / 4");
    EXPECT_EQ(Entries().size(), 16u);
    EXPECT_EQ(Page()[0], c.shown == 3 ? '3' : c.shown == 0 ? 'U' : 'L');
  }
}

TEST_F(LevelGridTest, DamagedRecordsKeepEveryLevelInItsCell) {
  SetRecord(1, 7);
  SetRecord(2, -5);
  SetRecord(3, 2);
  SetRecord(4, 0);
  // Capturing starts before the grid opens, since the warnings come while the page is being built.
  LogLines log;
  OpenGrid();
  // By index: 0 has no record and is open, 7 shows as three stars, -5 as locked, 2 as two stars
  // and 0 as open; the remaining eleven have no record.
  EXPECT_EQ(Page(), "U3L2U" + std::string(11, 'L'));
  EXPECT_EQ(Number(Entries()[1]), "2");
  EXPECT_EQ(Number(Entries()[3]), "4");
  EXPECT_EQ(Number(Entries()[4]), "5");
  EXPECT_EQ(log.Find(LogLevel::Warning, "level grid").size(), 2u);
  EXPECT_EQ(engine.prefs().GetInt("LS1"), 7) << "showing a record does not rewrite it";
}

TEST_F(LevelGridTest, TapsStartOpenAndWonLevelsOnly) {
  SetRecord(1, 2);
  OpenGrid();
  // The copied pointers serve both taps. That works because the tap on the locked entry leaves the
  // page, and so its objects, in place.
  const auto entries = Entries();
  Tap(*entries[5]);  // locked
  EXPECT_FALSE(control->isGaming);
  EXPECT_TRUE(Dialogs().empty());
  EXPECT_FALSE(engine.prefs().HasKey("LS5"));
  EXPECT_TRUE(chooseLevelCamera->activeSelf());

  Tap(*entries[1]);  // won
  EXPECT_TRUE(control->isGaming);
  EXPECT_EQ(control->curLevel, 1);
  EXPECT_EQ(levelText->text, "2");
  EXPECT_FALSE(chooseLevelCamera->activeSelf());
  EXPECT_TRUE(gameCamera->activeSelf());
}

TEST_F(LevelGridTest, OnlyAnOpenLevelAboveTheSixthCapsTheForcedAdCounter) {
  struct Case {
    int level, record, flagAfter;
  };
  // The counter is static and outlives the fixture, so its value is put back at the end for the
  // tests that follow.
  const int savedFlag = AdsManager::forceAdsFlag;
  // Index 6 is the seventh level. Open, it moves the counter to one below the maximum; already
  // won, or one index lower, it leaves the 5 alone.
  for (const Case& c : {Case{6, 0, AdsManager::maxForceFlag - 1}, Case{6, 2, 5}, Case{5, 0, 5}}) {
    SCOPED_TRACE(c.level);
    // Leaves the level started by the previous case before the grid is opened again.
    control->BackToMain();
    SetRecord(c.level, c.record);
    AdsManager::forceAdsFlag = 5;
    OpenGrid();
    Tap(*Entries()[c.level]);
    ASSERT_TRUE(control->isGaming);
    EXPECT_EQ(control->curLevel, c.level);
    EXPECT_EQ(AdsManager::forceAdsFlag, c.flagAfter);
  }
  AdsManager::forceAdsFlag = savedFlag;
}

TEST_F(LevelGridTest, ALevelWithoutContentIsRefusedOnTheGrid) {
  SetRecord(4, 0);  // the test content has no Items/4
  GameControl::replayCount = 4;
  OpenGrid();
  // Satiety is read just before the tap, so any cost charged for the refused start would show as a
  // difference.
  const int satiety = CatDate::GetCatFeedData(engine.prefs()).GetCurRepletion();
  LogLines log;
  Tap(*Entries()[4]);
  EXPECT_EQ(CatDate::GetCatFeedData(engine.prefs()).GetCurRepletion(), satiety);
  EXPECT_EQ(TipText(), "这一关还在建造中，敬请期待！");
  EXPECT_FALSE(log.Find(LogLevel::Error, "Items/4").empty());
  EXPECT_FALSE(control->isGaming);
  EXPECT_FALSE(engine.prefs().HasKey("LS5")) << "nothing unlocked";
  EXPECT_EQ(GameControl::replayCount, 4);
  EXPECT_TRUE(chooseLevelCamera->activeSelf());
  Advance(0.4f);
  EXPECT_EQ(Alpha(chooseLevelPanel), 1);
  EXPECT_EQ(Alpha(gamePanel), 0);
}

TEST_F(LevelGridTest, TheGridReopensOnThePageOfTheLevelLeft) {
  // With two entries a page, index 2 falls on page index 2 / 2 = 1, shown as "2 / 4".
  control->maxLevelItemCount = 2;  // the three test levels span two pages
  SetRecord(1, 1);
  SetRecord(2, 0);
  OpenGrid();
  Tap(*Entries()[1]);  // level 2, page 1
  ASSERT_EQ(control->curLevel, 1);
  control->NextLevel();  // level 3, page 2
  ASSERT_EQ(control->curLevel, 2);
  control->BackToChooseLevel();
  EXPECT_EQ(levelIndexText->text, "2 / 4");
  // The page outlasts the trip to the main screen, so the reopened grid does not fall back to the
  // first one.
  control->BackToMain();
  control->OpenChooseLevelPanel();
  EXPECT_EQ(levelIndexText->text, "2 / 4");
  control->CloseChooseLevelPanel();
  EXPECT_TRUE(startCamera->activeSelf());
  EXPECT_FALSE(chooseLevelCamera->activeSelf());
  Advance(0.4f);
  EXPECT_EQ(Alpha(startPanel), 1);
  EXPECT_EQ(Alpha(chooseLevelPanel), 0);
}

}  // namespace
}  // namespace velloran::testing
