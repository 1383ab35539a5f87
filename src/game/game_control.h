#pragma once
// The game's spine: the state of play, the screens, the level lifecycle, the pause registry,
// progress in the preference store and the translation lookup. One object of the main scene;
// everything else reaches it through GameControl::Instance.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "items/item_info.h"
#include "online/leader_board.h"
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/time/routine.h"

namespace platform {
class Popup;
}

namespace platform {
class Prefab;
struct BoundingBox;
}  // namespace platform

namespace velloran {

class AnalyticsManager;
struct LevelRank;
struct Room;

class GameControl final : public platform::Behaviour {
 public:
  static constexpr std::chrono::sys_seconds kNoCoinAdsTime{
      std::chrono::sys_days{std::chrono::year{1} / 1 / 1}};

  /// The three angles the camera buttons turn the pile view between.
  enum class CameraPosition { orig = 0, left = 1, right = 2 };

  /// A finger's radius (about 7 mm on a phone), in pixels of a 720-pixel-wide screen: a tap that
  /// misses every item goes to the one item, if only one, drawn that near.
  static constexpr float kFingerRadius = 72;
  /// Satiety points every level start costs the cat.
  static constexpr int kLevelStartRepletion = 4;

  // --- The record, in declaration order. ---

  /// The registered controller; reads as empty once its scene is gone.
  static platform::Ref<GameControl> Instance;
  bool isGaming = false;
  /// Object templates are content asset paths ("Prefabs/StartItem"), built on each use.
  std::string startItem;
  platform::Ref<platform::GameObject> itemPosition;
  std::string ItemDestroyEffect;
  std::string ItemClickEffect;
  std::string catHitGroundEffect;
  std::string bombEffect;
  std::string starEffect;
  platform::Ref<platform::GameObject> mainCamera;
  platform::Ref<platform::GameObject> startCamera;
  platform::Ref<platform::GameObject> gameCamera;
  platform::Ref<platform::GameObject> chooseLevelCamera;
  platform::Ref<platform::GameObject> shopCamera;
  platform::Ref<platform::GameObject> catRoomCamera;
  platform::Ref<platform::GameObject> cameraRoot;
  platform::Ref<platform::GameObject> dropCatImageRoot;
  platform::Ref<platform::GameObject> shopItemRoot;
  platform::Ref<platform::GameObject> curRoomRoot;
  platform::Ref<platform::GameObject> itemInfoRoot;
  /// Draws the encyclopedia's model over the screen while the panel is open.
  platform::Ref<platform::GameObject> itemInfoCamera;
  int curLevel = 0;
  CameraPosition cameraPosition = CameraPosition::orig;
  int levelAddCoin = 0;
  int gameItemCount = 0;
  int clickItemCount = 0;
  /// Seconds of the scaled game clock; 0 while the level timer has not started.
  float gameStartTime = 0;
  /// 0 while the level timer runs.
  float gameEndTime = 0;
  float gameTime = 0;
  bool stopGameItemTouch = false;
  /// [0] a gained star, [1] a missing one.
  std::array<glm::vec4, 2> starColor{glm::vec4(0.99607843f, 0.8117647f, 0.34509805f, 1.0f),
                                     glm::vec4(0.78431374f, 0.78431374f, 0.78431374f, 0.4627451f)};
  int curLevelGroupIndex = 0;
  int lastLevelGroupIndex = 0;
  int maxLevelGroupIndex = 3;
  int maxLevelItemCount = 16;
  int maxShopItemCount = 0;
  bool isSkipLevel = false;
  int shopSelelctedIndex = 0;
  static int adsAddCoinCount;
  /// UTC, so the stored time reads back the same on every machine; the minimum
  /// (0001-01-01 00:00:00) until a coin ad has paid out.
  std::chrono::sys_seconds lastAddCoinAdsTime{kNoCoinAdsTime};
  std::vector<int> usedRandomLevelIndex;
  std::vector<int> unUsedRandomLevelIndex;
  int randomLevelIndex = 0;
  bool isRandomMood = false;
  static int replayAdsCount;
  bool isFromCatRoom = false;
  platform::Ref<platform::GameObject> roomCatObj;
  static int replayCount;
  int feedPrice = 20;
  int curItemInfoIndex = 0;
  /// The shown encyclopedia entry's ItemInfo; empty when the entry has none.
  platform::Ref<ItemInfo> curItemInfo;
  /// The entry assets of "ItemInfo", in folder order; loaded on first use.
  std::vector<std::shared_ptr<const platform::Prefab>> itemInfoObjs;
  bool isGamingItemInfo = false;
  bool isRefreshLevel = false;
  static std::vector<std::string> PauseId;
  bool isEaspe = false;
  std::chrono::seconds addCoinAdsWait{1};
  std::string coinKey = "Coin";
  std::function<void()> onAdsCountDownEnd;
  float adsCountDownTime = 0;
  static int maxRankItemCount;
  /// Rows of the leaderboard last read.
  std::vector<LevelRank> ranks;
  std::string lastScreenShotPath;

