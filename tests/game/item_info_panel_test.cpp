// The encyclopedia panel: the shipped entries, seen and unseen pages, browsing, and the level
// timer when the panel was opened from a level.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/game_test_support.h"
#include "items/item_info.h"
#include "platform/assets/assets.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_burst.h"

namespace velloran::testing {
namespace {

using platform::GameObject;
using platform::LogLevel;

// The helpers read the panel from its scene objects, so the checks see what a player would see and
// not what GameControl believes. The scene is built in SetUp, which lets a test body call control
// straight away and lets a derived fixture prepare the content folder first.
class ItemInfoPanelTest : public GameTest {
 protected:
  void SetUp() override { BuildScene(); }

  /// The model on show (the one being replaced left out).
  GameObject* Model() const {
    // Turning a page can leave the old model under the root until the frame ends, so two children
    // may be there for a moment. The loop skips the one queued for destruction and returns null
    // when nothing else is left, as on an empty page.
    GameObject* shown = nullptr;
    for (GameObject* child : itemInfoRoot->children())
      if (!child->destroyQueued()) shown = child;
    return shown;
  }
  static std::vector<glm::vec4> Colors(GameObject* model) {
    std::vector<glm::vec4> out;
    for (auto* r : model->GetComponentsInChildren<platform::MeshRenderer>(true))
      out.push_back(r->color);
    return out;
  }
  // A covered model shows two signs: its mesh renderers all share one colour, and no particle
  // burst is running. Comparing with front() is fine for a model without renderers, because the
  // loop body never runs then.
  static bool Covered(GameObject* model) {
    const auto colors = Colors(model);
    for (const glm::vec4& c : colors)
      if (c != colors.front()) return false;
    // A burst may exist under the cover as long as it is off. Activity is read through the whole
    // hierarchy, so switching off a parent counts too.
    for (auto* p : model->GetComponentsInChildren<platform::ParticleBurst>(true))
      if (p->gameObject().activeInHierarchy()) return false;
    return true;
  }
  bool Active(const char* child) const { return itemInfoPanel->Find(child)->activeSelf(); }
};

// Entry index: what the guide table's levels introduce, in order.
const std::vector<std::pair<std::string, std::string>> kEntries = {
    {"Items", "Everyday items"},
    {"Bomb", "Bomb"},
    {"Fire", "Fire"},
    {"Ice", "Ice"},
    {"Mover", "Mover"},
    {"Clock", "Clock"},
    {"QuestionCube", "Question cube"},
    {"Star", "Star"},
    {"Matryoshka", "Nesting doll"}};

TEST_F(ItemInfoPanelTest, TheShippedEntriesComeInTheGuideTablesOrderAndAreTranslated) {
  const auto entries = engine.assets().LoadAll("ItemInfo");
  // This has to stop the test on a mismatch, because the loop below uses the same index for both
  // lists and a longer folder would read past the end of kEntries.
  ASSERT_EQ(entries.size(), kEntries.size());
  for (const auto& [level, entry] : ItemInfo::DefaultItemGuide())
    EXPECT_LT(entry, static_cast<int>(entries.size())) << "level " << level;
  for (size_t i = 0; i < entries.size(); ++i) {
    GameObject* model = scene.Instantiate(*entries[i], itemInfoRoot);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->name, kEntries[i].first) << i;
    auto* info = model->GetComponent<ItemInfo>();
    ASSERT_NE(info, nullptr) << model->name;
    EXPECT_FALSE(Colors(model).empty()) << model->name << " has no model";
    // Under English the name must match the table and the description must differ from its own
    // key, which shows that a translation was found. Under Chinese the key is itself the text, so
    // the name must come back unchanged.
    ASSERT_TRUE(localization.SetLanguage("en"));
    EXPECT_EQ(GameControl::GetTranslation(info->itemName), kEntries[i].second);
    EXPECT_NE(GameControl::GetTranslation(info->des), info->des) << model->name;
    ASSERT_TRUE(localization.SetLanguage("zh"));
    EXPECT_EQ(GameControl::GetTranslation(info->itemName), info->itemName);
    // Removed at once and not at the end of the frame, since no frame runs in this loop and the
    // models would pile up under the root.
    scene.DestroyImmediate(*model);
  }
}

TEST_F(ItemInfoPanelTest, AnUnseenEntryIsCoveredAndUnnamedASeenOneShowsItself) {
  control->OpenItemInfoPanel();
  GameObject* model = Model();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->name, "Items");
  EXPECT_TRUE(Covered(model));
  EXPECT_EQ(itemNameText->text, "???");
  EXPECT_EQ(itemDesText->text, "");
  EXPECT_TRUE(Active("Default"));
  EXPECT_FALSE(Active("Gaming"));
  EXPECT_TRUE(itemInfoCamera->activeSelf());
  // Long enough for both fades to finish: the panel reaches full alpha while the start panel
  // reaches zero.
  Advance(0.4f);
  EXPECT_EQ(Alpha(itemInfoPanel), 1);
  EXPECT_EQ(Alpha(startPanel), 0);

