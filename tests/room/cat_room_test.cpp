// The shop, the cat room, satiety and the room cat in the shipped main scene, with a real SQLite
// store and real physics: what the screens show for a store, and what their buttons change.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/game_control.h"
#include "game/game_test_support.h"
#include "platform/app/scene_manager.h"
#include "platform/assets/assets.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/services/ads/ad_mediation.h"
#include "platform/services/ads/test_ad_overlay.h"
#include "platform/services/analytics.h"
#include "platform/services/analytics_recording_sink.h"
#include "platform/services/deployment_settings.h"
#include "platform/services/settings.h"
#include "platform/ui/button.h"
#include "room/cat_repletion_slider.h"
#include "room/room.h"
#include "room/room_cat.h"
#include "room/room_store.h"
#include "ui/audio_manager.h"

namespace velloran::testing {
namespace {

using platform::GameObject;
using Seeds = std::vector<std::pair<const char*, int>>;

// Runs the main scene from the real content folder and works its shop and cat room through taps,
// then compares the screens with the preference store. Start must come first in each test: it
// writes the seeds, loads the scene and sets the pointers that the other helpers use. Presses go
// through the input queue and advance time for fades, while a few tests invoke a button's action
// directly because the button is hidden. Rooms, grades, coins and satiety are all read back from
// the store, so what is checked is what would survive a restart.
class CatRoomTest : public GameTest {
 protected:
  CatRoomTest() {
    // The catalogue outlasts a single test, so it is reset here and again in the destructor to
    // keep owned rooms and grades from leaking into the next one.
    ResetCatalogue();
    engine.assets().SetRoot(VELLORAN_CONTENT_DIR);
    // The store has to be in place before Start, which writes its seeds through the engine.
    engine.SetPrefs(platform::OpenPrefs(folder.str()));
  }
  ~CatRoomTest() override { ResetCatalogue(); }

  /// Stores `seeds`, then loads the main scene and lets its start-up run.
  void Start(const Seeds& seeds) {
    // Seeds go in ahead of the scene, because its start-up reads them to place the room.
    for (const auto& [key, value] : seeds) prefs().SetInt(key, value);
    ASSERT_TRUE(scenes.LoadScene("MainScene"));
    engine.Frame();
    // The two instances are checked after one frame and before their pointers are taken. A failure
    // returns from Start only, not from the test.
    ASSERT_TRUE(GameControl::Instance && UiManager::Instance);
    // Taken anew on each call, since a test may load the scene several times and the earlier
    // objects are then gone.
    control = GameControl::Instance.get();
    ui = UiManager::Instance.get();
    tipsRoot = ui->TipsRoot.get();
  }

  platform::PrefsStore& prefs() { return engine.prefs(); }
  // Reads the stored balance and not a label, so a purchase that was never saved would show up.
  int Coins() { return prefs().GetInt("Coin", 0); }

  GameObject& StartButton(const char* name) { return *ui->StartPanel->Find(name); }
  GameObject& Shop(const char* path) { return *Need(ui->ShopPanel->Find(path), path); }
  GameObject& CatRoom(const char* path) { return *Need(ui->CatRoomPanel->Find(path), path); }
  static GameObject* Need(GameObject* go, const char* path) {
    // Reports the path before the caller uses the pointer, so the output names the child that was
    // not found.
    EXPECT_TRUE(go) << path;
    return go;
  }
  /// Taps a control and lets the fades of whatever it opens finish.
  void Press(GameObject& button) {
    Tap(button);
    Advance(0.4f);
  }
  void OpenShop() { Press(StartButton("ShopButton")); }
  void OpenCatRoom() { Press(StartButton("CatRoomButton")); }

