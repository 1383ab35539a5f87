// The guide table and the seen list in the preference store.
#include "item_world.h"
#include "platform/prefs/prefs_store.h"

namespace velloran::testing {
namespace {

// Checks which levels introduce a guide entry and how the list of seen entries travels through a
// preference store and back. ItemInfo::guideIndex is static and outlives a test, so it is emptied
// on both sides of each one, while the in-memory store is new for each test.
class ItemInfoTest : public ::testing::Test {
 protected:
  ItemInfoTest() { ItemInfo::guideIndex.clear(); }
  ~ItemInfoTest() override { ItemInfo::guideIndex.clear(); }
  std::unique_ptr<platform::PrefsStore> prefs = platform::MakeMemoryPrefs();
};

TEST_F(ItemInfoTest, TheTableNamesTheLevelsThatIntroduceEntries) {
  struct Row {
    int level;
    bool guide;
    int entry;
  };
  // The rows with -1 have no entry: the lookup is skipped for them, so -1 is not compared with
  // anything.
  for (const Row& r : {Row{0, true, 0}, Row{1, false, -1}, Row{32, true, 1}, Row{36, true, 2},
                       Row{42, true, 3}, Row{43, true, 4}, Row{45, true, 5}, Row{51, true, 6},
                       Row{54, true, 7}, Row{60, true, 8}, Row{63, false, -1}}) {
    SCOPED_TRACE(r.level);
    EXPECT_EQ(ItemInfo::HasGuide(r.level), r.guide);
    if (r.guide) {
      EXPECT_EQ(ItemInfo::itemGuide.at(r.level), r.entry);
    }
  }
}

TEST_F(ItemInfoTest, TheSeenListIsStoredAsACompactJsonArrayAndReadBack) {
  ItemInfo::AddGuideIndexAndSave(0, *prefs);
  ItemInfo::AddGuideIndexAndSave(3, *prefs);
  EXPECT_EQ(prefs->GetString("ItemInfo"), "[0,3]");
  // Emptied first, so that the values checked below can only come from the store.
  ItemInfo::guideIndex.clear();
  ItemInfo::LoadGuideIndex(*prefs);
  EXPECT_EQ(ItemInfo::guideIndex, (std::vector<int>{0, 3}));
}

TEST_F(ItemInfoTest, AnAbsentKeyLeavesTheListAndABadValueIsLoggedAndLosesNothing) {
  // Starting from a filled list shows that a load without a result keeps it instead of clearing
  // it.
  ItemInfo::guideIndex = {2};
  ItemInfo::LoadGuideIndex(*prefs);
  EXPECT_EQ(ItemInfo::guideIndex, std::vector<int>{2});
  std::string overlong = "[0";  // well formed, but no seen list is this long
  while (overlong.size() < 100000) overlong += ",0";
  overlong += "]";
  for (const std::string& bad : {std::string("[0,"), std::string("{\"a\":1}"),
                                 std::string("[0,\"x\"]"), std::string("7"), overlong}) {
    SCOPED_TRACE(bad.substr(0, 20));
    prefs->SetString("ItemInfo", bad);
    LogLines log;
    ItemInfo::LoadGuideIndex(*prefs);
    EXPECT_EQ(ItemInfo::guideIndex, std::vector<int>{2});
    EXPECT_TRUE(log.Has("seen list")) << "a clear log line";
    // Only the overlong value holds this run, so a log that quoted it would fail here.
    EXPECT_FALSE(log.Has(",0,0")) << "without the stored text";
  }
}

}  // namespace
}  // namespace velloran::testing
