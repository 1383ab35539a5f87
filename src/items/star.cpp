/*
 * Clears the items around a star when it is tapped or touched by the cat, and pauses the game
 * while the star shrinks away. Blast finds the bodies in reach, removes their items and takes the
 * pause; OnDestroy gives it back.
 */
#include "items/star.h"

#include <algorithm>
#include <vector>

#include "game/game_control.h"
#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "ui/audio_manager.h"

namespace velloran {

using platform::GameObject;
using platform::Rigidbody;

void Star::Awake() {
  rigidbody = GetComponent<Rigidbody>();
  onClick = [this] { Blast(); };
}

void Star::Blast() {
  std::vector<Rigidbody*> bodies;
  if (auto* physics = engine().GetSubsystem<platform::PhysicsWorld>()) {
    for (platform::Collider* collider : physics->OverlapSphere(transform().position(), radius)) {
      Rigidbody* body = collider->attachedRigidbody();
      // A body with several colliders in the sphere turns up once per collider, so it is listed
      // only the first time.
      if (body && std::find(bodies.begin(), bodies.end(), body) == bodies.end())
        bodies.push_back(body);
    }
  }
  for (Rigidbody* body : bodies) {
    if (body == rigidbody.get()) continue;
    // Bodies without a GameItem, such as the cat's or a fire's, are left alone.
    GameItem* item = body->gameObject().GetComponent<GameItem>();
    // Already on its way out (another blast or a tap this step): counted once, one effect.
    if (!item || item->isRemoved()) continue;
    SetStarEffect(body->position());
    item->DoStarEffect();
  }
  if (AudioManager* audio = AudioManager::Instance.get()) audio->SetAndPlaySound(kBlastSound);
  GameControl::GamePause(kPauseId);
  hasPaused_ = true;
}

void Star::SetStarEffect(glm::vec3 position) {
  GameControl* control = GameControl::Instance.get();
  if (!control || control->starEffect.empty() || !control->itemPosition) return;
  auto prefab = engine().assets().Load(control->starEffect);
  GameObject* effect = prefab ? scene().Instantiate(*prefab, control->itemPosition.get()) : nullptr;
  if (!effect) {
    platform::Log::Warning("Star: effect '", control->starEffect, "' could not be built");
    return;
  }
  effect->transform().SetPosition(position);
  effect->transform().SetRotation(glm::quat(1, 0, 0, 0));
}

void Star::OnTriggerEnter(platform::Collider& other) {
  // A star already tapped or being removed must not blast again when the cat reaches it.
  if (hasClick || hasRemoved || !other.gameObject().CompareTag("Cat")) return;
  Blast();
  DestroySelf();
  hasClick = true;
}

void Star::DestroySelf() {
  // The shrink must use unscaled time, the default here: the pause is lifted only in OnDestroy,
  // which follows the end of the shrink, so a shrink that stopped with the game would never lift
  // it.
  RemoveBodyAndShrink(kShrinkSeconds);
  LeaveItemSet();
  GameControl* control = GameControl::Instance.get();
  if (control) {
    // The counter goes up before the text is refreshed, so the display includes this star.
    if (hasAddGameItemCount) control->clickItemCount += 1;
    control->RefreshGameItemCountText();
  }
  if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayClickItemSound();
  SetItemDestroyEffect();
}

void Star::OnDestroy() {
  // Only a star that paused lifts a pause: one cleared by another star's blast never took one.
  if (hasPaused_) GameControl::GameResume(kPauseId);
  hasPaused_ = false;
}

void Star::Fields(platform::FieldVisitor& v) {
  GameItem::Fields(v);
  v.Field("radius", radius);
}

}  // namespace velloran
