#include "items/game_item_root.h"

#include <algorithm>
#include <charconv>

#include "game/game_control.h"
#include "items/bomb.h"
#include "items/cat_move_item.h"
#include "items/clock.h"
#include "items/fire.h"
#include "items/game_item.h"
#include "items/item_info.h"
#include "items/matryoshka.h"
#include "items/question_cube.h"
#include "items/star.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/script_source.h"
#include "platform/prefs/prefs_store.h"
#include "platform/tween/tween.h"
#include "ui/ui_manager.h"

namespace velloran {

using platform::GameObject;
using platform::Log;
using platform::Rigidbody;

platform::Ref<GameItemRoot> GameItemRoot::Instance;

namespace {

/// The behaviour a holder gets for its item's tag; null for a fire, which is not tappable.
/// `counted` says whether the item is part of the level's total.
GameItem* AttachKind(GameObject& holder, const std::string& tag, bool& counted) {
  // Counted unless a branch below clears it. A tag that matches no branch, the empty one included,
  // gives a plain GameItem that is still counted.
  counted = true;
  if (tag == "Bomb") {
    counted = false;
    Bomb& bomb = holder.AddComponent<Bomb>();
    // A bomb authored with its own settings (kind, reach, strength) hands them to the holder's.
    GameObject* item = holder.childCount() > 0 ? holder.GetChild(0) : nullptr;
    // Works only because Awake has already made the authored item the holder's first child. The
    // authored Bomb goes at once, after its settings are read, so that the holder's Bomb is the
    // one left.
    if (Bomb* authored = item ? item->GetComponent<Bomb>() : nullptr) {
      bomb.bombType = authored->bombType;
      bomb.radius = authored->radius;
      bomb.force = authored->force;
      holder.scene().DestroyImmediate(*authored);
    }
    return &bomb;
  }
  if (tag == "Star") return &holder.AddComponent<Star>();
  if (tag == "QuestionCube") return &holder.AddComponent<QuestionCube>();
  if (tag == "Matryoshka") return &holder.AddComponent<Matryoshka>();
  if (tag == "Fire") {
    counted = false;
    holder.AddComponent<Fire>();
    return nullptr;
  }
  if (tag == "CatMove") return &holder.AddComponent<CatMoveItem>();
  if (tag == "Clock") return &holder.AddComponent<Clock>();
  return &holder.AddComponent<GameItem>();
}

// The kinematic flag is deliberately not among these: Awake sets it on the holder's body and
// Release clears it.
void CopyBodySettings(const Rigidbody& from, Rigidbody& to) {
  to.SetMass(from.mass());
  to.SetUseGravity(from.useGravity());
  to.SetConstraints(from.constraints());
  to.SetAngularDrag(from.angularDrag());
  to.SetDrag(from.drag());
  to.SetInterpolation(from.interpolation());
  to.SetCollisionDetectionMode(from.collisionDetectionMode());
}

}  // namespace

// std::to_chars writes no terminating zero, so the text is cut at result.ptr. Number 3 with mass
// 1.5 gives "3 (1.5)".
std::string GameItemRoot::HolderName(int number, float mass) {
  // The shortest text that reads back as the same float: "2", "1.5", "0.1".
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, mass);
  return std::to_string(number) + " (" + std::string(buffer, result.ptr) + ")";
}

std::vector<GameObject*> GameItemRoot::ItemObjects() const {
  std::vector<GameObject*> out;
  for (GameObject* holder : gameObject().children()) {
    // A taken item loses its body while it flies off: it is no longer in play.
    if (holder->destroyQueued() || holder->childCount() == 0 || !holder->GetComponent<Rigidbody>())
      continue;
    out.push_back(holder->GetChild(0));
  }
  return out;
}

