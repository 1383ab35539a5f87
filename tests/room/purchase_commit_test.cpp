// Purchases land whole or not at all. A purchase script (a room for coins, a room for an ad, an
// upgrade, a cake) is played on the shipped main scene with a real SQLite store whose Nth commit
// fails, for every N the script commits. A commit that fails leaves the file as a kill at that
// commit would (the store then keeps to memory and never writes the file again), so the file
// read back must hold the coins and goods of a whole number of purchases: those before the one
// whose commit failed. The game itself must go on as if nothing had failed.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "game/game_control.h"
#include "game/game_test_support.h"
#include "platform/app/scene_manager.h"
#include "platform/prefs/sqlite_prefs.h"
#include "platform/ui/button.h"
#include "room/room.h"
#include "room/room_store.h"

namespace velloran::testing {
namespace {

using platform::GameObject;
using platform::Ref;

/// Counts the commits of every connection opened while it lives and turns the chosen one into
/// a rollback, as SQLite's commit hook allows.
class CommitFault {
 public:
  CommitFault() {
    commits = 0;
    failAt = 0;
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&Install));
  }
  ~CommitFault() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&Install)); }
  CommitFault(const CommitFault&) = delete;
  CommitFault& operator=(const CommitFault&) = delete;

  /// Commits counted so far; the next one is number commits + 1.
  static inline int commits = 0;
  /// The commit that fails, counted from 1; 0 for none.
  static inline int failAt = 0;

 private:
  static int Hook(void*) { return ++commits == failAt ? 1 : 0; }
  static int Install(sqlite3* db, char**, const sqlite3_api_routines*) {
    sqlite3_commit_hook(db, &Hook, nullptr);
    return SQLITE_OK;
  }
};

/// The coins and goods of the store.
struct Holdings {
  int coins, room0, room1, room2, roomId, satiety;
  bool operator==(const Holdings&) const = default;
};

void PrintTo(const Holdings& h, std::ostream* os) {
  *os << "{coins " << h.coins << ", grades " << h.room0 << "/" << h.room1 << "/" << h.room2
      << ", room " << h.roomId << ", satiety " << h.satiety << "}";
}

Holdings Read(platform::PrefsStore& prefs) {
  return {prefs.GetInt("Coin", 0),   prefs.GetInt("Room0", 0),  prefs.GetInt("Room1", -1),
          prefs.GetInt("Room2", -1), prefs.GetInt("RoomId", 0), prefs.GetInt("LastRepletion", 80)};
}

/// The main scene on a SQLite store in a folder of its own; commits are counted from its
/// opening.
struct ShopWorld : GameWorld {
  ShopWorld() {
    ResetCatalogue();
    CommitFault::commits = 0;
    engine.SetPrefs(platform::OpenPrefs(folder.str()));
  }
  ~ShopWorld() { ResetCatalogue(); }

  void Start(int coins) {
    prefs().SetInt("Coin", coins);
    prefs().SetInt("CatRoomTip", 1);
    prefs().SetInt("LastRepletion", 50);
    ASSERT_TRUE(scenes.LoadScene("MainScene"));
    engine.Frame();
    ASSERT_TRUE(GameControl::Instance && UiManager::Instance && AdsManager::Instance);
    control = GameControl::Instance.get();
    ui = UiManager::Instance.get();
    tipsRoot = ui->TipsRoot.get();
  }
  platform::PrefsStore& prefs() { return engine.prefs(); }
  GameObject& Find(const Ref<GameObject>& panel, const char* path) {
    GameObject* go = panel->Find(path);
    EXPECT_TRUE(go) << path;
    return *go;
  }
  void Press(GameObject& button) {
    Tap(button);
    Advance(0.4f);
  }
  void CloseDialogs() {
    while (!Dialogs().empty()) {
      Tap(*Dialogs().back()->Find("ConfirmButton"));
      Advance(0.5f);
    }
  }
  /// A room's buy or ad button, stale or not: what a tap would run.
  void Click(const char* path) {
    Find(ui->ShopPanel, path).GetComponent<platform::Button>()->onClick.Invoke();
    Advance(0.1f);
  }

  TempFolder folder;
  platform::SceneManager& scenes = engine.AddSubsystem<platform::SceneManager>(engine);
};

/// The purchase script, as a player buys: calls `after(k)` once purchase k (1-based) is done.
void PlayPurchases(ShopWorld& w, const std::function<void(int)>& after) {
  w.Press(w.Find(w.ui->StartPanel, "ShopButton"));
  w.Press(w.Find(w.ui->ShopPanel, "NextButton"));
  w.Press(w.Find(w.ui->ShopPanel, "PurcherButton"));  // room 1 for 5000 coins
  after(1);
  w.CloseDialogs();
  w.Press(w.Find(w.ui->ShopPanel, "NextButton"));
  w.Press(w.Find(w.ui->ShopPanel, "AdsPurcherButton"));
  AdsManager::Instance->GetReward();  // the ad service reports the reward: room 2
  w.Advance(0.1f);
  after(2);
  w.CloseDialogs();
  w.Press(w.Find(w.ui->ShopPanel, "BackButton"));
  w.Press(w.Find(w.ui->StartPanel, "CatRoomButton"));
  w.Press(w.Find(w.ui->CatRoomPanel, "ButtonRoot/UpdateButton"));  // room 2 to grade 1
  after(3);
  w.Press(w.Find(w.ui->CatRoomPanel, "ButtonRoot/FeedButton"));  // a cake
  after(4);
  w.Advance(4);  // eaten
}