  // --- Engine callbacks. ---

  /// Creation: registers the instance and clears the item anchor at once.
  void Awake() override;
  /// Start-up on the first frame.
  void Start() override;
  /// The level timer display and the back key.
  void Update() override;
  void Fields(platform::FieldVisitor& v) override;

  // --- Level lifecycle. ---

  void GameStart();
  void Restart();
  void NextLevel();
  void BackToMain();
  void BackToChooseLevel();
  void RefreshGameItemCountText();

  // --- Level grid. ---

  void OpenChooseLevelPanel();
  void CloseChooseLevelPanel();
  void LastLevelGroup();
  void NextLevelGroup();
  /// A level record as the grid shows it: values a damaged store may hold outside -1..3 are
  /// clamped into that range.
  static int GridLevelStar(int stored);

  // --- Encyclopedia. ---

  void OpenItemInfoPanel();
  void OpenGamingItemInfoPanel(int itemInfoIndex);
  void CloseItemInfoPanel();
  void LastItemInfo();
  void NextItemInfo();

  // --- Pause registry. ---

  static void GamePause(const std::string& pauseId);
  static void GameResume(const std::string& pauseId);
  static bool IsPause();

  // --- Translation. ---

  /// The current language's text for a source text, or the source itself when there is none.
  static std::string GetTranslation(std::string_view text);
  /// Replaces each of the game's special characters by a space and upper-cases the result.
  static std::string RemoveSpecialCharacter(std::string_view hexData);

  // --- Camera turns. ---

  void GameCameraOrig();
  void GameCameraLeft();
  void GameCameraRight();
  /// The box of everything drawn of the level's bodies (items and cat), world metres; false
  /// when there is none.
  static bool PileBounds(const platform::GameObject& level, platform::BoundingBox& out);

  // --- Menus, clipboard, screenshots. ---

  void GameMenuOpen();
  void OpenChangeLanguagePanel();
  /// Music, sound and language, over whatever is shown (the main screen or the pause menu).
  void OpenSettingsPanel();
  void CopyString(const std::string& str);
  /// The win popups' share buttons: a short invitation naming the game goes to the clipboard,
  /// and a tip says so.
  void ShareInvitation();
  void ScreenshotShare();
  void SaveOneScreenshot();
  void ShareLastScreenshoot();

  // --- The room shop and the cat room (src/room/game_control_room.cpp). ---

  void OpenShopPanel();
  void OpenCatRoomShopPanel();
  void CloseShopPanel();
  void NextShopItem();
  void LastShopItem();
  void OpenCatRoomPanel();
  void CloseCatRoomPanel();
  /// Throws one falling cat picture onto the cat room.
  void DropCatImage();

  // --- Progress store. ---

  int GetCoinCount();
  /// Adds (or, negative, pays) coins; false when the balance would go below 0 or overflow.
  bool AddCoin(int coin);
  void RefreshGameCoinText();
  /// Every label of the cat's satiety (main screen, grid, level, the cat room's bar) shows the
  /// stored value; run wherever satiety changes or a screen that shows it opens.
  void RefreshRepletionTexts();
  /// Keeps the best value: a level record never decreases.
  void SaveLevelStar(int levelIndex, int star);
  /// -1 for a locked level, 0 unlocked, 1..3 the best rating.
  int GetLevelStar(int levelIndex);
  void SetReplayCountTexts();
  /// Starts the level timer once; never after the cat has landed (the time would go negative).
  void SetGameStartTime();
  void SetGameEndTime();

  // --- Coin ads (game_control_coin_ads.cpp). ---