void GameItemRoot::Awake() {
  Instance = this;
  // A scripted tap by a bare name means the level's item of that name, not a namesake in the
  // scenery or inside another item.
  if (auto* script = engine().GetSubsystem<platform::ScriptSource>()) {
    platform::Ref<GameItemRoot> self(this);
    script->SetNameScope(
        [self] { return self ? self->ItemObjects() : std::vector<GameObject*>{}; });
  }
  gameItems.clear();
  itemRigidbodies.clear();

  const std::vector<Rigidbody*> bodies = gameObject().GetComponentsInChildren<Rigidbody>();
  int number = 1;
  for (Rigidbody* body : bodies) {
    GameObject& item = body->gameObject();
    if (item.CompareTag("Cat")) {
      cat = body;
      body->SetIsKinematic(true);
      continue;
    }

    GameObject& holder = scene().CreateGameObject(HolderName(number, body->mass()), &gameObject());
    holder.transform().SetLocalScale(glm::vec3(1));
    holder.transform().SetPosition(body->worldCenterOfMass());
    holder.transform().SetRotation(glm::quat(1, 0, 0, 0));
    Rigidbody& holderBody = holder.AddComponent<Rigidbody>();
    CopyBodySettings(*body, holderBody);
    itemRigidbodies.emplace_back(&holderBody);

    item.SetParent(&holder, true);
    holderBody.SetIsKinematic(true);
    holder.transform().SetLocalScale(glm::vec3(0));
    holder.tag = item.tag;
    holder.SetLayer(item.layer());

    bool counted = false;
    if (GameItem* tappable = AttachKind(holder, item.tag, counted)) {
      tappable->hasAddGameItemCount = counted;
      if (counted) gameItems.emplace_back(tappable);
    }

    platform::Ref<GameItemRoot> self(this);
    platform::Tween::Scale(holder.transform(), glm::vec3(1), kAppearSeconds)
        .Delay(kAppearDelay)
        .Ease(platform::Ease::OutBack)
        .OnComplete([self] {
          if (self) self->CheckReady();
        });

    // At once, so that the item's colliders belong to the holder's body from here on.
    scene().DestroyImmediate(*body);
    ++number;
  }

  GameControl* control = GameControl::Instance.get();
  if (control) control->gameItemCount = static_cast<int>(gameItems.size());
  // A level that brings a new item lets the player see the whole pile before asking.
  int entry = 0;
  promptDue_ = NewEntryDue(entry);

  if (gameItems.empty()) {
    Log::Warning("level '", gameObject().name, "' has no counted item; released ",
                 itemRigidbodies.empty() ? "at once" : "once everything has grown");
    releaseWhenAllGrown_ = true;
    if (itemRigidbodies.empty()) Release();
  }
}

void GameItemRoot::CheckReady() {
  ready += 1;
  const size_t target = releaseWhenAllGrown_ ? itemRigidbodies.size() : gameItems.size();
  if (static_cast<size_t>(ready) != target) return;
  if (!promptDue_) {
    Release();
    return;
  }
  // The pile comes to life as on any level, and stands in view a moment before the question.
  ReleaseBodies();
  Invoke("Release", kPromptLookSeconds, [this] { Release(); });
}

void GameItemRoot::ReleaseBodies() {
  if (bodiesReleased_) return;
  bodiesReleased_ = true;
  if (cat) cat->SetIsKinematic(false);
  for (const auto& body : itemRigidbodies) {
    if (body) body->SetIsKinematic(false);
  }
}

bool GameItemRoot::NewEntryDue(int& index) {
  GameControl* control = GameControl::Instance.get();
  if (!control || control->isRandomMood) return false;
  const auto guide = ItemInfo::itemGuide.find(control->curLevel);
  if (guide == ItemInfo::itemGuide.end()) return false;
  index = guide->second;
  return std::find(ItemInfo::guideIndex.begin(), ItemInfo::guideIndex.end(), index) ==
         ItemInfo::guideIndex.end();
}

void GameItemRoot::Release() {
  ReleaseBodies();
  hasReady = true;

  GameControl* control = GameControl::Instance.get();
  if (!control) {
    Log::Warning("GameItemRoot: no controller; the level is released without a timer");
    return;
  }
  UiManager* ui = UiManager::Instance.get();
  if (!control->isRandomMood) {
    int index = 0;
    const bool newEntry = NewEntryDue(index);
    if (newEntry && ui) {
      // Seen from the moment it is offered, whatever the answer.
      ItemInfo::AddGuideIndexAndSave(index, engine().prefs());
      platform::Ref<GameItemRoot> self(this);
      platform::Ref<GameControl> controller(control);
      ui->ShowTips(
          GameControl::GetTranslation("发现新物品，是否查看？"), false,
          [self, index] {
            if (self) self->ShowItemGuide(index);
          },
          [controller] {
            if (controller) controller->SetGameStartTime();
          });
    } else {
      if (newEntry) Log::Warning("GameItemRoot: no UiManager to offer the new item; timer started");
      control->SetGameStartTime();
    }
  } else {
    platform::PrefsStore& prefs = engine().prefs();
    if (!prefs.HasKey("RandomMoodGuide")) {
      if (ui) ui->ShowTips(GameControl::GetTranslation("需要清除所有物体才能通关"), false);
      prefs.SetInt("RandomMoodGuide", 1);
    }
  }
  control->RefreshGameItemCountText();
}

// Closing the panel starts the level timer.
void GameItemRoot::ShowItemGuide(int itemInfoIndex) {
  if (GameControl* control = GameControl::Instance.get()) {
    control->OpenGamingItemInfoPanel(itemInfoIndex);
  } else {
    Log::Warning("GameItemRoot: no controller to show entry ", itemInfoIndex);
  }
}

}  // namespace velloran