  // Entries 0 and 1 become seen while the panel is open on page 0. Closing and reopening builds
  // that page again with the new marks; entry 2 stays unseen for the check further down.
  ItemInfo::AddGuideIndexAndSave(0, engine.prefs());
  ItemInfo::AddGuideIndexAndSave(1, engine.prefs());
  control->CloseItemInfoPanel();
  control->OpenItemInfoPanel();
  EXPECT_EQ(itemNameText->text, "普通物品");
  EXPECT_FALSE(itemDesText->text.empty());
  EXPECT_FALSE(Covered(Model()));
  control->NextItemInfo();  // the level's bomb: its spark is on while seen
  ASSERT_EQ(Model()->name, "Bomb");
  GameObject* spark = Model()->Find("Model/GroundDisable/Spark");
  ASSERT_NE(spark, nullptr);
  EXPECT_TRUE(spark->activeSelf());
  control->NextItemInfo();
  EXPECT_EQ(itemNameText->text, "???");
  EXPECT_TRUE(Covered(Model()));
  // The language changes while entry 2 is on show. Stepping back to entry 1 must give the English
  // name, so texts are looked up when a page is shown and not once at opening.
  ASSERT_TRUE(localization.SetLanguage("en"));
  control->LastItemInfo();
  EXPECT_EQ(itemNameText->text, "Bomb");

  control->CloseItemInfoPanel();
  // The camera and the model go with the close itself, but the model leaves the root only when the
  // frame ends, so one frame passes before the count.
  engine.Frame();
  EXPECT_EQ(itemInfoRoot->childCount(), 0u);
  EXPECT_FALSE(itemInfoCamera->activeSelf());
  Advance(0.4f);
  EXPECT_EQ(Alpha(startPanel), 1);
  EXPECT_EQ(Alpha(itemInfoPanel), 0);
}

TEST_F(ItemInfoPanelTest, BrowsingWrapsAroundBothWays) {
  control->OpenItemInfoPanel();
  control->LastItemInfo();
  // With nine entries the indices run from 0 to 8: one step back from 0 gives 8, and one step
  // forward from 8 gives 0.
  EXPECT_EQ(control->curItemInfoIndex, 8);
  EXPECT_EQ(Model()->name, "Matryoshka");
  control->NextItemInfo();
  EXPECT_EQ(control->curItemInfoIndex, 0);
  EXPECT_EQ(Model()->name, "Items");
  control->NextItemInfo();
  EXPECT_EQ(Model()->name, "Bomb");
  engine.Frame();
  EXPECT_EQ(itemInfoRoot->childCount(), 1u) << "one model at a time";
}

TEST_F(ItemInfoPanelTest, ClosingThePanelOfALevelStartsTheTimerOnlyIfTheCatHasNotLanded) {
  struct Case {
    const char* what;
    float start, end;
    bool startsNow;
  };
  // Only a level with both times at zero gets its start time on closing. With start 0.5 the timer
  // already runs and keeps 0.5; with end 0.7 the cat has landed, so the start time stays 0
  // although it was never set.
  for (const Case& c : {Case{"not started", 0, 0, true}, Case{"running", 0.5f, 0, false},
                        Case{"cat landed", 0, 0.7f, false}}) {
    SCOPED_TRACE(c.what);
    control->curLevel = 1;
    control->GameStart();
    Advance(1.0f);
    // Both times are overwritten after the level has run for a second, so each case starts from
    // its own values whatever the level did with them.
    control->gameStartTime = c.start;
    control->gameEndTime = c.end;
    control->OpenGamingItemInfoPanel(2);
    EXPECT_FALSE(Active("Default"));
    EXPECT_TRUE(Active("Gaming"));
    EXPECT_EQ(Model()->name, "Fire");
    Advance(0.5f);
    EXPECT_EQ(Alpha(gamePanel), 0);
    control->CloseItemInfoPanel();
    // The match is exact, so it must be made before another frame moves the clock on.
    EXPECT_EQ(control->gameStartTime, c.startsNow ? engine.clock().time : c.start);
    EXPECT_FALSE(control->isGamingItemInfo);
    Advance(0.4f);
    EXPECT_EQ(Alpha(gamePanel), 1);
    EXPECT_EQ(Alpha(itemInfoPanel), 0);
    EXPECT_EQ(Alpha(startPanel), 0);
  }
}

