// The controller's cat screens: the room shop, the cat room with its cat, upgrades and cakes,
// and the satiety that level starts spend.
#include <algorithm>
#include <random>
#include <string>

#include "ads/ads_manager.h"
#include "ads/analytics_manager.h"
#include "game/game_control.h"
#include "game/ref_helpers.h"
#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "room/cat_date.h"
#include "room/cat_repletion_slider.h"
#include "room/food.h"
#include "room/room.h"
#include "ui/audio_manager.h"
#include "ui/ui_manager.h"

namespace velloran {

using platform::GameObject;
using platform::Log;
using platform::Ref;

namespace {

void PanelOn(const Ref<GameObject>& panel) {
  if (panel) UiManager::PanelGroupOn(*panel);
}

void PanelOff(const Ref<GameObject>& panel) {
  if (panel) UiManager::PanelGroupOff(*panel);
}

// An unset panel gives null silently, while a panel that lacks the child is logged as an error.
// The helpers below accept the null and do nothing, so a refresh carries on past a missing widget.
GameObject* Child(const Ref<GameObject>& panel, const char* path) {
  GameObject* child = panel ? panel->Find(path) : nullptr;
  if (panel && !child) Log::Error("cat screens: '", panel->name, "' has no '", path, "'");
  return child;
}

void SetChildText(const Ref<GameObject>& panel, const char* path, const std::string& text) {
  if (GameObject* child = Child(panel, path)) {
    if (auto* label = child->GetComponent<platform::Text>()) label->text = text;
  }
}

/// Replaces what the button did after earlier refreshes; the asset's own actions stay.
void SetButtonAction(const Ref<GameObject>& panel, const char* path, std::function<void()> action) {
  GameObject* child = Child(panel, path);
  auto* button = child ? child->GetComponent<platform::Button>() : nullptr;
  if (!button) return;
  // The panels are refreshed many times over their life. Without this removal each refresh would
  // add one more action, and one press would run them all, including those for rooms shown
  // earlier.
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener(std::move(action));
}

void SetChildActive(const Ref<GameObject>& panel, const char* path, bool active) {
  if (GameObject* child = Child(panel, path)) child->SetActive(active);
}

std::string RoomAsset(int id) {
  return "Rooms/Room_" + std::to_string(id);
}

}  // namespace

// --- Satiety. ---

bool GameControl::SpendLevelStartRepletion() {
  // The test is for an empty cat, not for enough points to cover the cost. A cat with 1 point
  // still lets the level start, and the clamp in AddRepletion then stops the satiety at 0.
  if (CatDate::GetCatFeedData(engine().prefs()).GetCurRepletion() <= 0) {
    UiManager* ui = UiManager::Instance.get();
    // Without a UI the start is still refused, just with no dialog.
    if (!ui) return false;
    platform::Ref<GameControl> self(this);
    // Says how to get satiety back and offers the way there; the close button stays put.
    GameObject* dialog = ui->ShowTips(
        GetTranslation("猫咪饿了，没有体力开始关卡。去猫咪小屋花金币买蛋糕喂它吧！"), true, [self] {
          if (self) self->GoToCatRoom();
        });
    if (GameObject* label = dialog ? dialog->Find("ConfirmButton/Label") : nullptr) {
      if (auto* text = label->GetComponent<platform::Text>())
        text->text = GetTranslation("去猫咪小屋");
    }
    return false;
  }
  AddCatRepletion(-kLevelStartRepletion);
  return true;
}

// Reads, clamps and writes back the stored satiety: 95 plus 10 is saved as 100. Saving also stamps
// the current time, whether `add` is positive or negative. The texts are refreshed last because
// they read the store again.
void GameControl::AddCatRepletion(int add) {
  platform::PrefsStore& prefs = engine().prefs();
  CatDate date = CatDate::GetCatFeedData(prefs);
  date.AddRepletion(add);
  CatDate::SaveCatFeedData(prefs, date.LastRepletion);
  RefreshRepletionTexts();
}

void GameControl::RefreshRepletionTexts() {
  UiManager* ui = UiManager::Instance.get();
  if (!ui) return;
  const CatDate date = CatDate::PeekCatFeedData(engine().prefs());
  const std::string value = std::to_string(date.GetCurRepletion());
  for (const auto& label : ui->repletionTexts) SetLabel(label, value);
  if (ui->CatRepletion) {
    if (auto* bar = ui->CatRepletion->GetComponent<CatRepletionSlider>()) {
      // The bar keeps its own snapshot, so it must be given the new one before Refresh; otherwise
      // its once-a-second repaint would go on showing the old satiety.
      bar->catDate = date;
      bar->Refresh();
    }
  }
}

void GameControl::FeedCat() {
  // No cat, no cake: the coins stay with the player.
  if (!roomCatObj) {
    Log::Warning("FeedCat: no room cat to feed; nothing bought");
    return;
  }
  // The cake is built before anything is paid: one that cannot feed the cat is not sold.
  GameObject* cake = SetFeedFood();
  Food* food = cake ? cake->GetComponent<Food>() : nullptr;
  if (!food) {
    Log::Error("FeedCat: the cake 'Food/Cake' is missing or has no Food behaviour; nothing sold");
    if (cake) scene().DestroyImmediate(*cake);
    return;
  }
  // Declared outside the block because the batch has to end before the sound, the dialog and the
  // refreshes below, which still need the result.
  bool paid = false;
  {
    // The coins and the satiety the cake brings land in one commit; the cake only shows it.
    platform::PrefsBatch purchase(engine().prefs());
    paid = AddCoin(-feedPrice);
    // The points come from the cake that was just built, so what is credited matches the template.
    // AddCatRepletion opens a batch of its own inside this one when it saves.
    if (paid) AddCatRepletion(food->addRepletion);
  }
  if (paid) {
    PlayPurchaseSound();
  } else {
    // The cake was built before the price was tried, so a refused purchase has to take it out
    // again before it can fall onto the cat.
    scene().DestroyImmediate(*cake);
    PlayButtonSound();
    ShowNotEnoughCoins();
  }
  RefreshGameCoinText();
  RefreshCatRoomPanel();
}

GameObject* GameControl::SetFeedFood() {
  if (!roomCatObj) return nullptr;
  // The cake becomes a sibling of the cat. CreateRoomCat puts the cat under itemPosition, so
  // clearing that node removes leftover cakes along with the cat.
  GameObject* parent = roomCatObj->parent();
  GameObject* cake = InstantiateTemplate("Food/Cake", parent);
  if (!cake) return nullptr;
  // Starts 12 units above the cat, so that it drops onto it and sets off Food's trigger.
  cake->transform().SetPosition(roomCatObj->transform().position() + glm::vec3(0, 12, 0));
  // Both ends are included, so the range stops at 359; 360 would be the same heading as 0 and make
  // it twice as likely.
  const int degrees = std::uniform_int_distribution<int>(0, 359)(roomRandom);
  cake->transform().SetRotation(
      platform::Transform::EulerToQuat(glm::vec3(0, static_cast<float>(degrees), 0)));
  return cake;
}

void GameControl::ShowNotEnoughCoins() {
  UiManager* ui = UiManager::Instance.get();
  if (!ui) return;
  Ref<GameControl> self(this);
  auto offer = [self] {
    if (self) self->AddCoinAdsButtonClick();
  };
  // The same action is passed for both callbacks, so either one leads to AddCoinAdsButtonClick.
  ui->ShowTips(GetTranslation("金币不足！"), true, offer, offer);
}

void GameControl::PlayButtonSound() {
  if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayButtonSound();
}

// --- The shop. ---

void GameControl::OpenShopPanel() {
  // Remembered so that CloseShopPanel knows which screen and camera to bring back.
  isFromCatRoom = false;
  if (UiManager* ui = UiManager::Instance.get()) {
    PanelOn(ui->ShopPanel);
    PanelOff(ui->StartPanel);
  }
  SetActiveIfSet(shopCamera, true);
  SetActiveIfSet(startCamera, false);
  RefreshShopItem();
  RefreshGameCoinText();
}

void GameControl::OpenCatRoomShopPanel() {
  isFromCatRoom = true;
  UiManager* ui = UiManager::Instance.get();
  if (ui) {
    PanelOn(ui->ShopPanel);
    PanelOff(ui->CatRoomPanel);
  }
  SetActiveIfSet(shopCamera, true);
  SetActiveIfSet(catRoomCamera, false);
  RefreshShopItem();
  RefreshGameCoinText();
  // The cat and any cakes are removed while the shop is open, and the bar that follows the cat is
  // hidden below. CloseShopPanel creates a new cat on the way back.
  if (itemPosition) ClearAllChildren(*itemPosition);
  if (ui) SetActiveIfSet(ui->CatRepletion, false);
}

void GameControl::CloseShopPanel() {
  UiManager* ui = UiManager::Instance.get();
  if (isFromCatRoom) {
    if (ui) PanelOn(ui->CatRoomPanel);
    SetActiveIfSet(catRoomCamera, true);
    // Must come before CreateRoomCat, which adds a cat without removing an earlier one.
    if (itemPosition) ClearAllChildren(*itemPosition);
    RefreshCatRoomPanel();
    CreateRoomCat();
  } else {
    if (ui) PanelOn(ui->StartPanel);
    SetActiveIfSet(startCamera, true);
  }
  if (ui) PanelOff(ui->ShopPanel);
  SetActiveIfSet(shopCamera, false);
  ClearAllShopItem();
  // The player may have bought or chosen another room in the shop, so the displayed room is
  // rebuilt from the store.
  SetCurRoom();
  RefreshGameCoinText();
}

void GameControl::NextShopItem() {
  // Wraps past the end: with 5 rooms, index 4 goes to 0 and any lower index goes up by one. The
  // count is the one RefreshShopItem last stored.
  shopSelelctedIndex = shopSelelctedIndex >= maxShopItemCount - 1 ? 0 : shopSelelctedIndex + 1;
  RefreshShopItem();
}

void GameControl::LastShopItem() {
  // The same ring backwards: with 5 rooms, index 0 goes to 4.
  shopSelelctedIndex = shopSelelctedIndex <= 0 ? maxShopItemCount - 1 : shopSelelctedIndex - 1;
  RefreshShopItem();
}

void GameControl::ClearAllShopItem() {
  if (shopItemRoot) ClearAllChildren(*shopItemRoot);
}

// Loads the asset only to learn whether it exists. The purchase paths call this before charging
// coins or playing an ad, so the player does not pay for a room that cannot be shown.
bool GameControl::RoomDeliverable(int id) {
  if (engine().assets().Load(RoomAsset(id))) return true;
  Log::Error("shop: the asset '", RoomAsset(id), "' of room ", id,
             " is missing; the room is not sold");
  return false;
}

// Rebuilds the whole shop page for the selected index: the model, the name, the price, the button
// actions and which buttons show. Ownership is read from the store on each call, so code that
// changes it must save first and then call this.
void GameControl::RefreshShopItem() {
  ClearAllShopItem();
  platform::PrefsStore& prefs = engine().prefs();
  std::vector<Room>& rooms = Room::GetAllRooms();
  maxShopItemCount = static_cast<int>(rooms.size());
  if (shopSelelctedIndex < 0 || shopSelelctedIndex >= maxShopItemCount) shopSelelctedIndex = 0;
  // A reference into the shared room list, so the grade written on the next line is also seen by
  // later users of that list. A negative grade means the room is not owned.
  Room& entry = rooms[shopSelelctedIndex];
  entry.grade = Room::GetPlayerRoomGrade(prefs, entry.id);
  const int currentId = Room::GetPlayerRoom(prefs).id;
  const int id = entry.id;

  UiManager* ui = UiManager::Instance.get();
  if (ui) SetLabel(ui->shopItemName, GetTranslation(entry.roomName));

  // A room whose asset is missing is not offered: it could never be shown once bought.
  bool sellable = false;
  if (shopItemRoot) {
    if (GameObject* room = InstantiateTemplate(RoomAsset(id), shopItemRoot.get())) {
      room->transform().SetLocalPosition(glm::vec3(0));
      // The grade the player owns; a room not owned yet shows its first grade.
      SetRoomObjGrade(*room, std::max(entry.grade, 0));
      // Creating the model also proves that the asset exists, so RoomDeliverable is needed only
      // when there is no root to show it under.
      sellable = true;
    }
  } else {
    sellable = RoomDeliverable(id);
  }

  const Ref<GameObject> panel = ui ? ui->ShopPanel : Ref<GameObject>();
  Ref<GameControl> self(this);
  // The actions keep the id, not a reference to the entry, and look the room up when pressed. The
  // controller is held through a Ref and tested first, because the button may outlive it.
  SetButtonAction(panel, "PurcherButton", [self, id] {
    if (!self) return;
    if (Room* room = Room::Find(id)) self->BuyRoom(*room);
    self->PlayButtonSound();
  });
  SetChildText(panel, "PurcherButton/Price", std::to_string(entry.buyPrice));
  SetButtonAction(panel, "AdsPurcherButton", [self, id] {
    if (!self) return;
    if (Room* room = Room::Find(id)) self->AdsBuyRoom(*room);
    self->PlayButtonSound();
  });
  SetButtonAction(panel, "UseButton", [self, id] {
    if (!self) return;
    // Only an owned room can be chosen, whatever the buttons showed.
    if (Room::GetPlayerRoomGrade(self->engine().prefs(), id) >= 0)
      Room::SaveCurRoomId(self->engine().prefs(), id);
    self->RefreshShopItem();
    self->PlayButtonSound();
  });

  // The current room shows only the used mark, and another owned room only the use button. A room
  // not owned shows both purchase buttons if its asset exists, and otherwise none of the four.
  const bool current = id == currentId;
  const bool owned = entry.grade >= 0;
  SetChildActive(panel, "UsedImage", current);
  SetChildActive(panel, "PurcherButton", !current && !owned && sellable);
  SetChildActive(panel, "AdsPurcherButton", !current && !owned && sellable);
  SetChildActive(panel, "UseButton", !current && owned);
}

void GameControl::BuyRoom(Room& shopRoom) {
  platform::PrefsStore& prefs = engine().prefs();
  // A room is sold once: an owned one is never charged for again.
  shopRoom.grade = Room::GetPlayerRoomGrade(prefs, shopRoom.id);
  if (shopRoom.grade >= 0) {
    Log::Warning("BuyRoom: room ", shopRoom.id, " is owned already; nothing charged");
    RefreshShopItem();
    return;
  }
  if (!RoomDeliverable(shopRoom.id)) {
    RefreshShopItem();
    return;
  }
  // The coins and the room land in one commit.
  platform::PrefsBatch purchase(prefs);
  // AddCoin reports whether the price could be paid, and the room is granted only on success. The
  // batch stays open until the method returns, so the refresh inside GrantRoom runs before it
  // closes.
  if (AddCoin(-shopRoom.buyPrice)) {
    GrantRoom(shopRoom);
  } else {
    PlayButtonSound();
    ShowNotEnoughCoins();
  }
  RefreshGameCoinText();
}

void GameControl::AdsBuyRoom(Room& shopRoom) {
  Ref<GameControl> self(this);
  // Copied because the reward arrives later; the callback finds the room again by id instead of
  // keeping the reference.
  const int id = shopRoom.id;
  AdsManager* ads = AdsManager::Instance.get();
  if (!ads) {
    Log::Error("AdsBuyRoom: no AdsManager in the scene; the room ad is not shown");
    return;
  }
  // Checked before the ad, so nobody watches one for a room that cannot be given, and again in the
  // callback because time has passed by then.
  if (!RoomDeliverable(id)) return;
  ads->PlayAd(RewardType::GetRoom, [self, id] {
    if (!self) return;
    Room* room = Room::Find(id);
    if (!room) return;
    // A reward delivered again, or for a room bought meanwhile, grants nothing more.
    room->grade = Room::GetPlayerRoomGrade(self->engine().prefs(), id);
    if (room->grade >= 0) {
      Log::Warning("room ad reward: room ", id, " is owned already; no upgrade given");
      return;
    }
    if (!self->RoomDeliverable(id)) return;
    self->GrantRoom(*room);
  });
  // Runs as soon as the ad has been requested, without waiting for the reward.
  RefreshGameCoinText();
}

// Shared by the coin and ad purchases, which have both checked that the room is not owned. Raising
// a grade of -1 by one gives 0, the first owned grade. The new room also becomes the current one.
// Both values are saved before RefreshShopItem, which reads them back to switch the buttons.
void GameControl::GrantRoom(Room& shopRoom) {
  platform::PrefsStore& prefs = engine().prefs();
  shopRoom.grade += 1;
  Room::SaveRoomGrade(prefs, shopRoom.id, shopRoom.grade);
  Room::SaveCurRoomId(prefs, shopRoom.id);
  RefreshShopItem();
  PlayPurchaseSound();
  if (UiManager* ui = UiManager::Instance.get()) ui->ShowTips(GetTranslation("购买成功！"), false);
  if (AnalyticsManager* analytics = AnalyticsManager::Instance.get())
    analytics->BuyItem("Room_" + std::to_string(shopRoom.id));
}

// --- The cat room. ---

void GameControl::RefreshCatRoomPanel() {
  const Room room = Room::GetPlayerRoom(engine().prefs());
  UiManager* ui = UiManager::Instance.get();
  const Ref<GameObject> panel = ui ? ui->CatRoomPanel : Ref<GameObject>();
  if (!panel) return;
  SetChildText(panel, "RoomName", GetTranslation(room.roomName));
  if (GameObject* stars = Child(panel, "StarRoot")) {
    int i = 0;
    for (GameObject* star : stars->children()) {
      if (auto* image = star->GetComponent<platform::Image>())
        image->color = starColor[i <= room.grade - 1 ? 0 : 1];
      ++i;
    }
  }
  const bool canUpgrade = room.grade < Room::maxGrade;
  Ref<GameControl> self(this);
  // The action holds a copy of the room as it is now. UpdateRoom therefore ends by calling this
  // method again: with the old copy, a second press would charge once more and save the same
  // grade.
  SetButtonAction(panel, "ButtonRoot/UpdateButton", [self, room] {
    if (self) self->UpdateRoom(room);
  });
  SetChildActive(panel, "ButtonRoot/UpdateButton", canUpgrade);
  SetChildText(panel, "PriceRoot/UpdatePrice/PriceText", ": " + std::to_string(room.updatePrice));
  SetChildActive(panel, "PriceRoot/UpdatePrice", canUpgrade);
  SetButtonAction(panel, "ButtonRoot/FeedButton", [self] {
    if (self) self->FeedCat();
  });
  SetChildText(panel, "PriceRoot/FeedPrice/PriceText", ": " + std::to_string(feedPrice));
}

void GameControl::UpdateRoom(Room room) {
  // Guards the limit here as well, so an action that still runs at the top grade charges nothing.
  if (room.grade >= Room::maxGrade) return;
  if (!RoomDeliverable(room.id)) return;
  platform::PrefsStore& prefs = engine().prefs();
  // The coins and the grade land in one commit.
  platform::PrefsBatch purchase(prefs);
  if (AddCoin(-room.updatePrice)) {
    room.grade += 1;
    Room::SaveRoomGrade(prefs, room.id, room.grade);
    // Reads the grade from the store, so it has to follow the save to show the upgraded room.
    SetCurRoom();
    PlayPurchaseSound();
    if (AnalyticsManager* analytics = AnalyticsManager::Instance.get())
      analytics->GradeRoom("GradeRoom_" + std::to_string(room.id));
  } else {
    PlayButtonSound();
    ShowNotEnoughCoins();
  }
  RefreshGameCoinText();
  RefreshCatRoomPanel();
  Log::Debug("UpdateRoom: ", room.id, " | ", room.grade);
}

void GameControl::SetCurRoom() {
  if (!curRoomRoot) {
    Log::Error("SetCurRoom: curRoomRoot is not set; no room shown");
    return;
  }
  ClearAllChildren(*curRoomRoot);
  // The resolved room, never the raw stored id: an unknown id shows room 0 at its own grade.
  const Room room = Room::GetPlayerRoom(engine().prefs());
  GameObject* created = InstantiateTemplate(RoomAsset(room.id), curRoomRoot.get());
  // The old room has already been cleared, so a missing template leaves the root empty.
  if (!created) return;
  created->transform().SetLocalPosition(glm::vec3(0));
  SetRoomObjGrade(*created, room.grade);
}

// A room asset holds one child per grade, named "0", "1" and so on up to maxGrade. For grade 1,
// child "1" is switched on and the others off; a grade with no child is skipped.
void GameControl::SetRoomObjGrade(GameObject& curRoom, int roomGrade) {
  for (int g = 0; g <= Room::maxGrade; ++g) {
    if (GameObject* child = curRoom.Find(std::to_string(g))) child->SetActive(g == roomGrade);
  }
}

void GameControl::OpenCatRoomPanel() {
  UiManager* ui = UiManager::Instance.get();
  if (ui) {
    PanelOn(ui->CatRoomPanel);
    PanelOff(ui->StartPanel);
  }
  SetActiveIfSet(catRoomCamera, true);
  SetActiveIfSet(startCamera, false);
  // Removes what is still under the node, such as an earlier cat, before CreateRoomCat adds a new
  // one.
  if (itemPosition) ClearAllChildren(*itemPosition);
  RefreshCatRoomPanel();
  RefreshGameCoinText();
  CreateRoomCat();
  platform::PrefsStore& prefs = engine().prefs();
  // The presence of the key, not its value, marks the hint as given, so it appears on the first
  // visit only.
  if (!prefs.HasKey("CatRoomTip")) {
    if (ui) ui->ShowTips(GetTranslation("每次进入关卡时猫咪饱食度降低4点"), false);
    prefs.SetInt("CatRoomTip", 1);
  }
}

void GameControl::CloseCatRoomPanel() {
  UiManager* ui = UiManager::Instance.get();
  if (ui) {
    PanelOff(ui->CatRoomPanel);
    PanelOn(ui->StartPanel);
  }
  SetActiveIfSet(catRoomCamera, false);
  SetActiveIfSet(startCamera, true);
  SetStartItem();
  if (ui) SetActiveIfSet(ui->CatRepletion, false);
  RefreshGameCoinText();
}

// Callers clear itemPosition first, since this only adds. The bar is given its cat and a new
// satiety snapshot before it is switched on, because its OnEnable starts a routine that paints
// from that snapshot.
void GameControl::CreateRoomCat() {
  if (!itemPosition) {
    Log::Error("cat room: itemPosition is not set; no room cat");
    return;
  }
  GameObject* cat = InstantiateTemplate("Room_Cat", itemPosition.get());
  // Assigned even when the template is missing, so that FeedCat finds no cat and sells no cake.
  roomCatObj = cat;
  if (!cat) return;
  // The play spot and the room stand apart in the scene: the cat is put on the room's floor.
  // It starts out facing the player.
  if (curRoomRoot) cat->transform().SetPosition(curRoomRoot->transform().position());
  cat->transform().SetRotation(platform::Transform::EulerToQuat(glm::vec3(0, 180, 0)));
  UiManager* ui = UiManager::Instance.get();
  if (!ui || !ui->CatRepletion) return;
  if (auto* bar = ui->CatRepletion->GetComponent<CatRepletionSlider>()) {
    bar->cat = cat;
    bar->catDate = CatDate::GetCatFeedData(engine().prefs());
  }
  ui->CatRepletion->SetActive(true);
}

// Adds one falling picture at a random place and angle. The shift of -300 to 299 canvas units is
// added to the template's own position, so the pictures spread around it. The turn does not change
// the path, because the picture's behaviour lowers the anchored position straight down.
void GameControl::DropCatImage() {
  if (!dropCatImageRoot) return;
  GameObject* picture = InstantiateTemplate("UI/DropDownCatImage", dropCatImageRoot.get());
  if (!picture) return;
  if (auto* rect = picture->GetComponent<platform::RectTransform>()) {
    const int dx = std::uniform_int_distribution<int>(-300, 299)(roomRandom);
    rect->SetAnchoredPosition(rect->anchoredPosition() + glm::vec2(static_cast<float>(dx), 0));
  }
  const int degrees = std::uniform_int_distribution<int>(0, 359)(roomRandom);
  picture->transform().Rotate(glm::vec3(0, 0, static_cast<float>(degrees)));
}

}  // namespace velloran
