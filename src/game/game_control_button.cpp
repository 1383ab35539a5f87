/*
 * Ties scene buttons to controller operations by name. A fixed table maps each name to a closure
 * that calls one GameControl method, apart from the entry that just shows a tip. Awake checks the
 * component's name against that table and adds a click listener to the Button on the same object;
 * a click then runs the table's closure on the registered controller. The name must be in place
 * before Awake, since one missing from the table leaves the button unhooked.
 */
#include "game/game_control_button.h"

#include <functional>
#include <map>

#include "game/game_control.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "ui/ui_manager.h"

namespace velloran {

using platform::Log;

namespace {

using Operation = std::function<void(GameControl&, const std::string& argument)>;

// Built once, on the first call, so it does not depend on the order in which the program's other
// statics are set up. Callers share the one const table.
const std::map<std::string, Operation>& Operations() {
  // Only CopyString reads the argument; the other closures leave it unnamed, so a text set next to
  // them has no effect.
  static const std::map<std::string, Operation> table = {
      {"GameMenuOpen", [](GameControl& c, const std::string&) { c.GameMenuOpen(); }},
      {"GameCameraLeft", [](GameControl& c, const std::string&) { c.GameCameraLeft(); }},
      {"GameCameraRight", [](GameControl& c, const std::string&) { c.GameCameraRight(); }},
      {"OpenChangeLanguagePanel",
       [](GameControl& c, const std::string&) { c.OpenChangeLanguagePanel(); }},
      {"OpenSettingsPanel", [](GameControl& c, const std::string&) { c.OpenSettingsPanel(); }},
      {"CopyString", [](GameControl& c, const std::string& text) { c.CopyString(text); }},
      {"Restart", [](GameControl& c, const std::string&) { c.Restart(); }},
      {"NextLevel", [](GameControl& c, const std::string&) { c.NextLevel(); }},
      {"BackToMain", [](GameControl& c, const std::string&) { c.BackToMain(); }},
      {"BackToChooseLevel", [](GameControl& c, const std::string&) { c.BackToChooseLevel(); }},
      {"ScreenshotShare", [](GameControl& c, const std::string&) { c.ScreenshotShare(); }},
      {"SaveOneScreenshot", [](GameControl& c, const std::string&) { c.SaveOneScreenshot(); }},
      {"ShareLastScreenshoot",
       [](GameControl& c, const std::string&) { c.ShareLastScreenshoot(); }},
      {"ShowLevelTarget", [](GameControl& c, const std::string&) { c.ShowLevelTarget(); }},
      {"OpenChooseLevelPanel",
       [](GameControl& c, const std::string&) { c.OpenChooseLevelPanel(); }},
      {"CloseChooseLevelPanel",
       [](GameControl& c, const std::string&) { c.CloseChooseLevelPanel(); }},
      {"LastLevelGroup", [](GameControl& c, const std::string&) { c.LastLevelGroup(); }},
      {"NextLevelGroup", [](GameControl& c, const std::string&) { c.NextLevelGroup(); }},
      {"OpenItemInfoPanel", [](GameControl& c, const std::string&) { c.OpenItemInfoPanel(); }},
      {"CloseItemInfoPanel", [](GameControl& c, const std::string&) { c.CloseItemInfoPanel(); }},
      {"LastItemInfo", [](GameControl& c, const std::string&) { c.LastItemInfo(); }},
      {"NextItemInfo", [](GameControl& c, const std::string&) { c.NextItemInfo(); }},
      {"OpenShopPanel", [](GameControl& c, const std::string&) { c.OpenShopPanel(); }},
      {"OpenCatRoomShopPanel",
       [](GameControl& c, const std::string&) { c.OpenCatRoomShopPanel(); }},
      {"CloseShopPanel", [](GameControl& c, const std::string&) { c.CloseShopPanel(); }},
      {"NextShopItem", [](GameControl& c, const std::string&) { c.NextShopItem(); }},
      {"LastShopItem", [](GameControl& c, const std::string&) { c.LastShopItem(); }},
      {"OpenCatRoomPanel", [](GameControl& c, const std::string&) { c.OpenCatRoomPanel(); }},
      {"CloseCatRoomPanel", [](GameControl& c, const std::string&) { c.CloseCatRoomPanel(); }},
      {"DropCatImage", [](GameControl& c, const std::string&) { c.DropCatImage(); }},
      {"RandomGameStart", [](GameControl& c, const std::string&) { c.RandomGameStart(); }},
      {"OnRankButtonClick", [](GameControl& c, const std::string&) { c.OnRankButtonClick(); }},
      {"CloseNameInputPanel", [](GameControl& c, const std::string&) { c.CloseNameInputPanel(); }},
      {"CloseLeaderboardPanel",
       [](GameControl& c, const std::string&) { c.CloseLeaderboardPanel(); }},
      {"AddCoinAdsButtonClick",
       [](GameControl& c, const std::string&) { c.AddCoinAdsButtonClick(); }},
      {"ComingSoon",
       [](GameControl&, const std::string&) {
         // This entry calls no controller method, but Run still wants a registered GameControl
         // before it gets here. Without a UiManager the click does nothing.
         if (UiManager* ui = UiManager::Instance.get())
           ui->ShowTips(GameControl::GetTranslation("敬请期待"), false);
       }},
  };
  return table;
}

}  // namespace

// Names come out sorted by the map's key order, not in the order the table is written.
std::vector<std::string> GameControlButton::OperationNames() {
  std::vector<std::string> names;
  for (const auto& [name, op] : Operations()) names.push_back(name);
  return names;
}

void GameControlButton::Awake() {
  // Run looks the name up with at(), which throws on a missing key, so a name that fails here must
  // not get a listener.
  if (!Operations().count(operation)) {
    Log::Error("GameControlButton on '", gameObject().path(), "': unknown operation '", operation,
               "'");
    return;
  }
  auto* button = GetComponent<platform::Button>();
  if (!button) {
    Log::Error("GameControlButton on '", gameObject().path(), "' has no Button next to it");
    return;
  }
  // The closure holds a Ref instead of a bare this, so a click that comes after the component is
  // gone finds it empty and does nothing.
  platform::Ref<GameControlButton> self(this);
  button->AddPersistentListener([self] {
    if (self) self->Run();
  });
}

void GameControlButton::Run() {
  // The controller is looked up at each click and not kept from Awake, so it does not matter which
  // of the two objects wakes first.
  if (!GameControl::Instance) {
    Log::Error("button '", gameObject().path(), "': no GameControl for '", operation, "'");
    return;
  }
  Operations().at(operation)(*GameControl::Instance, argument);
}

void GameControlButton::Fields(platform::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("operation", operation);
  v.Field("argument", argument);
}

}  // namespace velloran