TEST_F(ItemInfoPanelTest, TheNewItemPromptOpensItsEntryAndTheLevelTimerWaitsForIt) {
  control->curLevel = 0;
  control->GameStart();
  // The limit of 240 frames turns a prompt that never comes into a failed assertion instead of an
  // endless loop.
  for (int i = 0; i < 240 && Dialogs().empty(); ++i) engine.Frame();
  ASSERT_EQ(TipText(), "发现新物品，是否查看？");
  Tap(*Dialogs().back()->Find("ConfirmButton"));
  EXPECT_TRUE(control->isGamingItemInfo);
  EXPECT_EQ(itemNameText->text, "普通物品") << "offered is seen";
  EXPECT_FALSE(Covered(Model()));
  // A whole second passes with the page open and the start time must still be 0; closing the page
  // is what sets it.
  Advance(1.0f);
  EXPECT_EQ(control->gameStartTime, 0);
  control->CloseItemInfoPanel();
  EXPECT_GT(control->gameStartTime, 0);
}

/// A content root of the game's folders but with an entry folder of its own.
class ShortEntryFolderTest : public ItemInfoPanelTest {
 protected:
  // The root is switched before the base SetUp, so the scene is built with it in place. The other
  // four folders are links to the existing content, while ItemInfo is a real, empty directory that
  // AddEntry fills.
  void SetUp() override {
    namespace fs = std::filesystem;
    root_ = fs::path(content.str()) / "Short";
    fs::create_directories(root_ / "ItemInfo");
    for (const char* folder : {"UI", "Prefabs", "Localization", "Items"})
      fs::create_directory_symlink(fs::path(content.str()) / folder, root_ / folder);
    engine.assets().SetRoot(root_.string());
    ItemInfoPanelTest::SetUp();
  }
  void AddEntry(const std::string& file, const std::string& json) {
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // panel reads it.
    std::ofstream(root_ / "ItemInfo" / (file + ".json")) << json;
  }
  std::filesystem::path root_;
};

TEST_F(ShortEntryFolderTest, AnEmptyFolderShowsAnEmptyPageAndBrowsesNowhere) {
  LogLines log;
  control->OpenItemInfoPanel();
  control->NextItemInfo();
  control->LastItemInfo();
  EXPECT_EQ(control->curItemInfoIndex, 0);
  EXPECT_EQ(Model(), nullptr);
  EXPECT_EQ(itemNameText->text, "");
  EXPECT_EQ(itemDesText->text, "");
  EXPECT_FALSE(log.Find(LogLevel::Error, "ItemInfo").empty());
}

TEST_F(ShortEntryFolderTest, AnEntryPastTheEndOfAShortFolderIsAnEmptyPage) {
  AddEntry("0_A", R"({"name": "A", "components": [{"type": "ItemInfo", "itemName": "甲"}]})");
  AddEntry("1_B", R"({"name": "B", "children": [{"name": "Cube",
                      "components": [{"type": "MeshRenderer"}]}]})");
  ItemInfo::guideIndex = {0, 1};
  LogLines log;
  control->OpenGamingItemInfoPanel(8);
  EXPECT_EQ(Model(), nullptr);
  EXPECT_EQ(itemNameText->text, "");
  EXPECT_FALSE(log.Find(LogLevel::Error, "entry 8").empty());
  control->NextItemInfo();  // wraps into the folder that is there
  EXPECT_EQ(control->curItemInfoIndex, 0);
  EXPECT_EQ(itemNameText->text, "甲");
  control->NextItemInfo();  // an entry without ItemInfo: a model, no texts
  EXPECT_EQ(Model()->name, "B");
  EXPECT_EQ(itemNameText->text, "");
}

}  // namespace
}  // namespace velloran::testing
