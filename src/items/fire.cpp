/*
 * Lights flames after a delay and reacts to whatever body enters its trigger. Ice and bombs end
 * the fire through DestroySelf, while the cat leaves it burning and is told through HitFire, which
 * fails the level. isOut_ is the shared gate: once set, neither the delayed lighting nor a later
 * contact has an effect.
 */
#include "items/fire.h"

#include "items/bomb.h"
#include "items/cat.h"
#include "items/item_removal.h"
#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "ui/audio_manager.h"

namespace velloran {

using platform::GameObject;
using platform::Log;

namespace {

GameObject* BuildFlames(platform::Component& owner, GameObject& parent) {
  auto prefab = owner.engine().assets().Load(Fire::kFireEffect);
  GameObject* flames = prefab ? owner.scene().Instantiate(*prefab, &parent) : nullptr;
  if (!flames) Log::Warning("Fire: '", Fire::kFireEffect, "' could not be built; no flames shown");
  return flames;
}

}  // namespace

void Fire::Start() {
  Invoke("SetFire", kLightDelay, [this] { SetFire(); });
}

void Fire::SetFire() {
  if (isOut_) return;
  GameObject* flames = BuildFlames(*this, gameObject());
  if (!flames) return;
  flames->transform().SetPosition(transform().position());
  flames->transform().SetRotation(glm::quat(1, 0, 0, 0));
  if (AudioManager* audio = AudioManager::Instance.get()) audio->SetAndPlaySound(kLightSound);
}

void Fire::OnTriggerEnter(platform::Collider& other) {
  // Ice and a bomb, or two bombs, may reach it in the same step: the first one puts it out.
  if (isOut_) return;
  // Ice and bombs are recognised by the tag of the body's object, the cat by the tag of the
  // collider's own object; a collider without a body is ignored.
  platform::Rigidbody* body = other.attachedRigidbody();
  if (!body) return;
  GameObject& bodyObject = body->gameObject();
  if (bodyObject.CompareTag("Ice")) {
    DestroySelf();
  } else if (bodyObject.CompareTag("Bomb")) {
    // The fire goes out before the bomb explodes, so anything the blast sets off already finds
    // isOut_ set.
    DestroySelf();
    if (auto* bomb = bodyObject.GetComponent<Bomb>()) bomb->DoBomb();
  } else if (other.gameObject().CompareTag("Cat") && !hasBurntCat_) {
    hasBurntCat_ = true;
    if (GameObject* flames = BuildFlames(*this, other.gameObject())) {
      flames->transform().SetPosition(other.transform().position());
      flames->transform().SetRotation(other.transform().rotation());
    }
    // Outside the flames check on purpose of the rule: the cat burns even when its flame effect
    // could not be built.
    if (Cat* cat = Cat::Instance.get()) cat->HitFire();
  }
}

void Fire::DestroySelf() {
  if (isOut_) return;
  isOut_ = true;
  // A fire put out within its first second must not light while it shrinks.
  CancelInvoke("SetFire");
  RemoveBodyAndShrink(gameObject(), kOutSeconds, true);
}

}  // namespace velloran
