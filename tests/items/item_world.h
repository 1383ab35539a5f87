#pragma once
// The whole game headless (main scene, real physics, real taps) with small levels built in code
// under the controller's item anchor, for the item set, item and cat tests.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/game_control.h"
#include "items/cat.h"
#include "items/game_item.h"
#include "items/game_item_root.h"
#include "items/item_info.h"
#include "level_player.h"
#include "platform/assets/assets.h"
#include "platform/core/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "ui/ui_manager.h"

namespace velloran::testing {

/// Records log lines while it lives.
class LogLines {
 public:
  LogLines() {
    platform::Log::SetSink([this](platform::LogLevel level, const std::string& line) {
      lines_.emplace_back(level, line);
    });
  }
  ~LogLines() { platform::Log::SetSink({}); }
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;
  bool Has(const std::string& part) const {
    for (const auto& [level, text] : lines_) {
      if (text.find(part) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (const auto& [level, text] : lines_) {
      if (level == platform::LogLevel::Error) out.push_back(text);
    }
    return out;
  }

 private:
  std::vector<std::pair<platform::LogLevel, std::string>> lines_;
};

class ItemWorld : public ::testing::Test {
 public:
  ItemWorld() {
    ItemInfo::guideIndex.clear();
    GameControl::PauseId.clear();
  }
  ~ItemWorld() override {
    ItemInfo::guideIndex.clear();
    GameControl::PauseId.clear();
  }

  GameControl& control() { return player.control(); }
  platform::Scene& scene() { return player.engine().scene(); }
  UiManager& ui() { return *UiManager::Instance; }

  /// An empty level tree under the item anchor, with a static ground whose top is at y = 0.
  platform::GameObject& NewLevel(const std::string& name = "TestLevel") {
    for (platform::GameObject* old : control().itemPosition->children())
      scene().DestroyImmediate(*old);
    platform::GameObject& root = scene().CreateGameObject(name, control().itemPosition.get());
    platform::GameObject& ground = scene().CreateGameObject("Ground", &root);
    ground.tag = "Ground";
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<platform::BoxCollider>().SetSize({12, 1, 12});
    return root;
  }
  /// A box item of `size` metres and `mass` kg with its body on its own object.
  platform::GameObject& Box(platform::GameObject& root, const std::string& name, glm::vec3 position,
                            glm::vec3 size = glm::vec3(1), float mass = 2,
                            const std::string& tag = "Untagged") {
    platform::GameObject& go = scene().CreateGameObject(name, &root);
    go.tag = tag;
    go.transform().SetPosition(position);
    go.AddComponent<platform::BoxCollider>().SetSize(size);
    go.AddComponent<platform::Rigidbody>().SetMass(mass);
    return go;
  }
  /// The game's level cat at `position`, turned by `tiltDegrees` about z.
  platform::GameObject& CatAt(platform::GameObject& root, glm::vec3 position,
                              float tiltDegrees = 0) {
    auto prefab = player.engine().assets().Load("Prefabs/LevelCat");
    platform::GameObject* cat = scene().Instantiate(*prefab, &root);
    cat->transform().SetPosition(position);
    cat->transform().SetEulerAngles({0, 0, tiltDegrees});
    return *cat;
  }
  /// Play as GameStart leaves it: in play, counters cleared, a level without a guide entry.
  void BeginPlay(int level = 5) {
    GameControl& c = control();
    c.isGaming = true;
    c.isRandomMood = false;
    c.stopGameItemTouch = false;
    c.curLevel = level;
    c.clickItemCount = 0;
    c.gameStartTime = 0;
    c.gameEndTime = 0;
    c.gameTime = 0;
    if (c.startCamera) c.startCamera->SetActive(false);
    if (c.gameCamera) c.gameCamera->SetActive(true);
  }
  /// Takes the result popups away, as their buttons would.
  void ClearResults() {
    for (auto* panel : {ui().GameSuccessPanel.get(), ui().GameFailPanel.get()})
      for (platform::GameObject* child : panel->children()) scene().DestroyImmediate(*child);
  }
  GameItemRoot& Attach(platform::GameObject& root) { return root.AddComponent<GameItemRoot>(); }
  /// Attaches the item set and runs until it has released the level.
  GameItemRoot& Release(platform::GameObject& root) {
    GameItemRoot& set = Attach(root);
    for (int i = 0; i < 120 && !set.hasReady; ++i) player.engine().Frame();
    EXPECT_TRUE(set.hasReady);
    return set;
  }
  static platform::GameObject* Holder(platform::GameObject& item) { return item.parent(); }
  void Advance(float seconds) { player.Advance(seconds); }

  /// Tips dialogs open now.
  std::vector<platform::GameObject*> Dialogs() {
    std::vector<platform::GameObject*> out;
    for (platform::GameObject* child : ui().TipsRoot->children()) {
      if (child->name == "Tips" && !child->destroyQueued()) out.push_back(child);
    }
    return out;
  }

  levelcheck::LevelPlayer player;
};

}  // namespace velloran::testing
