// The in-level menu, the language and settings popups, the clipboard and the screenshot buttons.
#include <functional>

#include "game/game_control.h"
#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/services/clipboard.h"
#include "platform/ui/button.h"
#include "platform/ui/popup.h"
#include "ui/ui_manager.h"

namespace velloran {

using platform::GameObject;
using platform::Log;

namespace {

void Wire(platform::Popup& popup, const char* child, std::function<void()> action) {
  GameObject* go = popup.gameObject().Find(child);
  auto* button = go ? go->GetComponent<platform::Button>() : nullptr;
  if (!button) {
    Log::Error("'", popup.gameObject().name, "' has no Button '", child, "'");
    return;
  }
  button->onClick.AddListener(std::move(action));
}

}  // namespace

platform::Popup* GameControl::OpenMenuPopup(const char* asset) {
  UiManager* ui = UiManager::Instance.get();
  if (!ui || !ui->GameMenuPanel) {
    Log::Error("'", asset, "': no GameMenuPanel to open it under");
    return nullptr;
  }
  auto prefab = engine().assets().Load(asset);
  GameObject* go = prefab ? scene().Instantiate(*prefab, ui->GameMenuPanel.get()) : nullptr;
  if (!go) {
    Log::Error("'", asset, "' is missing or broken; nothing opened");
    return nullptr;
  }
  auto* popup = go->GetComponent<platform::Popup>();
  if (!popup) {
    Log::Error("'", asset, "' has no Popup on its root");
    return nullptr;
  }
  popup->Open();
  return popup;
}

void GameControl::GameMenuOpen() {
  GamePause("GameMenu");
  platform::Popup* popup = OpenMenuPopup("UI/MenuPopup");
  if (!popup) {
    // No menu to close again: do not leave the game paused behind nothing.
    GameResume("GameMenu");
    return;
  }
  platform::Ref<GameControl> self(this);
  platform::Ref<platform::Popup> menu(popup);
  Wire(*popup, "ReplayButton", [self, menu] {
    GameResume("GameMenu");
    if (self) self->Restart();
    if (menu) menu->Close();
  });
  Wire(*popup, "LevelButton", [self, menu] {
    GameResume("GameMenu");
    if (self) self->BackToMain();
    if (menu) menu->Close();
  });
  Wire(*popup, "ContinueButton", [menu] {
    GameResume("GameMenu");
    if (menu) menu->Close();
  });
}

void GameControl::OpenChangeLanguagePanel() {
  OpenMenuPopup("UI/LanguagePopup");
}

void GameControl::OpenSettingsPanel() {
  OpenMenuPopup("UI/SettingsPopup");
}

void GameControl::CopyString(const std::string& str) {
  // The clipboard service is the system clipboard whenever there is one, so this one call
  // covers both the text-editing copy and the service.
  if (auto* clipboard = engine().GetSubsystem<platform::Clipboard>()) {
    clipboard->SetText(str);
  } else {
    Log::Warning("CopyString: no clipboard service; nothing copied");
  }
}

void GameControl::ShareInvitation() {
  CopyString(GetTranslation("我在玩Velloran，帮猫咪平安落地，一起来玩吧！"));
  if (UiManager* ui = UiManager::Instance.get())
    ui->ShowTips(GetTranslation("邀请已复制，快分享给朋友吧！"), false);
}

// Sharing screenshots is not part of this game.
void GameControl::ScreenshotShare() {}
void GameControl::SaveOneScreenshot() {}
void GameControl::ShareLastScreenshoot() {}

}  // namespace velloran
