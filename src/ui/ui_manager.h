#pragma once
// Holds the scene's panels, labels and containers, and offers the panel fades, the tips dialog
// and the named touch blocks. One object of the main scene, reached through UiManager::Instance.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "ui/ui_scroll_control.h"

namespace velloran {

class UiManager final : public platform::Behaviour {
 public:
  /// Seconds a panel takes to fade in or out (game time).
  static constexpr float kPanelFadeSeconds = 0.3f;

  // --- The record, in declaration order. ---

  static platform::Ref<UiManager> Instance;
  platform::Ref<platform::GameObject> GameSuccessPanel;
  platform::Ref<platform::GameObject> GameFailPanel;
  platform::Ref<platform::GameObject> GameMenuPanel;
  platform::Ref<platform::GameObject> StartPanel;
  platform::Ref<platform::GameObject> GamePanel;
  platform::Ref<platform::GameObject> ChooseLevelPanel;
  platform::Ref<platform::GameObject> ShopPanel;
  platform::Ref<platform::GameObject> CatRoomPanel;
  platform::Ref<platform::GameObject> ItemInfoPanel;
  platform::Ref<platform::GameObject> ScreenshootPanel;
  platform::Ref<platform::GameObject> AdsCountDownPanel;
  platform::Ref<platform::GameObject> StopTouchPanel;
  platform::Ref<platform::Text> GameTimeText;
  platform::Ref<platform::Text> CoinCountText;
  platform::Ref<platform::Text> ShopCoinCountText;
  platform::Ref<platform::Text> catRoomCountText;
  platform::Ref<platform::Text> ClickItemCountText;
  platform::Ref<platform::Text> levelIndexText;
  platform::Ref<platform::Text> gamingLevelText;
  platform::Ref<platform::Text> shopItemName;
  std::vector<platform::Ref<platform::Text>> replayCountTexts;
  /// Every label that shows the cat's satiety (main screen, grid, level).
  std::vector<platform::Ref<platform::Text>> repletionTexts;
  platform::Ref<platform::GameObject> levelItemRoot;
  platform::Ref<platform::GameObject> TipsRoot;
  platform::Ref<platform::GameObject> gifExportPanel;
  platform::Ref<platform::Image> gifExportProgress;
  platform::Ref<platform::GameObject> CatRepletion;
  platform::Ref<platform::GameObject> RankItemRoot;
  platform::Ref<platform::GameObject> LeaderBoardPanel;
  platform::Ref<platform::GameObject> NameInputPanel;
  platform::Ref<platform::InputField> PlayerNameInputField;
  /// The leaderboard's recycling list.
  platform::Ref<UIScrollControl> rankScroll;

  void Awake() override;
  void Fields(platform::FieldVisitor& v) override;

  // --- Panels. ---

  /// Fades the panel's group in; its controls react once the fade has ended.
  static void PanelGroupOn(platform::GameObject& canvas);
  static void PanelGroupOn(platform::CanvasGroup& canvas);
  /// Stops the panel's input at once and fades it out; it stays active.
  static void PanelGroupOff(platform::GameObject& canvas);
  static void PanelGroupOff(platform::CanvasGroup& canvas);

  // --- The tips dialog. ---

  /// Shows `tip` (already translated) in a new dialog; with `isPauseGame` the game stays paused
  /// under "Tips" until either button is pressed. Empty callbacks are left out. The dialog, for
  /// a caller that relabels its buttons; null when none could be built.
  platform::GameObject* ShowTips(const std::string& tip, bool isPauseGame,
                                 std::function<void()> onConfirm = {},
                                 std::function<void()> onClose = {});

  // --- Touch blocks. ---

  void SetStopTouchTrue(const std::string& id);
  void SetStopTouchFalse(const std::string& id);
  /// Releases one hold of `id` after `delayTime` seconds of game time.
  void SetStopTouchFalseDelay(const std::string& id, float delayTime);

 private:
  platform::Routine StopTouchFalseDelay(std::string id, float delayTime);

  std::vector<std::string> stopTouchId;
};

}  // namespace velloran
