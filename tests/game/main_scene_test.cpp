// The main scene as the game loads it: every reference of the two managers finds its object,
// and the first frame leaves the main screen showing.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "game/game_control.h"
#include "game/game_test_support.h"
#include "items/game_item_root.h"
#include "items/tap_guide.h"
#include "platform/app/scene_manager.h"
#include "platform/assets/assets.h"
#include "platform/physics/pointer_raycaster.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace velloran::testing {
namespace {

using platform::GameObject;

/// Walks a component's fields and notes each reference (list elements included) and each text.
class FieldCensus final : public platform::FieldVisitor {
 public:
  // A row for one reference or one empty list; `set` is false when nothing is assigned, and `name`
  // is what a failing test prints.
  struct Entry {
    std::string name;
    bool set;
  };
  std::vector<Entry> refs;
  std::vector<std::pair<std::string, std::string>> texts;

  void Field(const char*, bool&) override {}
  void Field(const char*, int&) override {}
  void Field(const char*, float&) override {}
  // A text inside a list is noted under the list's name and index, since Name prefers `list_`
  // while List is walking.
  void Field(const char* name, std::string& value) override {
    texts.emplace_back(Name(name), value);
  }
  void Field(const char*, glm::vec2&) override {}
  void Field(const char*, glm::vec3&) override {}
  void Field(const char*, glm::vec4&) override {}
  void Field(const char*, glm::quat&) override {}
  void Field(const char* name, platform::RefBase& value) override {
    refs.push_back({Name(name), value.object() != nullptr});
  }
  // An empty list is noted as an unset reference, so a check over `refs` fails on it instead of
  // passing with nothing to look at. `list_` is set before each element is visited, so the third
  // element of a list `items` is reported as "items[2]". It is cleared at the end, or the plain
  // fields that follow would be reported under the last element's name.
  void List(const char* name, platform::ListAccess& list) override {
    if (list.Size() == 0) refs.push_back({std::string(name) + " (empty list)", false});
    for (size_t i = 0; i < list.Size(); ++i) {
      list_ = std::string(name) + "[" + std::to_string(i) + "]";
      list.VisitElement(i, *this);
    }
    list_.clear();
  }
  // Structs are not entered, so references and texts held inside one do not appear in the census.
  void Struct(const char*, platform::StructAccess&) override {}
  using FieldVisitor::Field;