  /// Opens the add-coin popup under GameMenuPanel; the game is not paused.
  void AddCoinAdsButtonClick();
  /// No countdown in this game: both do nothing, and `onEnd` never runs.
  void StartAdsCountDown(float waitTime, std::function<void()> onEnd);
  void StopAdsCountDown();
  /// Seconds until the next coin ad may be offered: the rest of `wait` after `last`, never more
  /// than `wait` (a clock set back cannot block coin ads); 0 or less when it may be offered now.
  static double CoinAdsWaitSeconds(std::chrono::sys_seconds last, std::chrono::sys_seconds now,
                                   std::chrono::seconds wait);

  /// The replays a channel grants before any earned by ads.
  static int ReplayBaseForChannel(std::string_view channel);
  /// maxLevelItemCount x (maxLevelGroupIndex + 1), without overflow: both come from content.
  std::int64_t LevelCount() const;

 private:
  void SetStartItem();
  void ClearAllChildren(platform::GameObject& root);
  /// Builds the level `path` under `itemPosition` and wires its items. Without a place to build
  /// it or a level that builds, logs for `caller` and goes back to the main screen.
  bool BuildLevel(std::string_view caller, const std::string& path,
                  const std::shared_ptr<const platform::Prefab>& prefab);
  /// A new level's coins, taps and times start from nothing, its items tappable; the grid will
  /// reopen on the page shown now.
  void ResetLevelRun();
  void RefreshStartUi();
  void ResetReplayCount();

 public:
  // Run from other parts' closures (the ad manager's reward, the satiety tip) and from tests.
  /// The reward of the extra-replay ad: one more earned replay, the pool refilled.
  void AddReplayCountReward();
  /// Back to the main screen, then the cat room a moment later (a level start refused for
  /// lack of satiety).
  void GoToCatRoom();

 private:
  /// Builds a template (a content asset path) under `parent`; null with a log line when the
  /// asset is missing.
  platform::GameObject* InstantiateTemplate(const std::string& path, platform::GameObject* parent);
  /// The translation table's term for a source text: special characters out, trailing white
  /// space trimmed.
  static std::string TermOf(std::string_view text);
  void UpdateTimerText();
  /// Places the level camera so that the pile fills most of the screen at every angle; once, as
  /// the level is built.
  void FrameLevelCamera(const platform::GameObject& level);
  /// Turns the camera pivot to `position`, at once or eased.
  void TurnCameraTo(CameraPosition position, bool eased);
  /// Degrees the pivot is turned now (between angles during an eased turn).
  float cameraYaw_ = 0;
  void UpdateBackKey();
  /// Leaves the level for the grid on the page of the level left, spending nothing.
  void ShowChooseLevelFromLevel();
  void RefreshChooseLevelPanel();
  /// The tap action of an open or won grid entry.
  void StartLevelFromGrid(int levelIndex, bool capForcedAds);
  void SetItemInfoObj();
  void RefreshItemInfoPanel();
  bool negativeCoinLogged_ = false;

  // The cat screens and satiety (src/room/game_control_room.cpp).
  void AddCatRepletion(int add);
  /// Every level start, numbered or challenge, costs the cat 4 satiety. With none left the
  /// start is refused with the tip that leads to the cat room; false then.
  bool SpendLevelStartRepletion();
  /// Builds the cake first, then charges the coins and credits its satiety in one commit.
  void FeedCat();
  /// The cake created above the room cat, or null.
  platform::GameObject* SetFeedFood();
  void RefreshShopItem();
  void ClearAllShopItem();
  /// Room `id` can be shown once sold: its asset loads (logged when it does not).
  bool RoomDeliverable(int id);
  void BuyRoom(Room& shopRoom);
  void AdsBuyRoom(Room& shopRoom);
  /// Raises a room bought or won by an ad from not owned to grade 0 and makes it current.
  void GrantRoom(Room& shopRoom);
  void UpdateRoom(Room room);
  void RefreshCatRoomPanel();
  void SetCurRoom();
  void SetRoomObjGrade(platform::GameObject& curRoom, int roomGrade);
  void CreateRoomCat();
  /// The pausing "not enough coins" dialog; both buttons offer coins for an ad.
  void ShowNotEnoughCoins();
  void PlayButtonSound();
  void PlayPurchaseSound();
  /// Cake turns and picture offsets; seeded so scripted runs repeat.
  std::minstd_rand roomRandom{15};
  /// Builds a popup asset under GameMenuPanel and opens it; null with a log line when it cannot.
  platform::Popup* OpenMenuPopup(const char* asset);
  void PlayAddCoinAds();
  /// The stored time of the last coin ad (epoch seconds, UTC); the field's value without one,
  /// the minimum for a text that is not a time.
  std::chrono::sys_seconds GetLastCoinAdsTime();
  void SetLastCoinAdsTime();
  /// The coin ad paid out: coin texts, stored time, the popup again and the tip.
  void CoinAdsReward();
  /// Counts the wait down on the image's label in real time, then hides the image.
  platform::Routine HideCoinAdsWait(platform::Ref<platform::GameObject> image, double seconds);