  /// The room object under a root and its one active grade child (-1 for none).
  std::pair<std::string, int> RoomShown(const platform::Ref<GameObject>& root) {
    for (GameObject* room : root->children()) {
      // A replaced room may still be listed while it waits for destruction; the first live child
      // is the one shown.
      if (room->destroyQueued()) continue;
      int active = -1;
      // Grade children are named "0" up to the top grade, which is included. The loop does not
      // stop at the first active one, so that a second one is reported.
      for (int g = 0; g <= Room::maxGrade; ++g) {
        GameObject* child = room->Find(std::to_string(g));
        if (child && child->activeSelf()) {
          EXPECT_EQ(active, -1) << "two grades shown in " << room->name;
          active = g;
        }
      }
      return {room->name, active};
    }
    return {"(none)", -1};
  }
  int LitStars() {
    int lit = 0;
    // A star counts as lit only when its colour equals the earned colour exactly.
    for (GameObject* star : CatRoom("StarRoot").children())
      lit += star->GetComponent<platform::Image>()->color == control->starColor[0];
    return lit;
  }
  /// Which of the shop's four controls show: "UsedImage", "Purcher+Ads" or "UseButton".
  std::string ShopOffer() {
    // All four states are read independently, so a wrong mix such as "Used Buy" shows up in the
    // comparison.
    const bool used = Shop("UsedImage").activeSelf(), buy = Shop("PurcherButton").activeSelf(),
               ads = Shop("AdsPurcherButton").activeSelf(), use = Shop("UseButton").activeSelf();
    std::string out;
    if (used) out += "Used ";
    if (buy) out += "Buy ";
    if (ads) out += "Ads ";
    if (use) out += "Use ";
    // Each name brings its own space, and the last one is cut off: "Buy Ads " becomes "Buy Ads".
    return out.empty() ? "(nothing)" : out.substr(0, out.size() - 1);
  }
  std::vector<GameObject*> Cakes() {
    std::vector<GameObject*> out;
    // Cakes hang under the same parent as other items, so they are picked by name; an eaten one
    // may linger there until its destruction is carried out.
    for (GameObject* child : control->itemPosition->children())
      if (child->name == "Cake" && !child->destroyQueued()) out.push_back(child);
    return out;
  }
  /// Where the pointer must go down to hit a world point through the active main camera.
  glm::vec2 EventPointOf(const glm::vec3& world) {
    platform::Camera* camera = platform::Camera::main(scene);
    EXPECT_TRUE(camera);
    const glm::vec3 p = camera ? camera->WorldToScreenPoint(world) : glm::vec3(0);
    // Screen points count y from the bottom and pointer events from the top, hence the flip.
    return {p.x, static_cast<float>(engine.screen().height) - p.y};
  }
  void PointerDownAt(glm::vec2 eventPoint) {
    // Sends the release as well, one frame after the press. The point must already have y counted
    // from the top, as EventPointOf returns it.
    for (auto kind :
         {platform::InputEvent::Kind::PointerDown, platform::InputEvent::Kind::PointerUp}) {
      platform::InputEvent e;
      e.kind = kind;
      e.position = eventPoint;
      input.Queue(e);
      engine.Frame();
    }
  }

