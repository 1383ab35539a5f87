// Broken content in a level and in the start decoration: the error names the file and the JSON
// path, the rest is built, and the level start and the start-up still run to their end.
#include <fstream>
#include <nlohmann/json.hpp>

#include "game/game_test_support.h"
#include "items/game_item_root.h"
#include "items/item_info.h"
#include "platform/assets/assets.h"

namespace velloran::testing {
namespace {

using platform::GameObject;
using platform::LogLevel;

// An override entry that is not an object, on a nested prefab the game ships.
constexpr const char* kBadCat = R"({"prefab": "Prefabs/Cat", "set": [5]})";

/// The game's content with a level 0 and a start decoration of the test's own.
class BrokenContent {
 public:
  BrokenContent() {
    std::string pattern = (fs::temp_directory_path() / "velloran-broken-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed for " << pattern;
    root_ = pattern;
    const fs::path game = VELLORAN_CONTENT_DIR;
    for (const char* folder : {"UI", "Localization", "Scenes"})
      fs::create_directory_symlink(game / folder, root_ / folder);
    fs::create_directories(root_ / "Prefabs");
    for (const auto& entry : fs::directory_iterator(game / "Prefabs")) {
      if (entry.path().filename() != "StartItem.json")
        fs::create_symlink(entry.path(), root_ / "Prefabs" / entry.path().filename());
    }
    std::ofstream(root_ / "Prefabs/StartItem.json")
        << R"({"name": "StartItem", "children": [)" << kBadCat << R"(, {"name": "Rest"}]})";
    fs::create_directories(root_ / "Items");
    std::ifstream level(fs::path(GAME_TEST_CONTENT_DIR) / "Items/0.json");
    nlohmann::json json = nlohmann::json::parse(level);
    json["children"].push_back(nlohmann::json::parse(kBadCat));
    std::ofstream(root_ / "Items/0.json") << json.dump(2);
  }
  ~BrokenContent() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  std::string str() const { return root_.string(); }

 private:
  fs::path root_;
};

class ContentFaultsTest : public GameTest {
 protected:
  void SetUp() override { engine.assets().SetRoot(broken.str()); }
  BrokenContent broken;
};

TEST_F(ContentFaultsTest, ABrokenEntryInTheStartDecorationLeavesTheStartUpWhole) {
  LogLines log;
  BuildScene();
  EXPECT_FALSE(
      log.Find(LogLevel::Error, "content 'Prefabs/StartItem' at $.children[0].set[0]").empty())
      << (log.Errors().empty() ? "no error" : log.Errors().front());
  GameObject* decoration = itemPosition->Find("StartItem");
  ASSERT_NE(decoration, nullptr);
  EXPECT_NE(decoration->Find("Rest"), nullptr);
  EXPECT_NE(decoration->Find("Cat"), nullptr);
  // What the start-up does after the decoration.
  EXPECT_EQ(Alpha(startPanel), 1.0f);
  EXPECT_EQ(Alpha(gamePanel), 0.0f);
  EXPECT_TRUE(startCamera->activeSelf());
  EXPECT_FALSE(gameCamera->activeSelf());
  EXPECT_EQ(coinText->text, "0");
}

TEST_F(ContentFaultsTest, ABrokenEntryInALevelStillStartsTheLevel) {
  BuildScene();
  ItemInfo::guideIndex = {ItemInfo::itemGuide.at(0)};  // no new-item tip to wait for
  LogLines log;
  control->curLevel = 0;
  control->GameStart();
  EXPECT_FALSE(log.Find(LogLevel::Error, "content 'Items/0' at $.children[3].set[0]").empty())
      << (log.Errors().empty() ? "no error" : log.Errors().front());
  EXPECT_TRUE(control->isGaming);
  GameObject* level = itemPosition->Find("TestLevel0");
  ASSERT_NE(level, nullptr);
  EXPECT_NE(level->GetComponent<GameItemRoot>(), nullptr);
  EXPECT_EQ(control->gameItemCount, 2) << "the level's own items are there";
  Advance(3);
  EXPECT_GT(control->gameStartTime, 0) << "the level's timer runs";
  EXPECT_NE(timeText->text, "0.00");
  ItemInfo::guideIndex.clear();
}

}  // namespace
}  // namespace velloran::testing
