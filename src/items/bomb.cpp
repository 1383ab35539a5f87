/*
 * Runs a bomb from contact or tap to its removal. A tap, a collision or leaving the view leads
 * either to DoBomb, which pushes nearby bodies, tells the cat and plays the effect, or straight to
 * DestroySelf, which removes the bomb and updates the item count. One-shot flags keep both steps
 * from running twice, and ResetData clears them.
 */
#include "items/bomb.h"

#include <algorithm>
#include <vector>

#include "game/game_control.h"
#include "items/cat.h"
#include "items/game_item_root.h"
#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_world.h"
#include "ui/audio_manager.h"
#include "ui/visible_action.h"

namespace velloran {

using platform::GameObject;
using platform::Log;
using platform::Rigidbody;

void Bomb::Awake() {
  rigidbody = GetComponent<Rigidbody>();
  // The first child is taken as the authored model; without one, or without its GroundDisable, the
  // landing step skips hiding it.
  GameObject* authored = gameObject().childCount() > 0 ? gameObject().GetChild(0) : nullptr;
  groundDisable = authored ? authored->Find("GroundDisable") : nullptr;
  if (auto* watcher = gameObject().GetComponentInChildren<VisibleAction>(true)) {
    platform::Ref<Bomb> self(this);
    watcher->OnInvisible.AddListener([self] {
      if (self) self->OnInvisible();
    });
  } else {
    Log::Warning("Bomb '", gameObject().name,
                 "': no visibility watcher; it stays when it rolls out of view");
  }
  // The kind may be set after creation (an authored bomb's settings), so it is read at the tap.
  onClick = [this] {
    if (bombType == BombType::ClickBomb) DoBomb();
  };
}

void Bomb::FixedUpdate() {
  // isOnGround stays set after the first landing until ResetData, so the push goes on even if the
  // bomb bounces.
  if (isOnGround && bombType == BombType::ClickBomb && rigidbody)
    rigidbody->AddForce(kGroundPush, platform::ForceMode::Force);
}

void Bomb::OnCollisionEnter(const platform::Collision& collision) {
  if (!collision.gameObject) return;
  const GameObject& other = *collision.gameObject;
  // Tested before the kind, so touching the cat sets off all three kinds, including TimeWaitBomb,
  // which ignores other contacts.
  if (other.CompareTag("Cat")) {
    DoBomb();
    return;
  }
  switch (bombType) {
    case BombType::ClickBomb:
      if (other.CompareTag("Ground")) {
        if (groundDisable) groundDisable->SetActive(false);
        isOnGround = true;
      } else if (other.CompareTag("Die")) {
        DestroySelf();
        // Marks the bomb as spent without an explosion, so a later tap or contact in DoBomb does
        // nothing.
        hasExplode = true;
      }
      break;
    case BombType::HitGroundBomb:
      if (other.CompareTag("Ground")) DoBomb();
      break;
    case BombType::TimeWaitBomb:
      break;
  }
}

void Bomb::DoBomb() {
  if (hasExplode) return;
  hasExplode = true;
  const glm::vec3 centre = transform().position();
  std::vector<Rigidbody*> bodies;
  if (auto* physics = engine().GetSubsystem<platform::PhysicsWorld>()) {
    for (platform::Collider* collider : physics->OverlapSphere(centre, radius)) {
      Rigidbody* body = collider->attachedRigidbody();
      // A body with several colliders appears once per collider; without this check it would be
      // pushed repeatedly and the cat hit more than once.
      if (body && std::find(bodies.begin(), bodies.end(), body) == bodies.end())
        bodies.push_back(body);
    }
  }
  for (Rigidbody* body : bodies) {
    // The bomb's own body lies inside the sphere too and is not pushed.
    if (body != rigidbody.get())
      body->AddExplosionForce(force, centre, radius, 0, platform::ForceMode::VelocityChange);
    if (body->gameObject().CompareTag("Cat") &&
        glm::distance(body->position(), centre) < kCatHitDistance) {
      if (Cat* cat = Cat::Instance.get()) cat->HitBomb();
    }
  }
  // The effect copies the bomb's position, so it is placed before DestroySelf.
  SetBombEffect();
  if (AudioManager* audio = AudioManager::Instance.get()) audio->SetAndPlaySound(kBoomSound);
  DestroySelf();
}

void Bomb::SetBombEffect() {
  Log::Debug("SetBombEffect");
  GameControl* control = GameControl::Instance.get();
  if (!control || control->bombEffect.empty() || !control->itemPosition) return;
  auto prefab = engine().assets().Load(control->bombEffect);
  GameObject* effect = prefab ? scene().Instantiate(*prefab, control->itemPosition.get()) : nullptr;
  if (!effect) {
    Log::Warning("Bomb: effect '", control->bombEffect, "' could not be built; none shown");
    return;
  }
  effect->transform().SetPosition(transform().position());
  effect->transform().SetRotation(glm::quat(1, 0, 0, 0));
}

void Bomb::OnInvisible() {
  // A bomb that leaves the view slowly, at speed 1 or less, or before landing, is kept.
  if (!hasDestroySelf && isOnGround && rigidbody && glm::length(rigidbody->velocity()) > 1)
    DestroySelf();
}

void Bomb::DestroySelf() {
  if (hasDestroySelf) return;
  hasDestroySelf = true;
  hasRemoved = true;
  // The lines below still use this object, so they rely on Destroy not freeing it at once.
  scene().Destroy(gameObject());
  LeaveItemSet();
  GameControl* control = GameControl::Instance.get();
  // Once the level is decided the count stays fixed, as the rating and coins are worked out from
  // it.
  if (control && control->isGaming) {
    if (hasAddGameItemCount) control->clickItemCount += 1;
    control->RefreshGameItemCountText();
  }
}

// If these flags stayed set, DoBomb and DestroySelf would return at once on the next use.
void Bomb::ResetData() {
  GameItem::ResetData();
  isOnGround = false;
  hasExplode = false;
  hasDestroySelf = false;
  hasRemoved = false;
}

void Bomb::Fields(platform::FieldVisitor& v) {
  GameItem::Fields(v);
  v.Field("bombType", bombType);
  v.Field("radius", radius);
  v.Field("force", force);
}

}  // namespace velloran