  // Members are ready before the constructor body runs, so the folder exists when the store is
  // opened in it.
  TempFolder folder;
  platform::SceneManager& scenes = engine.AddSubsystem<platform::SceneManager>(engine);
};

// What the shop and the cat room show for a store, and what upgrading does to coins and keys.
TEST_F(CatRoomTest, ScreensFollowTheStore) {
  struct Case {
    const char* what;
    Seeds stored;
    // The shop, browsed from the first room: what each of the three rooms offers.
    std::vector<std::string> offers;
    // The cat room.
    std::string roomName;
    int grade;
    std::string sceneRoom;
    // After the upgrade button: the grade key that changed, or none at the top grade.
    const char* upgradedKey;
  };
  const Case cases[] = {
      {"fresh", {}, {"Used", "Buy Ads", "Buy Ads"}, "出租屋", 0, "Room_0", "Room0"},
      {"unknown RoomId",
       {{"RoomId", 9}, {"Room0", 2}},
       {"Used", "Buy Ads", "Buy Ads"},
       "出租屋",
       2,
       "Room_0",
       "Room0"},
      {"Room1 = 3",
       {{"RoomId", 1}, {"Room1", 3}},
       {"Use", "Used", "Buy Ads"},
       "邻居的家",
       3,
       "Room_1",
       "Room1"},
      {"grade 6", {{"Room0", 6}}, {"Used", "Buy Ads", "Buy Ads"}, "出租屋", 6, "Room_0", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetCatalogue();
    prefs().DeleteAll();
    Seeds seeds = c.stored;
    seeds.push_back({"Coin", 10000});
    seeds.push_back({"CatRoomTip", 1});
    Start(seeds);
    EXPECT_EQ(RoomShown(control->curRoomRoot), std::make_pair(c.sceneRoom, c.grade))
        << "start-up places the player's room";

    OpenShop();
    const std::vector<std::string> names = {"出租屋", "邻居的家", "小美家的浴室"};
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(ui->shopItemName->text, names[i]);
      EXPECT_EQ(ShopOffer(), c.offers[i]) << names[i];
      // The preview shows the grade owned, the first grade for a room not owned.
      const int owned = Room::GetPlayerRoomGrade(prefs(), Room::GetAllRooms()[i].id);
      EXPECT_EQ(RoomShown(control->shopItemRoot).second, std::max(owned, 0));
      if (c.offers[i] == "Buy Ads") {
        EXPECT_EQ(Shop("PurcherButton/Price").GetComponent<platform::Text>()->text, "5000");
      }
      Press(Shop("NextButton"));
    }
    EXPECT_EQ(ui->shopItemName->text, names[0]) << "browsing right wraps to the first room";
    Press(Shop("LastButton"));
    EXPECT_EQ(ui->shopItemName->text, names[2]) << "browsing left wraps to the last room";
    Press(Shop("BackButton"));

    OpenCatRoom();
    EXPECT_EQ(CatRoom("RoomName").GetComponent<platform::Text>()->text, c.roomName);
    EXPECT_EQ(LitStars(), c.grade);
    const bool top = c.grade == Room::maxGrade;
    EXPECT_EQ(CatRoom("ButtonRoot/UpdateButton").activeSelf(), !top);
    EXPECT_EQ(CatRoom("PriceRoot/UpdatePrice").activeSelf(), !top);
    EXPECT_EQ(CatRoom("PriceRoot/FeedPrice/PriceText").GetComponent<platform::Text>()->text,
              ": 20");

    const int rawId = prefs().GetInt("RoomId", -100);
    const int before = Coins();
    // Even a hidden upgrade button must not sell a grade past the top.
    CatRoom("ButtonRoot/UpdateButton").GetComponent<platform::Button>()->onClick.Invoke();
    Advance(0.1f);
    if (c.upgradedKey) {
      const int price = c.roomName == "出租屋" ? 1000 : 1500;
      EXPECT_EQ(Coins(), before - price);
      EXPECT_EQ(prefs().GetInt(c.upgradedKey), c.grade + 1);
      EXPECT_EQ(LitStars(), c.grade + 1);
      EXPECT_EQ(RoomShown(control->curRoomRoot), std::make_pair(c.sceneRoom, c.grade + 1));
    } else {
      EXPECT_EQ(Coins(), before);
      EXPECT_EQ(prefs().GetInt("Room0"), 6);
    }
    EXPECT_EQ(prefs().GetInt("RoomId", -100), rawId) << "upgrading never moves the cat";
  }
}

TEST_F(CatRoomTest, BuyingARoomWithCoins) {
  Start({{"Coin", 5200}, {"CatRoomTip", 1}});
  OpenShop();
  Press(Shop("NextButton"));
  ASSERT_EQ(ShopOffer(), "Buy Ads");
  Press(Shop("PurcherButton"));
  // 5200 - 5000 leaves 200, too little for the next room.
  EXPECT_EQ(Coins(), 200);
  // A bought room starts at grade 0, and buying it also moves the cat in, as the RoomId check
  // shows.
  EXPECT_EQ(prefs().GetInt("Room1"), 0);
  EXPECT_EQ(prefs().GetInt("RoomId"), 1);
  EXPECT_EQ(ShopOffer(), "Used");
  EXPECT_EQ(TipText(), "购买成功！");
  EXPECT_EQ(ui->ShopCoinCountText->text, "200");
  // The success dialog is confirmed and given time to close before the shop is used again.
  Tap(*Dialogs().back()->Find("ConfirmButton"));
  Advance(0.5f);

  // Too few coins for the next one: nothing changes, and coins for an ad are offered.
  Press(Shop("NextButton"));
  Press(Shop("PurcherButton"));
  EXPECT_EQ(Coins(), 200);
  // -1 marks a room that is not owned, while 0 means owned at the bare grade.
  EXPECT_EQ(prefs().GetInt("Room2"), -1);
  EXPECT_EQ(prefs().GetInt("RoomId"), 1);
  EXPECT_EQ(TipText(), "金币不足！");
  // The refusal pauses the game until its dialog is closed.
  EXPECT_TRUE(GameControl::IsPause());
  Tap(*Dialogs().back()->Find("CloseButton"));
  Advance(0.5f);
  EXPECT_FALSE(GameControl::IsPause());
  // Either button of that dialog offers coins for an ad; this player declines.
  GameObject* coinOffer = ui->GameMenuPanel->Find("AddCoinPopup_EN");
  ASSERT_NE(coinOffer, nullptr) << "the coin-ad offer follows";
  Tap(*coinOffer->Find("CloseButton"));
  Advance(0.5f);
  EXPECT_EQ(ui->GameMenuPanel->Find("AddCoinPopup_EN"), nullptr);

  Press(Shop("BackButton"));
  EXPECT_EQ(RoomShown(control->curRoomRoot), std::make_pair(std::string("Room_1"), 0))
      << "closing the shop places the bought room";

  // Choosing the old room again costs nothing.
  OpenShop();
  EXPECT_EQ(ui->shopItemName->text, "小美家的浴室") << "the shop reopens on the room last seen";
  // From the third room, one step to the right wraps round to the first.
  Press(Shop("NextButton"));
  ASSERT_EQ(ShopOffer(), "Use");
  Press(Shop("UseButton"));
  EXPECT_EQ(ShopOffer(), "Used");
  EXPECT_EQ(prefs().GetInt("RoomId"), 0);
  EXPECT_EQ(Coins(), 200);
  // A stale buy action on an owned room charges nothing.
  Shop("PurcherButton").GetComponent<platform::Button>()->onClick.Invoke();
  EXPECT_EQ(Coins(), 200);
  // The grade is untouched as well: buying again must not reset or raise it.
  EXPECT_EQ(prefs().GetInt("Room0"), 0);
}

// The shop with the test ad network behind its ad button, and the analytics events recorded.
class CatRoomAdsTest : public CatRoomTest {
 protected:
  CatRoomAdsTest() {
    auto s = std::make_shared<platform::Settings>();
    s->testAdsLoadLatencySeconds = 0.1;
    s->testAdsVideoSeconds = 1;
    s->channel = "Test";
    settings = s;
    engine.AddSubsystem<platform::DeploymentSettings>(settings);
    engine.AddSubsystem<platform::AdMediation>(engine, *settings);
    auto recorder = std::make_unique<platform::AnalyticsRecordingSink>();
    sink = recorder.get();
    engine.AddSubsystem<platform::Analytics>().SetSink(std::move(recorder));
  }
  bool Recorded(const std::string& event, const std::string& value) {
    const auto entries = sink->entries();
    return std::find(entries.begin(), entries.end(),
                     platform::AnalyticsRecordingSink::Entry{event, value}) != entries.end();
  }

