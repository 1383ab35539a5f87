// The main scene as the game loads it: every reference of the two managers finds its object,
// and the first frame leaves the main screen showing.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "game/game_control.h"
#include "game/game_test_support.h"
#include "platform/app/scene_manager.h"
#include "platform/assets/assets.h"
#include "platform/render/camera.h"

namespace velloran::testing {
namespace {

using platform::GameObject;

/// Walks a component's fields and notes each reference (list elements included) and each text.
class FieldCensus final : public platform::FieldVisitor {
 public:
  struct Entry {
    std::string name;
    bool set;
  };
  std::vector<Entry> refs;
  std::vector<std::pair<std::string, std::string>> texts;

  void Field(const char*, bool&) override {}
  void Field(const char*, int&) override {}
  void Field(const char*, float&) override {}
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
  void List(const char* name, platform::ListAccess& list) override {
    if (list.Size() == 0) refs.push_back({std::string(name) + " (empty list)", false});
    for (size_t i = 0; i < list.Size(); ++i) {
      list_ = std::string(name) + "[" + std::to_string(i) + "]";
      list.VisitElement(i, *this);
    }
    list_.clear();
  }
  void Struct(const char*, platform::StructAccess&) override {}
  using FieldVisitor::Field;

 private:
  std::string Name(const char* name) const { return list_.empty() ? name : list_; }
  std::string list_;
};

class MainSceneTest : public GameTest {
 protected:
  MainSceneTest() = default;
  void Load(const char* scene) {
    ASSERT_TRUE(scenes.LoadScene(scene));
    engine.Frame();
  }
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
  for (platform::Component* manager :
       {static_cast<platform::Component*>(GameControl::Instance.get()),
        static_cast<platform::Component*>(UiManager::Instance.get())}) {
    FieldCensus census;
    manager->Fields(census);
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
  for (GameObject* panel :
       {manager.GamePanel.get(), manager.ChooseLevelPanel.get(), manager.ShopPanel.get(),
        manager.CatRoomPanel.get(), manager.ItemInfoPanel.get(), manager.LeaderBoardPanel.get()}) {
    EXPECT_EQ(Alpha(panel), 0) << panel->name;
    EXPECT_FALSE(TakesInput(panel)) << panel->name;
  }
  const auto cameras = platform::Camera::allCameras(scene);
  ASSERT_EQ(cameras.size(), 1u);
  EXPECT_EQ(&cameras[0]->gameObject(), c.startCamera.get());
  ASSERT_EQ(c.itemPosition->childCount(), 1u);
  EXPECT_EQ(c.itemPosition->GetChild(0)->name, "StartItem");
  EXPECT_EQ(manager.CoinCountText->text, "0");
  EXPECT_FALSE(manager.StopTouchPanel->activeSelf());
}

TEST_F(ShippedMainSceneTest, TheLogoSceneHandsOverToTheMainScene) {
  Load("LogoScene");
  for (int i = 0; i < 300 && scenes.activeSceneName() != "MainScene"; ++i) {
    engine.Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(scenes.activeSceneName(), "MainScene");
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

}  // namespace
}  // namespace velloran::testing