  // Calls into parts of the game that arrive later; each says what it waits for
  // (game_control_hooks.cpp).
  void PlayForcedAd();
  void RequestExtraReplayAd();
  void AttachLevelItemRoot(platform::GameObject& level);
  void LoadCoinAdsTime();
  std::string ChannelName();

  // Challenge mode (game_control_challenge.cpp).
 public:
  /// Starts the current challenge level once every numbered level is unlocked and the cat has
  /// satiety left; draws one when there is none.
  void RandomGameStart();
  /// Draws the next challenge level (a new cycle when the pool is empty) and stores it.
  void RefreshRandomLevelIndex();
  /// A new challenge level, started at once.
  void RefreshRandomLevel();

 private:
  /// First level index of the challenge pool; the pool runs to LevelCount() - 1.
  static constexpr int kFirstRandomLevel = 5;
  void LoadUsedRandomIndex();
  void LoadUnUsedRandomIndex();
  void LoadRandomLevelIndex();
  void SaveRandomLevelIndex();
  void SaveUsedRandomIndex();
  bool IsPlayableRandomLevel(int index);

  // The leaderboard panel (game_control_leaderboard.cpp).
 public:
  void OnRankButtonClick();
  void ShowNameInputPanel();
  /// The name field's end-of-edit handler.
  void CheckAndSavePlayerName(const std::string& input);
  void CloseNameInputPanel();
  void RefreshLeaderboard();
  void ShowAllLevelRanks(const std::vector<LevelRank>& levelRanks);
  /// The board could not be read: says so on the panel and keeps the rows shown.
  void ShowLeaderboardFailure();
  void SetLevelRankItem();
  void CloseLeaderboardPanel();

 private:
  /// The panel's status line: loading, failure or an empty board; hidden for "".
  void SetLeaderboardStatus(const std::string& sourceText);
  uint64_t nameEditListener_ = 0;

  // Level results (game_control_results.cpp).
 public:
  /// The rewarded ads the result popups ask for; the values are the ad manager's RewardType.
  enum class ResultAd { SkipLevel = 1, CoinMultiply = 2, RefreshLevel = 4, SimpleSkipLevel = 5 };

  /// The cat came to rest upright: rates and pays the level, saves the record, opens the win
  /// popup. Only while in play; a challenge level with counted items left fails instead.
  void GameSuccess();
  /// The cat died or came to rest tilted: opens the fail popup. Only while in play.
  void GameFail();
  /// Opens the level's targets over the in-level menu panel.
  void ShowLevelTarget();

  /// 1..3: one for winning, one for a time within the item count (seconds), one for every
  /// counted item removed.
  static int LevelStarRating(float gameTime, int gameItemCount, int clickItemCount);
  /// Coins for a won numbered level (curLevel counted from 0).
  static int LevelWinCoins(int rating, int clickItemCount, int curLevel);
  /// Coins for a won challenge level.
  static int ChallengeWinCoins(int curLevel, int clickItemCount);
  /// SkipLevel while the next level is still locked, SimpleSkipLevel otherwise.
  ResultAd SkipLevelAdType();

  // What the ads pay besides coins, run once the ad has been watched to the end (the ad manager
  // has already added levelAddCoin x 9 coins and multiplied levelAddCoin by 10 for the
  // multiplies). `popup` is the result popup the offer was made from.
  void LevelCoinMultiplyReward(const platform::Ref<platform::GameObject>& popup);
  void RandomCoinMultiplyReward(const platform::Ref<platform::GameObject>& popup);
  void SkipLevelReward();
  void RefreshLevelReward();

 private:
  /// Builds a result popup under `panel` and opens it; null with a log line when it cannot.
  platform::GameObject* OpenResultPopup(const platform::Ref<platform::GameObject>& panel,
                                        const char* asset);
  void ShowRewardAddedTips();
  // Calls into parts that arrive later (game_control_results.cpp).
  void PlayResultAd(ResultAd type, std::function<void()> rewardAction);
  void ReportLevelAnalytics(void (AnalyticsManager::*report)(std::string_view));
};

}  // namespace velloran