 private:
  std::string Name(const char* name) const { return list_.empty() ? name : list_; }
  std::string list_;
};

class MainSceneTest : public GameTest {
 protected:
  MainSceneTest() = default;
  // A failed load returns before the frame is run. On success exactly one frame has passed when
  // the test body goes on, which is the state the start-up checks look at.
  void Load(const char* scene) {
    ASSERT_TRUE(scenes.LoadScene(scene));
    engine.Frame();
  }
  // This initializer runs before a derived fixture's constructor body, so the manager exists
  // before the content root is changed. Scenes are read later, when a test calls Load, and so come
  // from the new root.
  platform::SceneManager& scenes = engine.AddSubsystem<platform::SceneManager>(engine);
  LogLines log;
};

// The game's own content folder (not the test one), so the scene is checked as shipped.
class ShippedMainSceneTest : public MainSceneTest {
 protected:
  ShippedMainSceneTest() { engine.assets().SetRoot(VELLORAN_CONTENT_DIR); }
};

TEST_F(ShippedMainSceneTest, LoadsWithoutErrors) {
  Load("MainScene");
  for (const std::string& line : log.Errors()) ADD_FAILURE() << line;
}

TEST_F(ShippedMainSceneTest, EveryReferenceOfTheManagersIsSet) {
  Load("MainScene");
  ASSERT_TRUE(GameControl::Instance);
  ASSERT_TRUE(UiManager::Instance);
  // The casts give both pointers one type, which the braced list needs for the loop to deduce its
  // element type.
  for (platform::Component* manager :
       {static_cast<platform::Component*>(GameControl::Instance.get()),
        static_cast<platform::Component*>(UiManager::Instance.get())}) {
    FieldCensus census;
    manager->Fields(census);
    // Without this check a manager that reported no references would pass, because the loop below
    // would have nothing to test.
    EXPECT_FALSE(census.refs.empty());
    for (const auto& ref : census.refs) EXPECT_TRUE(ref.set) << ref.name;
    // The controller's texts are its templates: each names an asset.
    for (const auto& [name, path] : census.texts)
      EXPECT_TRUE(engine.assets().Load(path)) << name << " = '" << path << "'";
  }
}

TEST_F(ShippedMainSceneTest, StartUpLeavesTheMainScreenShowing) {
  Load("MainScene");
  UiManager& manager = *UiManager::Instance;
  GameControl& c = *GameControl::Instance;
  EXPECT_EQ(Alpha(manager.StartPanel.get()), 1);
  EXPECT_TRUE(TakesInput(manager.StartPanel.get()));
  // Hidden here means both transparent and deaf to input; a panel with alpha 0 that still took
  // input would swallow taps meant for the start panel.
  for (GameObject* panel :
       {manager.GamePanel.get(), manager.ChooseLevelPanel.get(), manager.ShopPanel.get(),
        manager.CatRoomPanel.get(), manager.ItemInfoPanel.get(), manager.LeaderBoardPanel.get()}) {
    EXPECT_EQ(Alpha(panel), 0) << panel->name;
    EXPECT_FALSE(TakesInput(panel)) << panel->name;
  }
  const auto cameras = platform::Camera::allCameras(scene);
  // An assertion, not an expectation, because the next line indexes the first camera.
  ASSERT_EQ(cameras.size(), 1u);
  EXPECT_EQ(&cameras[0]->gameObject(), c.startCamera.get());
  ASSERT_EQ(c.itemPosition->childCount(), 1u);
  EXPECT_EQ(c.itemPosition->GetChild(0)->name, "StartItem");
  EXPECT_EQ(manager.CoinCountText->text, "0");
  EXPECT_FALSE(manager.StopTouchPanel->activeSelf());
}

TEST_F(ShippedMainSceneTest, TheLogoSceneHandsOverToTheMainScene) {
  Load("LogoScene");
  engine.Frame();
  EXPECT_EQ(app.targetFrameRate(), 60) << "the splash keeps to the game's frame rate too";
  // The wait is bounded: at most 300 frames with at least 1 ms of real time after each. If the
  // scene never changes, the loop ends and the check on the name below fails instead of hanging.
  for (int i = 0; i < 300 && scenes.activeSceneName() != "MainScene"; ++i) {
    engine.Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(scenes.activeSceneName(), "MainScene");
  // One more frame runs in the new scene before the controller's instance is checked.
  engine.Frame();
  EXPECT_TRUE(GameControl::Instance);
  for (const std::string& line : log.Errors()) ADD_FAILURE() << line;
}

TEST_F(ShippedMainSceneTest, TheLanguageButtonOpensThePopup) {
  Load("MainScene");
  GameObject* button = scene.Find("Canvas/StartPanel/LanguageButton");
  ASSERT_NE(button, nullptr);
  Tap(*button);
  EXPECT_NE(UiManager::Instance->GameMenuPanel->Find("LanguagePopup"), nullptr);
}

// The road of a first level as a player walks it: the grid, the level, its new item in the
// encyclopedia, the timer, the win and the grid again with the level's stars.
class ShippedFirstLevelTest : public ShippedMainSceneTest {
 protected:
  ShippedFirstLevelTest() { engine.AddSubsystem<platform::PointerRaycaster>(engine); }
  // Notes a failure with the path but still returns null, because gtest's fatal assertions need a
  // void function. Callers that go on after a miss must test the result, as TextOf does.
  GameObject* Find(const std::string& path) {
    GameObject* go = scene.Find(path);
    EXPECT_NE(go, nullptr) << path;
    return go;
  }
  std::string TextOf(const std::string& path) {
    GameObject* go = Find(path);
    return go ? go->GetComponent<platform::Text>()->text : "(missing)";
  }
  /// Taps where the main camera shows `go`.
  void TapWorld(const GameObject& go) {
    // The projected point's depth is dropped: a tap needs just the screen position. The object's
    // own position is the target, so something in front of it there could take the tap instead.
    const glm::vec3 p =
        platform::Camera::main(scene)->WorldToScreenPoint(go.transform().position());
    TapScreen({p.x, p.y});
  }
  /// The first object named `name` at or under `root`, depth first.
  static GameObject* Named(GameObject* root, const std::string& name) {
    if (root->name == name) return root;
    for (GameObject* child : root->children())
      if (GameObject* found = Named(child, name)) return found;
    return nullptr;
  }
  /// The topmost tips dialog of the loaded scene, or null.
  GameObject* Dialog() {
    // The last match among the children wins, as later siblings are drawn on top. A dialog already
    // queued for destruction is skipped, so one that was just closed does not count as open.
    GameObject* top = nullptr;
    for (GameObject* child : UiManager::Instance->TipsRoot->children())
      if (child->name == "Tips" && !child->destroyQueued()) top = child;
    return top;
  }
  template <typename Pred>
  bool FramesUntil(float seconds, Pred done) {
    // Counts 60 frames to the second: 3 seconds allow at most 180. `done` is tested before each
    // frame, so a condition already true runs none, and it is called once more for the return
    // value; a predicate with side effects must bear repeated calls.
    for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) engine.Frame();
    return done();
  }
};

TEST_F(ShippedFirstLevelTest, FromTheGridThroughTheNewItemToTheStarsOfTheLevel) {
  Load("MainScene");
  GameControl& c = *GameControl::Instance;
  Tap(*Find("Canvas/StartPanel/PlayButton"));
  EXPECT_FALSE(Find("Canvas/StartPanel/PlayButton/GuideArrow")->activeSelf());
  Advance(0.4f);
  EXPECT_EQ(TextOf("Canvas/ChooseLevelPanel/LevelIndexText"), "1 / 4");
  GameObject* root = Find("Canvas/ChooseLevelPanel/LevelItemRoot");
  ASSERT_EQ(root->childCount(), 16u);
  Tap(*root->GetChild(0));
  ASSERT_TRUE(c.isGaming);
  ASSERT_EQ(c.curLevel, 0);

  ASSERT_TRUE(FramesUntil(3, [&] { return Dialog() != nullptr; }));
  EXPECT_EQ(Dialog()->Find("TipText")->GetComponent<platform::Text>()->text,
            "发现新物品，是否查看？");
  Tap(*Dialog()->Find("ConfirmButton"));
  Advance(0.4f);
  EXPECT_EQ(Alpha(Find("Canvas/ItemInfoPanel")), 1);
  EXPECT_TRUE(Find("Canvas/ItemInfoPanel/Gaming")->activeSelf());
  EXPECT_FALSE(Find("Canvas/ItemInfoPanel/Default")->activeSelf());
  EXPECT_EQ(TextOf("Canvas/ItemInfoPanel/ItemName"), "普通物品");
  EXPECT_TRUE(Find("ItemInfoCamera")->activeSelf());
  // The start time stays 0 while the item page is open; closing the page is what starts the timer,
  // as the next check shows.
  EXPECT_EQ(c.gameStartTime, 0);
  Tap(*Find("Canvas/ItemInfoPanel/Gaming/CloseButton"));
  EXPECT_GT(c.gameStartTime, 0);
  EXPECT_FALSE(Find("ItemInfoCamera")->activeSelf());
  Advance(0.5f);
  EXPECT_NE(TextOf("Canvas/GamePanel/GameData/GameTime"), "0.00") << "the timer runs";

  // The order is the win line, with half a second between taps for the pile to move.
  for (const char* item : {"GiftBox", "Crate", "Plank"}) {
    GameObject* piece = Named(c.itemPosition.get(), item);
    ASSERT_NE(piece, nullptr) << item;
    TapWorld(*piece);
    Advance(0.5f);
  }
  GameObject* winPanel = Find("Canvas/GameSuccessPanel");
  ASSERT_TRUE(FramesUntil(20, [&] { return winPanel->Find("WinPopup") != nullptr; }));
  Advance(1.0f);
  Tap(*winPanel->Find("WinPopup/ButtonsRoot/LevelButton"));
  Advance(0.4f);
  EXPECT_EQ(Alpha(Find("Canvas/ChooseLevelPanel")), 1);
  const int stars = c.GetLevelStar(0);
  ASSERT_GE(stars, 1);
  std::vector<std::string> names;
  for (GameObject* e : root->children()) names.push_back(e->name);
  ASSERT_EQ(names.size(), 16u);
  EXPECT_EQ(names[0], "PassedLevelItem");
  EXPECT_EQ(names[1], "UnPassedLevelItem");
  // The third star takes colour 0 with three stars and colour 1 with fewer, so a win with two
  // stars expects `starColor[1]`.
  EXPECT_EQ(root->GetChild(0)->Find("Star3")->GetComponent<platform::Image>()->color,
            c.starColor[stars == 3 ? 0 : 1]);
  Tap(*Find("Canvas/ChooseLevelPanel/NextButton"));
  EXPECT_EQ(TextOf("Canvas/ChooseLevelPanel/LevelIndexText"), "2 / 4");
  for (const std::string& line : log.Errors()) ADD_FAILURE() << line;
}

// Level 1 teaches: the pile grows in and is seen before the new-item question; then the hand
// points at the win line's first item until the first tap, and again at the next one after a
// few idle seconds.
TEST_F(ShippedFirstLevelTest, TheHandShowsTheFirstLevelsNextTap) {
  Load("MainScene");
  GameControl& c = *GameControl::Instance;
  Tap(*Find("Canvas/StartPanel/PlayButton"));
  Advance(0.4f);
  Tap(*Find("Canvas/ChooseLevelPanel/LevelItemRoot")->GetChild(0));
  ASSERT_TRUE(c.isGaming);
  GameObject* hand = Find("Canvas/GamePanel/TapGuide/Hand");
  auto* guide = Find("Canvas/GamePanel/TapGuide")->GetComponent<TapGuide>();
  ASSERT_TRUE(hand && guide);

  GameItemRoot* root = GameItemRoot::Instance.get();
  ASSERT_NE(root, nullptr);
  // A negative value means the pile has not yet been seen fully grown. The predicate stores the
  // time just once, at the first frame where each holder has reached full scale.
  float grownAt = -1;
  ASSERT_TRUE(FramesUntil(4, [&] {
    bool grown = true;
    for (GameObject* holder : root->gameObject().children())
      grown = grown && holder->transform().localScale().x >= 1.0f;
    if (grown && grownAt < 0) grownAt = engine.clock().time;
    return Dialog() != nullptr;
  }));
  ASSERT_GE(grownAt, 0) << "the whole pile had grown in before the question";
  // The tolerance of 0.02 s covers one frame of 1/60 s, about 0.017 s, since both moments are
  // sampled once a frame.
  EXPECT_GE(engine.clock().time - grownAt, GameItemRoot::kPromptLookSeconds - 0.02f)
      << "and stood in view for a moment";
  EXPECT_FALSE(hand->activeSelf()) << "no hand while the question is open";

  Tap(*Dialog()->Find("CloseButton"));
  Advance(0.5f);
  ASSERT_GT(c.gameStartTime, 0);
  // The expected target comes from the guide's own first line of taps and the items still
  // standing, so the same check serves before and after a tap.
  auto expectPointingAt = [&](const char* name) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(hand->activeSelf());
    GameObject* target = TapGuide::NextStanding(*root, guide->lines[0].taps);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetChild(0)->name, name);
    // The fingertip (the hand's pivot) within a bob of the item's middle on screen.
    const auto* rect = hand->GetComponent<platform::RectTransform>();
    const auto* canvas = hand->GetComponentInParent<platform::Canvas>();
    // The anchored position is taken as an offset from the screen's centre in canvas units. Scaled
    // to pixels and moved by half the screen, (0, -200) at scale 1 on a 1000 by 2000 screen
    // becomes (500, 800).
    const glm::vec2 tip = rect->anchoredPosition() * canvas->scaleFactor() +
                          glm::vec2(engine.screen().width, engine.screen().height) * 0.5f;
    const glm::vec3 item = platform::Camera::main(scene)->WorldToScreenPoint(
        target->GetChild(0)->transform().position());
    // The allowance is 30 canvas units, scaled like the tip: 60 pixels at a scale factor of 2.
    EXPECT_LT(glm::distance(tip, glm::vec2(item)), 30 * canvas->scaleFactor());
  };
  expectPointingAt("GiftBox");
  TapWorld(*Named(c.itemPosition.get(), "GiftBox"));
  engine.Frame();
  EXPECT_FALSE(hand->activeSelf()) << "gone at the first tap";
  // Stops half a second short of the idle time; the next advance of one second ends about half a
  // second past it, so the hand's return is bracketed from both sides.
  Advance(guide->idleSeconds - 0.5f);
  EXPECT_FALSE(hand->activeSelf()) << "back only after the idle seconds";
  Advance(1.0f);
  expectPointingAt("Crate");
  EXPECT_EQ(engine.GetSubsystem<platform::PointerRaycaster>()->nearRadius(),
            GameControl::kFingerRadius)
      << "a tap beside an item may still take it";
  for (const std::string& line : log.Errors()) ADD_FAILURE() << line;
}

}  // namespace
}  // namespace velloran::testing