  std::shared_ptr<const platform::Settings> settings;
  platform::AnalyticsRecordingSink* sink = nullptr;
};

// A room won by an ad costs no coins and pays none: the room is the whole reward. Buying and
// upgrading report their analytics events.
TEST_F(CatRoomAdsTest, ARoomWonByAnAdIsTheWholeRewardAndPurchasesAreReported) {
  Start({{"Coin", 3000}, {"CatRoomTip", 1}});
  Advance(1);  // the bridge loads a video
  OpenShop();
  Press(Shop("NextButton"));
  ASSERT_EQ(ShopOffer(), "Buy Ads");
  Press(Shop("AdsPurcherButton"));
  auto* overlay = scene.FindObjectOfType<platform::TestAdOverlay>();
  ASSERT_NE(overlay, nullptr) << "the room's ad plays";
  Advance(1.2f);
  Tap(*overlay->gameObject().Find("Panel/CloseButton"));
  Advance(0.5f);
  EXPECT_EQ(prefs().GetInt("Room1"), 0);
  EXPECT_EQ(prefs().GetInt("RoomId"), 1);
  EXPECT_EQ(Coins(), 3000) << "no coins on top of the room";
  EXPECT_EQ(ShopOffer(), "Used");
  EXPECT_TRUE(Recorded("BuyItem", "Room_1"));
  EXPECT_TRUE(Recorded("PlayAdsEnd", "GetRoom"));
  Tap(*Dialogs().back()->Find("ConfirmButton"));
  Advance(0.5f);
  Press(Shop("BackButton"));

  OpenCatRoom();
  Press(CatRoom("ButtonRoot/UpdateButton"));
  EXPECT_EQ(prefs().GetInt("Room1"), 1);
  EXPECT_TRUE(Recorded("GradeRoom", "GradeRoom_1"));
}

TEST_F(CatRoomTest, UpgradeWithTooFewCoinsKeepsTheGrade) {
  // One coin short of the first room's upgrade price of 1000.
  Start({{"Coin", 999}, {"CatRoomTip", 1}});
  OpenCatRoom();
  Press(CatRoom("ButtonRoot/UpdateButton"));
  EXPECT_EQ(Coins(), 999);
  EXPECT_EQ(prefs().GetInt("Room0"), 0);
  EXPECT_EQ(TipText(), "金币不足！");
}

TEST_F(CatRoomTest, SatietyTipShowsOnTheFirstVisitOnly) {
  // No seeds at all, so the tip's key is absent as on a first launch.
  Start({});
  OpenCatRoom();
  ASSERT_EQ(Dialogs().size(), 1u);
  EXPECT_EQ(TipText(), "每次进入关卡时猫咪饱食度降低4点");
  EXPECT_FALSE(GameControl::IsPause());
  // The tip is marked as seen as soon as it is shown, before it is confirmed.
  EXPECT_EQ(prefs().GetInt("CatRoomTip"), 1);
  Tap(*Dialogs().back()->Find("ConfirmButton"));
  Advance(0.5f);
  // Leaves and enters again without reloading the scene; no dialog may open the second time.
  Press(CatRoom("BackButton"));
  OpenCatRoom();
  EXPECT_TRUE(Dialogs().empty());
}

TEST_F(CatRoomTest, TwentyLevelStartsThenTheCatMustBeFed) {
  Start({{"CatRoomTip", 1}});
  for (int i = 1; i <= 20; ++i) {
    control->curLevel = 0;
    control->GameStart();
    ASSERT_TRUE(control->isGaming) << "start " << i;
    EXPECT_EQ(prefs().GetInt("LastRepletion"), 80 - 4 * i);
    Advance(0.1f);
  }
  control->curLevel = 0;
  control->isGaming = false;
  control->GameStart();
  EXPECT_FALSE(control->isGaming);
  EXPECT_EQ(prefs().GetInt("LastRepletion"), 0);
  EXPECT_EQ(TipText(), "猫咪饿了，没有体力开始关卡。去猫咪小屋花金币买蛋糕喂它吧！");
  EXPECT_TRUE(GameControl::IsPause()) << "the refusal holds the game until it is answered";
  EXPECT_EQ(Dialogs().back()->Find("ConfirmButton/Label")->GetComponent<platform::Text>()->text,
            "去猫咪小屋");
  // Declined: the player stays where the start was refused.
  Tap(*Dialogs().back()->Find("CloseButton"));
  Advance(1.0f);
  EXPECT_FALSE(GameControl::IsPause());
  EXPECT_EQ(Alpha(ui->CatRoomPanel.get()), 0) << "the close button does not leave";
  control->GameStart();
  Tap(*Dialogs().back()->Find("ConfirmButton"));
  Advance(1.0f);
  EXPECT_EQ(Alpha(ui->CatRoomPanel.get()), 1) << "the refusal leads to the cat room";
  EXPECT_TRUE(control->roomCatObj);
  EXPECT_EQ(prefs().GetInt("LastRepletion"), 0);
}

// Every satiety label shows the stored value: after start-up, after a level start has spent
// some, and after the cat has eaten a cake.
TEST_F(CatRoomTest, SatietyLabelsShowTheStoredValue) {
  Start({{"Coin", 100}, {"LastRepletion", 50}, {"CatRoomTip", 1}});
  auto* bar = ui->CatRepletion->GetComponent<CatRepletionSlider>();
  ASSERT_TRUE(bar && bar->valueText);
  // Beside the coins on the main screen, on the grid and in the level.
  std::set<std::string> panels;
  for (const auto& label : ui->repletionTexts) {
    ASSERT_TRUE(label);
    for (GameObject* go = &label->gameObject(); go; go = go->parent())
      if (go->parent() && go->parent()->name == "Canvas") panels.insert(go->name);
  }
  EXPECT_EQ(panels, (std::set<std::string>{"StartPanel", "ChooseLevelPanel", "GamePanel"}));
  auto expectShown = [&](const char* when) {
    SCOPED_TRACE(when);
    const std::string stored = std::to_string(prefs().GetInt("LastRepletion"));
    for (const auto& label : ui->repletionTexts)
      EXPECT_EQ(label->text, stored) << label->gameObject().parent()->parent()->name;
  };
  expectShown("after start-up");
  EXPECT_EQ(prefs().GetInt("LastRepletion"), 50);

  Press(*scene.Find("Canvas/StartPanel/PlayButton"));
  Advance(0.5f);
  Press(*ui->levelItemRoot->GetChild(0));
  ASSERT_TRUE(control->isGaming);
  EXPECT_EQ(prefs().GetInt("LastRepletion"), 50 - GameControl::kLevelStartRepletion);
  expectShown("after a level start");
  control->BackToMain();
  Advance(0.5f);

  OpenCatRoom();
  EXPECT_EQ(bar->valueText->text, "46");
  Press(CatRoom("ButtonRoot/FeedButton"));
  Advance(4);
  ASSERT_TRUE(Cakes().empty()) << "the cat ate it";
  EXPECT_EQ(prefs().GetInt("LastRepletion"), 56);
  expectShown("after feeding");
  EXPECT_EQ(bar->valueText->text, "56") << "the cat room's bar shows its number";
}

TEST_F(CatRoomTest, ACakeFallsOntoTheCatAndFeedsIt) {
  Start({{"Coin", 25}, {"LastRepletion", 0}, {"CatRoomTip", 1}});
  OpenCatRoom();
  auto* bar = ui->CatRepletion->GetComponent<CatRepletionSlider>();
  ASSERT_TRUE(bar && ui->CatRepletion->activeInHierarchy());
  EXPECT_EQ(bar->progressImage->fillAmount, 0);

  Press(CatRoom("ButtonRoot/FeedButton"));
  EXPECT_EQ(Coins(), 5);
  ASSERT_EQ(Cakes().size(), 1u);
  const glm::vec3 cake = Cakes()[0]->transform().position();
  const glm::vec3 cat = control->roomCatObj->transform().position();
  EXPECT_GT(cake.y, cat.y + 10) << "dropped from 12 units above the cat";
  EXPECT_NEAR(cake.x, cat.x, 0.01f);
  EXPECT_NEAR(cake.z, cat.z, 0.01f);
  EXPECT_EQ(prefs().GetInt("LastRepletion"), 10) << "stored with the coins it cost";
  Advance(1.1f);
  // Numbers on screen are the stored ones: the bar shows the satiety bought with the coins.
  EXPECT_FLOAT_EQ(bar->progressImage->fillAmount, 0.1f);
  Advance(3);
  EXPECT_TRUE(Cakes().empty()) << "the cat ate it";
  EXPECT_EQ(prefs().GetInt("LastRepletion"), 10);
  EXPECT_FLOAT_EQ(bar->progressImage->fillAmount, 0.1f);

  // Too few coins: no cake, nothing paid.
  Press(CatRoom("ButtonRoot/FeedButton"));
  EXPECT_EQ(Coins(), 5);
  EXPECT_TRUE(Cakes().empty());
  EXPECT_EQ(TipText(), "金币不足！");
}

TEST_F(CatRoomTest, ACakeClearedAwayWithTheRoomStillCounts) {
  // Exactly one cake's price, and a satiety so near the top that the 10 points must be cut off at
  // 100.
  Start({{"Coin", 20}, {"LastRepletion", 95}, {"CatRoomTip", 1}});
  OpenCatRoom();
  Press(CatRoom("ButtonRoot/FeedButton"));
  ASSERT_EQ(Cakes().size(), 1u);
  // Leaves while the cake is still falling. It was paid for, so clearing the room credits it
  // instead of dropping it.
  Press(CatRoom("BackButton"));
  EXPECT_EQ(prefs().GetInt("LastRepletion"), 100) << "95 + 10, clamped";
  EXPECT_FALSE(ui->CatRepletion->activeSelf());
}

TEST_F(CatRoomTest, FeedingWithoutARoomCatTakesNothing) {
  Start({{"Coin", 100}, {"CatRoomTip", 1}});
  OpenCatRoom();
  // Fetched while the panel is open; the object stays valid after leaving, so its action can still
  // be invoked.
  GameObject& feed = CatRoom("ButtonRoot/FeedButton");
  Press(CatRoom("BackButton"));
  // Leaving the room removes the cat, which is the state this test is about.
  ASSERT_FALSE(control->roomCatObj);
  feed.GetComponent<platform::Button>()->onClick.Invoke();
  Advance(0.1f);
  EXPECT_EQ(Coins(), 100);
  EXPECT_TRUE(Cakes().empty());
  // The request is dropped silently, without even the dialog for too few coins.
  EXPECT_TRUE(Dialogs().empty());
}

TEST_F(CatRoomTest, TheCatWalksToATappedFloorPoint) {
  Start({{"Coin", 20}, {"CatRoomTip", 1}});
  OpenCatRoom();
  ASSERT_TRUE(control->roomCatObj);
  GameObject& cat = *control->roomCatObj;
  auto* roomCat = cat.GetComponent<RoomCat>();
  Advance(0.5f);
  const glm::vec3 start = cat.transform().position();
  EXPECT_NEAR(glm::distance(start, control->curRoomRoot->transform().position()), 0, 0.1f)
      << "a new cat stays on its spot in the room";

  // A tap on a button does not reach the floor behind it.
  const glm::vec2 button =
      CatRoom("ButtonRoot/FeedButton").GetComponent<platform::RectTransform>()->ScreenCenter();
  const auto behind = physics.Raycast(platform::Camera::main(scene)->ScreenPointToRay(button));
  ASSERT_TRUE(behind && behind->collider->gameObject().tag == "Ground");
  PointerDownAt({button.x, static_cast<float>(engine.screen().height) - button.y});
  Advance(0.1f);
  EXPECT_FALSE(roomCat->isMoving());
  EXPECT_LT(glm::distance(roomCat->target(), start), 0.05f) << "the walk target stays";
  EXPECT_EQ(Coins(), 0) << "the button itself took the tap";
  Advance(3);  // the cake is eaten

  const glm::vec3 from = cat.transform().position();
  const glm::vec3 target = from + glm::vec3(1.5f, 0, 1.0f);
  PointerDownAt(EventPointOf(target));
  Advance(0.2f);
  EXPECT_TRUE(roomCat->isMoving());
  GameObject* marker = roomCat->moveTargetObj.get();
  ASSERT_TRUE(marker);
  EXPECT_TRUE(marker->activeSelf());
  EXPECT_NEAR(marker->transform().position().x, target.x, 0.1f);
  EXPECT_NEAR(marker->transform().position().z, target.z, 0.1f);
  const glm::vec2 barBefore =
      ui->CatRepletion->GetComponent<platform::RectTransform>()->anchoredPosition();

  // The walk shows: the cat's looks bob while it goes.
  GameObject* look = cat.Find("Look");
  ASSERT_TRUE(look);
  float low = 1e9f, high = -1e9f;
  for (int i = 0; i < 20; ++i) {
    engine.Frame();
    low = std::min(low, look->transform().localPosition().y);
    high = std::max(high, look->transform().localPosition().y);
  }
  EXPECT_GT(high - low, 0.02f);

  const float distance = glm::length(glm::vec2(1.5f, 1.0f));
  Advance(distance + 0.5f);  // 1 unit per second
  EXPECT_FALSE(roomCat->isMoving());
  EXPECT_FALSE(marker->activeSelf());
  EXPECT_FLOAT_EQ(look->transform().localPosition().y, 0.02f) << "back at rest";
  const glm::vec3 end = cat.transform().position();
  EXPECT_LE(glm::distance(glm::vec2(end.x, end.z), glm::vec2(target.x, target.z)), 0.55f);
  EXPECT_NE(ui->CatRepletion->GetComponent<platform::RectTransform>()->anchoredPosition(),
            barBefore)
      << "the bar follows the cat";
  // Exactly: 150 px above where the cat's origin is seen, from the screen's centre, in the
  // canvas's units (its reference size is 1080 wide).
  const glm::vec3 seen = platform::Camera::main(scene)->WorldToScreenPoint(end);
  const float perUnit = static_cast<float>(engine.screen().width) / 1080.0f;
  const glm::vec2 expected =
      (glm::vec2(seen.x - engine.screen().width * 0.5f, seen.y - engine.screen().height * 0.5f) +
       glm::vec2(0, 150)) /
      perUnit;
  const glm::vec2 bar =
      ui->CatRepletion->GetComponent<platform::RectTransform>()->anchoredPosition();
  EXPECT_NEAR(bar.x, expected.x, 0.5f);
  EXPECT_NEAR(bar.y, expected.y, 0.5f);

  // A floor tap within 0.5 of the cat turns it but starts no walk.
  PointerDownAt(EventPointOf(end + glm::vec3(0.3f, 0, 0.2f)));
  Advance(0.3f);
  EXPECT_FALSE(roomCat->isMoving());
  EXPECT_LT(glm::distance(cat.transform().position(), end), 0.01f);
}

TEST_F(CatRoomTest, TappingTheCatMeowsAtMostOnceInThreeSeconds) {
  Start({{"CatRoomTip", 1}});
  OpenCatRoom();
  ASSERT_TRUE(control->roomCatObj && AudioManager::Instance);
  GameObject& cat = *control->roomCatObj;
  Advance(0.5f);
  // Collects live clips as a set, so that clips from separate taps can be told apart by identity
  // and not just counted.
  auto meows = [] {
    std::set<GameObject*> out;
    for (GameObject* child : AudioManager::Instance->gameObject().children())
      if (child->name == "Meow" && !child->destroyQueued()) out.insert(child);
    return out;
  };
  // Whether a tap on the cat started a meow of its own. Without an audio device a one-shot is
  // gone a frame later, so it is looked for in the frame of the press.
  auto tapMeows = [&] {
    // Taken before the press, so a clip still present from an earlier tap is not credited to this
    // one.
    const auto before = meows();
    platform::InputEvent e;
    // Aims a little above the cat's origin, so that the ray meets its body and not the floor at
    // its feet.
    e.position = EventPointOf(cat.transform().position() + glm::vec3(0, 0.35f, 0));
    e.kind = platform::InputEvent::Kind::PointerDown;
    input.Queue(e);
    engine.Frame();
    bool started = false;
    // Any clip that was not there before the press counts as started by it.
    for (GameObject* m : meows()) started |= !before.count(m);
    e.kind = platform::InputEvent::Kind::PointerUp;
    input.Queue(e);
    engine.Frame();
    return started;
  };
  EXPECT_TRUE(tapMeows()) << "the first tap always meows";
  Advance(1);
  EXPECT_FALSE(tapMeows());
  Advance(1.5f);
  // About 2.5 s after the first meow. Refused taps do not restart the wait: the next tap comes
  // only 1 s later, about 3.5 s after the meow, and sounds.
  EXPECT_FALSE(tapMeows()) << "still within 3 s of the meow";
  Advance(1);
  EXPECT_TRUE(tapMeows());
  EXPECT_FALSE(control->roomCatObj->GetComponent<RoomCat>()->isMoving())
      << "a tap on the cat is no walk order";
}

}  // namespace
}  // namespace velloran::testing
