#include "items/cat.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/game_control.h"
#include "items/game_item.h"
#include "items/game_item_root.h"
#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/tween/tween.h"
#include "ui/audio_manager.h"

namespace velloran {

using platform::GameObject;
using platform::Log;

platform::Ref<Cat> Cat::Instance;

namespace {

bool InPlay() {
  GameControl* control = GameControl::Instance.get();
  return control && control->isGaming;
}

/// Stops taps and the level timer: the level is being decided.
void EndPlay() {
  if (GameControl* control = GameControl::Instance.get()) {
    control->stopGameItemTouch = true;
    control->SetGameEndTime();
  }
}

}  // namespace

void Cat::Awake() {
  Instance = this;
  rigidbody = GetComponent<platform::Rigidbody>();
}

void Cat::Start() {
  if (InPlay()) Invoke("PlayCatSound", kMeowInterval, [this] { PlayCatSound(); });
}

void Cat::PlayCatSound() {
  if (!InPlay()) return;
  if (AudioManager::Instance) AudioManager::Instance->SetAndPlaySound(catSound);
  Invoke("PlayCatSound", kMeowInterval, [this] { PlayCatSound(); });
}

void Cat::OnCollisionEnter(const platform::Collision& collision) {
  if (!collision.collider) return;
  const GameObject& touched = collision.collider->gameObject();
  if (touched.CompareTag("Die") && !isHitDie) HitDeadly();
  if (touched.CompareTag("Ground") && !isOnGround) {
    isOnGround = true;
    if (AudioManager::Instance) AudioManager::Instance->PlayCatHitSound();
    EndPlay();
    PlaceGroundEffect(collision);
    if (CheckFirstHit()) {
      Invoke("OnGround", kLandingWait, [this] { OnGround(); });
    } else {
      Invoke("HitDie", kLandingWait, [this] { HitDie(); });
      isHitDie = true;
    }
  }
}

void Cat::HitDeadly() {
  isHitDie = true;
  isOnGround = true;
  if (AudioManager::Instance) AudioManager::Instance->PlayCatHitSound();
  EndPlay();
  CancelInvoke("OnGround");
  Invoke("HitDie", kLandingWait, [this] { HitDie(); });
}

// A cat thrown off the island never touches the ground or a deadly zone: without this check it
// would fall for ever and the level would never end. A landed cat that slides off the edge is
// caught here too (its rest check would otherwise wait for ever).
void Cat::FixedUpdate() {
  if (isHitDie || !InPlay()) return;
  if (transform().position().y < FallenHeight()) {
    HitDeadly();
    return;
  }
  WatchStall();
}

// A cat caught lying on the pile, off the ground, would leave the level undecided for ever. Only
// a level already at rest is watched: anything that moves, and every tap, starts the count again.
void Cat::WatchStall() {
  GameControl* control = GameControl::Instance.get();
  GameItemRoot* root = GameItemRoot::Instance.get();
  if (root && !listeningForTaps) {
    listeningForTaps = true;
    platform::Ref<Cat> self(this);
    root->onClickGameItem.AddListener([self] {
      if (self) self->tapsSeen += 1;
    });
  }
  const bool watched = !isOnGround && control && !control->stopGameItemTouch &&
                       control->gameStartTime != 0 && root && root->hasReady;
  if (!watched || tapsSeen != tapsCounted || !PileAtRest(root->gameObject())) {
    tapsCounted = tapsSeen;
    stallSeconds = 0;
    nextHintAt = kHintAfter;
    return;
  }
  stallSeconds += clock().fixedDeltaTime;
  // An item a blast threw off the island falls for ever out of sight: nothing to tap.
  const float below = FallenHeight();
  std::vector<GameItem*> tappable;
  for (GameItem* item : root->gameObject().GetComponentsInChildren<GameItem>()) {
    if (!item->hasClick && !item->isRemoved() && !item->destroyQueued() &&
        item->GetComponent<platform::Rigidbody>() && item->transform().position().y >= below)
      tappable.push_back(item);
  }
  const bool nothingLeft = tappable.empty() && stallSeconds >= kNothingLeftWait;
  const bool lyingTilted = TiltDegrees() >= kUprightDegrees && stallSeconds >= kTiltedRestWait;
  if (nothingLeft || lyingTilted) {
    Log::Info("Cat: at rest off the ground for ", stallSeconds, " s with ",
              nothingLeft ? "nothing left to tap" : "the cat tilted", "; the level is lost");
    isHitDie = true;
    EndPlay();
    CancelInvoke("OnGround");
    control->GameFail();
    return;
  }
  if (!tappable.empty() && stallSeconds >= nextHintAt) {
    nextHintAt += kHintRepeat;
    for (GameItem* item : tappable) item->PulseHint();
  }
}

bool Cat::PileAtRest(const GameObject& level) {
  const float below = FallenHeight();
  for (const platform::Rigidbody* body : level.GetComponentsInChildren<platform::Rigidbody>()) {
    if (body->destroyQueued()) continue;
    if (body->isKinematic()) {
      // The cat carried by a mover is on its way somewhere.
      if (&body->gameObject() == &gameObject()) return false;
      continue;
    }
    // A body that has left the play area falls for ever and is no part of the pile.
    if (body->transform().position().y < below) continue;
    if (glm::length(body->velocity()) >= kStillSpeed ||
        glm::length(body->angularVelocity()) >= kStillSpin)
      return false;
  }
  return true;
}

float Cat::FallenHeight() {
  if (fallenHeightKnown) return fallenHeight;
  // The level is the tree the item set sits on; a bare cat measures its own tree.
  const GameObject* level = &gameObject();
  for (const GameObject* up = level; up; up = up->parent()) {
    level = up;
    if (up->GetComponent<GameItemRoot>()) break;
  }
  float lowest = transform().position().y;
  for (const platform::Collider* collider : level->GetComponentsInChildren<platform::Collider>()) {
    const GameObject& owner = collider->gameObject();
    glm::vec3 min, max;
    if (!collider->attachedRigidbody() && (owner.CompareTag("Ground") || owner.CompareTag("Die")) &&
        collider->GetWorldBounds(min, max))
      lowest = std::min(lowest, min.y);
  }
  fallenHeight = lowest - kFallenBelow;
  fallenHeightKnown = true;
  return fallenHeight;
}

void Cat::PlaceGroundEffect(const platform::Collision& collision) {
  GameControl* control = GameControl::Instance.get();
  if (!control || control->catHitGroundEffect.empty()) return;
  auto prefab = engine().assets().Load(control->catHitGroundEffect);
  GameObject* effect = prefab ? scene().Instantiate(*prefab, gameObject().parent()) : nullptr;
  if (!effect) {
    Log::Warning("Cat: effect '", control->catHitGroundEffect, "' could not be built; none shown");
    return;
  }
  const glm::vec3 centre = rigidbody ? rigidbody->worldCenterOfMass() : transform().position();
  const float height = collision.contacts.empty() ? centre.y : collision.contacts.front().point.y;
  effect->transform().SetPosition({centre.x, height, centre.z});
  effect->transform().SetRotation(glm::quat(1, 0, 0, 0));
}

void Cat::OnGround() {
  if (!InPlay() || isHitDie) return;
  if (!rigidbody) rigidbody = GetComponent<platform::Rigidbody>();
  if (rigidbody && glm::length(rigidbody->velocity()) >= kRestSpeed) {
    Invoke("OnGround", kRestRecheck, [this] { OnGround(); });
    return;
  }
  if (CheckFall()) {
    GameControl::Instance->GameSuccess();
  } else {
    GameControl::Instance->GameFail();
  }
}

void Cat::HitDie() {
  if (GameControl* control = GameControl::Instance.get()) control->GameFail();
}

void Cat::HitBomb() {
  FailAfter(kLandingWait);
}

void Cat::HitFire() {
  FailAfter(kFireWait);
}

void Cat::FailAfter(float seconds) {
  EndPlay();
  CancelInvoke("OnGround");
  Invoke("HitDie", seconds, [this] { HitDie(); });
}

float Cat::TiltDegrees() const {
  // The boundaries are exact (15 degrees or more is a fall), so the measurement must be too: in
  // float, acos put a cat set at exactly 15 degrees a few millionths off to either side. atan2 in
  // double keeps full precision over the whole range, and rounding to a ten-thousandth of a
  // degree makes an exact tilt read exactly.
  const glm::dvec3 up(transform().up());
  const glm::dvec3 world(0, 1, 0);
  const double degrees =
      glm::degrees(std::atan2(glm::length(glm::cross(up, world)), glm::dot(up, world)));
  return static_cast<float>(std::round(degrees * 1e4) / 1e4);
}

bool Cat::CheckFirstHit() const {
  return TiltDegrees() < kLyingDegrees;
}

bool Cat::CheckFall() const {
  return TiltDegrees() < kUprightDegrees;
}

void Cat::CatMovePosition(glm::vec3 targetPosition) {
  if (isHitDie || isOnGround || !InPlay()) return;
  if (rigidbody) rigidbody->SetIsKinematic(true);
  platform::Ref<Cat> self(this);
  platform::Tween::Scale(transform(), glm::vec3(0), kMoveScaleSeconds)
      .Unscaled()
      .OnComplete([self, targetPosition] {
        if (!self) return;
        self->transform().SetPosition(targetPosition);
        if (self->rigidbody) {
          self->rigidbody->SetPosition(targetPosition);
          self->rigidbody->SetVelocity(glm::vec3(0));
        }
        self->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
        if (AudioManager::Instance)
          AudioManager::Instance->SetAndPlaySound(AudioManager::Instance->eatSound);
        platform::Tween::Scale(self->transform(), glm::vec3(1), kMoveScaleSeconds)
            .Unscaled()
            .OnComplete([self] {
              if (self && self->rigidbody) self->rigidbody->SetIsKinematic(false);
            });
      });
}

void Cat::Fields(platform::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("catSound", catSound);
}

}  // namespace velloran
