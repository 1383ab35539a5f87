/*
 * Keeps a dormant copy of the item tapped last and swaps it for itself when tapped. The item set's
 * click signal drives SetLastClickItem on each tap; the clock's own tap then runs Restore through
 * onClick, and DestroySelf after that. This order matters: the copy must be taken before the
 * tapped item begins to shrink, and the clock must stop listening once its copy is live in the
 * level.
 */
#include "items/clock.h"

#include "game/game_control.h"
#include "items/game_item_root.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/tween/tween.h"
#include "ui/audio_manager.h"

namespace velloran {

using platform::GameObject;

void Clock::Awake() {
  Init();
}

void Clock::Init() {
  if (!lastClickItemRoot) {
    // The holder is a sibling of the clock, not a child, so it does not shrink with it; being
    // inactive, it keeps the copies under it dormant.
    GameObject& root = scene().CreateGameObject("LastClickItemRoot", gameObject().parent());
    root.transform().SetLocalScale(glm::vec3(1));
    root.SetActive(false);
    lastClickItemRoot = &root;
  }
  onClick = [this] { Restore(); };
}

void Clock::Start() {
  if (listening_ || hasRemoved) return;
  GameItemRoot* root = GameItemRoot::Instance.get();
  if (!root) return;
  // Remembered so that the listener is later removed from the same set it was added to, even if
  // Instance has changed by then.
  listenRoot_ = root;
  listener_ = root->onClickGameItem.AddListener([this] { SetLastClickItem(); });
  listening_ = true;
}

void Clock::StopListening() {
  if (!listening_) return;
  listening_ = false;
  if (GameItemRoot* root = listenRoot_.get()) root->onClickGameItem.RemoveListener(listener_);
}

void Clock::OnDestroy() {
  StopListening();
}

void Clock::SetLastClickItem() {
  GameItemRoot* root = GameItemRoot::Instance.get();
  if (!root || !root->clickItem) return;
  GameObject& tapped = *root->clickItem;
  // The clock's own tap raises the signal too; without this check it would replace the held copy
  // just before Restore brings it back.
  if (lastClickItem && &tapped == &gameObject()) return;
  if (lastClickItem) scene().DestroyImmediate(*lastClickItem);
  if (!lastClickItemRoot) return;
  GameObject& copy = scene().Instantiate(tapped, lastClickItemRoot.get());
  const platform::Transform& at = isQuestionCube ? transform() : tapped.transform();
  copy.transform().SetPosition(at.position());
  copy.transform().SetRotation(at.rotation());
  lastClickItem = &copy;
}

void Clock::Restore() {
  if (!lastClickItem) return;
  GameObject& copy = *lastClickItem;
  copy.SetParent(gameObject().parent(), true);
  if (copy.CompareTag("Clock") || copy.CompareTag("QuestionCube")) {
    if (auto* clock = copy.GetComponent<Clock>()) clock->SetLastClickItem();
  }
  copy.transform().SetLocalScale(glm::vec3(0));
  platform::Ref<GameItem> item(copy.GetComponent<GameItem>());
  platform::Tween::Scale(copy.transform(), glm::vec3(1), kRestoreSeconds)
      .Ease(platform::Ease::Linear)
      .Unscaled()
      .OnComplete([item] {
        if (!item) return;
        item->ResetData();
        // The list holds the counted items only: a brought-back bomb stays out of it.
        GameItemRoot* root = GameItemRoot::Instance.get();
        // It joins the list only when fully grown and reset, and only if it is still alive by
        // then.
        if (root && item->hasAddGameItemCount) root->gameItems.emplace_back(item.get());
      });
  platform::Log::Debug("重置：", copy.name);
}

void Clock::ResetData() {
  GameItem::ResetData();
}

void Clock::DestroySelf() {
  // A tapped clock takes no more copies: its `lastClickItem` is now the live, restored item.
  StopListening();
  RemoveBodyAndShrink(kShrinkSeconds, false);
  GameControl* control = GameControl::Instance.get();
  if (hasAddGameItemCount) {
    // Having brought an item back, the clock adds nothing to the counter. From 10 counted items,
    // tapping one leaves 9 and a counter of 1; tapping the clock takes itself out and returns that
    // item, so it is 9 and 1 again.
    if (!lastClickItem && control) control->clickItemCount += 1;
    LeaveItemSet();
  }
  if (control) control->RefreshGameItemCountText();
  if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayClickItemSound();
  SetItemDestroyEffect();
}

void Clock::Fields(platform::FieldVisitor& v) {
  GameItem::Fields(v);
  v.Field("isQuestionCube", isQuestionCube);
}

}  // namespace velloran