TEST(PurchaseCommits, EveryCommitPointLeavesWholePurchases) {
  const char* names[] = {"", "room for coins", "room for an ad", "upgrade", "cake"};
  CommitFault fault;

  // A run without faults: what each purchase leaves, and which commits it makes.
  std::vector<Holdings> expected;
  std::vector<int> lastCommit;  // the commit count once purchase k is done
  {
    ShopWorld w;
    w.Start(8000);
    expected.push_back(Read(w.prefs()));
    lastCommit.push_back(CommitFault::commits);
    PlayPurchases(w, [&](int) {
      expected.push_back(Read(w.prefs()));
      lastCommit.push_back(CommitFault::commits);
    });
    ASSERT_EQ(expected.back(), (Holdings{1480, 0, 0, 1, 2, 60})) << "the script's purchases";
    EXPECT_EQ(Read(w.prefs()), expected.back()) << "eating the cake changes nothing stored";
  }

  int points = 0;
  for (int k = 1; k < static_cast<int>(expected.size()); ++k) {
    const int first = lastCommit[k - 1] + 1, last = lastCommit[k];
    std::printf("[ purchase ] %-15s commit points %d..%d (%d)\n", names[k], first, last,
                last - first + 1);
    EXPECT_GE(last, first) << names[k] << " commits nothing";
    for (int n = first; n <= last; ++n, ++points) {
      SCOPED_TRACE(std::string(names[k]) + ", commit " + std::to_string(n) + " fails");
      std::string file;
      {
        ShopWorld w;
        LogLines log;
        w.Start(8000);
        CommitFault::failAt = n;
        PlayPurchases(w, [](int) {});
        CommitFault::failAt = 0;
        EXPECT_EQ(Read(w.prefs()), expected.back()) << "the game goes on in memory";
        EXPECT_EQ(log.Find(platform::LogLevel::Error, "keeping preferences in memory").size(), 1u);
        file = w.folder.str();
        // The file as the failure left it, read back as the next start would.
        auto reopened = platform::OpenPrefs(file);
        ASSERT_NE(dynamic_cast<platform::SqlitePrefs*>(reopened.get()), nullptr);
        EXPECT_EQ(Read(*reopened), expected[k - 1]) << "the purchase is lost whole, nothing else";
      }
    }
  }
  std::printf("[ purchase ] %d commit points, each leaving whole purchases\n", points);
}

/// Content with one asset replaced or taken out.
void Replace(const TestContent& content, const std::string& folder, const std::string& asset,
             const char* json) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(content.str()) / folder;
  const fs::path shipped = fs::path(VELLORAN_CONTENT_DIR) / folder;
  fs::remove(root);
  fs::create_directory(root);
  for (const auto& entry : fs::directory_iterator(shipped)) {
    if (entry.path().stem() != asset)
      fs::create_symlink(entry.path(), root / entry.path().filename());
  }
  if (json) std::ofstream(root / (asset + ".json")) << json;
}

TEST(PurchaseCommits, GoodsThatCannotBeDeliveredAreNotSold) {
  struct Case {
    const char* what;
    const char* json;  // null: the asset is missing
  };
  const Case cakes[] = {
      {"cake missing", nullptr},
      {"cake without its behaviour",
       R"({"name": "Cake", "components": [{"type": "Rigidbody", "mass": 0.4}]})"},
  };
  for (const Case& c : cakes) {
    SCOPED_TRACE(c.what);
    ShopWorld w;
    Replace(w.content, "Food", "Cake", c.json);
    LogLines log;
    w.Start(100);
    w.Press(w.Find(w.ui->StartPanel, "CatRoomButton"));
    w.Press(w.Find(w.ui->CatRoomPanel, "ButtonRoot/FeedButton"));
    EXPECT_EQ(Read(w.prefs()), (Holdings{100, 0, -1, -1, 0, 50}));
    EXPECT_FALSE(log.Find(platform::LogLevel::Error, "nothing sold").empty());
    for (GameObject* child : w.control->itemPosition->children())
      EXPECT_NE(child->name, "Cake") << "no cake left behind";
  }

  // A room whose asset is missing is neither offered nor sold, for coins or for an ad.
  ShopWorld w;
  Replace(w.content, "Rooms", "Room_1", nullptr);
  LogLines log;
  w.Start(8000);
  w.Press(w.Find(w.ui->StartPanel, "ShopButton"));
  w.Press(w.Find(w.ui->ShopPanel, "NextButton"));
  EXPECT_FALSE(w.Find(w.ui->ShopPanel, "PurcherButton").activeSelf());
  EXPECT_FALSE(w.Find(w.ui->ShopPanel, "AdsPurcherButton").activeSelf());
  w.Click("PurcherButton");
  w.Click("AdsPurcherButton");
  AdsManager::Instance->GetReward();
  w.Advance(0.1f);
  EXPECT_EQ(Read(w.prefs()), (Holdings{8000, 0, -1, -1, 0, 50}));
  EXPECT_FALSE(log.Find(platform::LogLevel::Error, "is not sold").empty());
  // The next room is there and sells.
  w.Press(w.Find(w.ui->ShopPanel, "NextButton"));
  w.Press(w.Find(w.ui->ShopPanel, "PurcherButton"));
  EXPECT_EQ(Read(w.prefs()), (Holdings{3000, 0, -1, 0, 2, 50}));
}

}  // namespace
}  // namespace velloran::testing
