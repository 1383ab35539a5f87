/*
 * Fades panels, builds tips dialogs and blocks touches for the scene. Awake publishes the object
 * through Instance; the panel fades are static and work on the group they are given, so they need
 * no instance. ShowTips creates a new dialog per call and ties its buttons to a pause named
 * "Tips". The touch blocks share the list stopTouchId: an id is added for each hold, and
 * StopTouchPanel is hidden when a release leaves the list empty.
 */
#include "ui/ui_manager.h"

#include <algorithm>

#include "game/game_control.h"
#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/popup.h"
#include "platform/ui/text.h"

namespace velloran {

using platform::CanvasGroup;
using platform::GameObject;
using platform::Log;

platform::Ref<UiManager> UiManager::Instance;

void UiManager::Awake() {
  Instance = this;
}

void UiManager::Fields(platform::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("GameSuccessPanel", GameSuccessPanel);
  v.Field("GameFailPanel", GameFailPanel);
  v.Field("GameMenuPanel", GameMenuPanel);
  v.Field("StartPanel", StartPanel);
  v.Field("GamePanel", GamePanel);
  v.Field("ChooseLevelPanel", ChooseLevelPanel);
  v.Field("ShopPanel", ShopPanel);
  v.Field("CatRoomPanel", CatRoomPanel);
  v.Field("ItemInfoPanel", ItemInfoPanel);
  v.Field("ScreenshootPanel", ScreenshootPanel);
  v.Field("AdsCountDownPanel", AdsCountDownPanel);
  v.Field("StopTouchPanel", StopTouchPanel);
  v.Field("GameTimeText", GameTimeText);
  v.Field("CoinCountText", CoinCountText);
  v.Field("ShopCoinCountText", ShopCoinCountText);
  v.Field("catRoomCountText", catRoomCountText);
  v.Field("ClickItemCountText", ClickItemCountText);
  v.Field("levelIndexText", levelIndexText);
  v.Field("gamingLevelText", gamingLevelText);
  v.Field("shopItemName", shopItemName);
  v.Field("replayCountTexts", replayCountTexts);
  v.Field("repletionTexts", repletionTexts);
  v.Field("levelItemRoot", levelItemRoot);
  v.Field("TipsRoot", TipsRoot);
  v.Field("gifExportPanel", gifExportPanel);
  v.Field("gifExportProgress", gifExportProgress);
  v.Field("CatRepletion", CatRepletion);
  v.Field("RankItemRoot", RankItemRoot);
  v.Field("LeaderBoardPanel", LeaderBoardPanel);
  v.Field("NameInputPanel", NameInputPanel);
  v.Field("PlayerNameInputField", PlayerNameInputField);
  v.Field("rankScroll", rankScroll);
}

// An object without a CanvasGroup is left as it is, with only a debug line in the log.
void UiManager::PanelGroupOn(GameObject& canvas) {
  if (auto* group = canvas.GetComponent<CanvasGroup>()) {
    PanelGroupOn(*group);
  } else {
    Log::Debug("PanelGroupOn: '", canvas.path(), "' has no CanvasGroup");
  }
}

void UiManager::PanelGroupOn(CanvasGroup& canvas) {
  // A panel that is fully shown is left alone, as the steps below would make it blink and lose its
  // input for 0.3 s. During a fade-in blocksRaycasts is still false, so a second request starts
  // the fade again from alpha 0.
  if (canvas.gameObject().activeSelf() && canvas.blocksRaycasts && canvas.alpha == 1) return;
  canvas.gameObject().SetActive(true);
  canvas.blocksRaycasts = false;
  canvas.interactable = false;
  canvas.alpha = 0;
  // A later fade on the same group replaces this one, completion included, so the last request
  // decides whether the panel ends up taking input.
  platform::Ref<CanvasGroup> group(canvas);
  platform::Tween::Fade(canvas, 1, kPanelFadeSeconds).OnComplete([group] {
    // The panel may be destroyed while the fade runs.
    if (!group) return;
    group->interactable = true;
    group->blocksRaycasts = true;
  });
}

void UiManager::PanelGroupOff(GameObject& canvas) {
  if (auto* group = canvas.GetComponent<CanvasGroup>()) {
    PanelGroupOff(*group);
  } else {
    Log::Debug("PanelGroupOff: '", canvas.path(), "' has no CanvasGroup");
  }
}

void UiManager::PanelGroupOff(CanvasGroup& canvas) {
  // Returns early only for an inactive group. A panel faded out by this method stays active, so a
  // repeated call goes on and fades from 0 to 0.
  if (!canvas.gameObject().activeSelf() && !canvas.blocksRaycasts && canvas.alpha == 0) return;
  canvas.gameObject().SetActive(true);
  // Input goes off before the fade starts, so a disappearing panel cannot be pressed.
  canvas.interactable = false;
  canvas.blocksRaycasts = false;
  platform::Tween::Fade(canvas, 0, kPanelFadeSeconds);
}

// Both null returns come before the pause, so a dialog that could not be built never leaves the
// game paused. A missing label, popup or button is only logged, and the rest of the dialog is
// still set up.
GameObject* UiManager::ShowTips(const std::string& tip, bool isPauseGame,
                                std::function<void()> onConfirm, std::function<void()> onClose) {
  auto prefab = engine().assets().Load("UI/Tips");
  if (!prefab) {
    Log::Error("ShowTips: no 'UI/Tips' asset; the tip '", tip, "' is not shown");
    return nullptr;
  }
  if (!TipsRoot) Log::Error("ShowTips: TipsRoot is not set; the dialog goes to the scene root");
  GameObject* dialog = scene().Instantiate(*prefab, TipsRoot.get());
  if (!dialog) return nullptr;

  if (GameObject* label = dialog->Find("TipText"); label && label->GetComponent<platform::Text>()) {
    label->GetComponent<platform::Text>()->text = tip;
  } else {
    Log::Error("ShowTips: 'UI/Tips' has no Text 'TipText'");
  }
  if (auto* popup = dialog->GetComponent<platform::Popup>()) {
    popup->Open();
  } else {
    Log::Error("ShowTips: 'UI/Tips' has no Popup on its root");
  }

  // Looks up a button by its child's name and logs when it is missing. The result may be null, so
  // it is checked at each use.
  auto buttonAt = [dialog](const char* name) -> platform::Button* {
    GameObject* go = dialog->Find(name);
    auto* button = go ? go->GetComponent<platform::Button>() : nullptr;
    if (!button) Log::Error("ShowTips: 'UI/Tips' has no Button '", name, "'");
    return button;
  };
  platform::Button* confirm = buttonAt("ConfirmButton");
  platform::Button* close = buttonAt("CloseButton");

  // Resume first, so the caller's callback runs in a running game.
  if (isPauseGame) {
    // Pause and resume must use the same name, as the hold is taken and released under it.
    GameControl::GamePause("Tips");
    auto resume = [] { GameControl::GameResume("Tips"); };
    if (confirm) confirm->onClick.AddListener(resume);
    if (close) close->onClick.AddListener(resume);
  }
  // An empty std::function throws when it is called, so only a filled callback is attached.
  if (onConfirm && confirm) confirm->onClick.AddListener(std::move(onConfirm));
  if (onClose && close) close->onClick.AddListener(std::move(onClose));
  return dialog;
}

// The same id may be held several times, and each hold needs its own release. After holds "a", "a"
// and "b", releasing "a" and "b" once each still leaves one "a", and touches stay blocked.
void UiManager::SetStopTouchTrue(const std::string& id) {
  // The hold is recorded even without a panel, so that later releases still match up.
  stopTouchId.push_back(id);
  if (StopTouchPanel) {
    StopTouchPanel->SetActive(true);
  } else {
    Log::Error("SetStopTouchTrue: StopTouchPanel is not set; touches are not blocked");
  }
}

void UiManager::SetStopTouchFalse(const std::string& id) {
  // Removes a single entry; an id that is not in the list changes nothing there.
  if (auto it = std::find(stopTouchId.begin(), stopTouchId.end(), id); it != stopTouchId.end())
    stopTouchId.erase(it);
  if (stopTouchId.empty() && StopTouchPanel) StopTouchPanel->SetActive(false);
}

void UiManager::SetStopTouchFalseDelay(const std::string& id, float delayTime) {
  StartRoutine(StopTouchFalseDelay(id, delayTime));
}

// The id is taken by value because the routine goes on after the caller has returned. A reference
// could point to a string that is gone by the time the wait ends.
platform::Routine UiManager::StopTouchFalseDelay(std::string id, float delayTime) {
  co_await platform::WaitForSeconds{delayTime};
  SetStopTouchFalse(id);
}

}  // namespace velloran
