/*
 * Turns a press on the screen into a walk or a meow. Update casts a ray from the camera through
 * the pointer: a hit on the cat's own body plays the sounds, a hit on something tagged "Ground"
 * stores the point in moveTarget. FixedUpdate then carries the cat toward that point and sets
 * isMove, which the next Update hands to the look.
 */
#include "room/room_cat.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/ui/event_system.h"
#include "ui/audio_manager.h"

namespace velloran {

using platform::Log;

void RoomCat::Awake() {
  rigidbody = GetComponent<platform::Rigidbody>();
}

void RoomCat::Start() {
  // Taken here, not in Awake: the looks are children, built after the cat's own components.
  animator = gameObject().GetComponentInChildren<platform::RunLook>();
  // The marker marks a spot in the room; as the cat's child it would walk along with the cat.
  if (moveTargetObj && moveTargetObj->parent() == &gameObject()) {
    moveTargetObj->SetParent(gameObject().parent());
    moveTargetObj->SetActive(false);
  }
}

void RoomCat::Update() {
  // Ahead of the early returns, so the look follows isMove in frames without a press too.
  ShowWalk();
  auto* input = engine().GetSubsystem<platform::Input>();
  if (!input || !input->pointer().down) return;
  platform::Camera* camera = platform::Camera::main(scene());
  auto* physics = engine().GetSubsystem<platform::PhysicsWorld>();
  if (!camera || !physics) return;
  const auto hit = physics->Raycast(camera->ScreenPointToRay(input->pointer().position));
  if (!hit) return;
  if (rigidbody && hit->rigidbody == rigidbody.get()) {
    if (IsPointerOverUI()) return;
    PlayClickItemSound();
    PlayCatSound();
    return;
  }
  if (hit->collider && hit->collider->gameObject().tag == "Ground" && !IsPointerOverUI()) {
    moveTarget = hit->point;
    hasTarget = true;
    StartMove();
    PlayClickItemSound();
  }
}

void RoomCat::StartMove() {
  // Marker and facing use the cat's own height, not that of the hit point, so the cat turns
  // without tilting.
  const glm::vec3 point(moveTarget.x, transform().position().y, moveTarget.z);
  if (moveTargetObj) {
    moveTargetObj->SetActive(true);
    moveTargetObj->transform().SetPosition(point);
  }
  // Looking at a point straight below or above would leave no direction to face.
  glm::vec3 flat = point - transform().position();
  flat.y = 0;
  if (glm::dot(flat, flat) < 1e-8f) return;
  transform().LookAt(point);
  if (rigidbody) rigidbody->SetRotation(transform().rotation());
}

void RoomCat::FixedUpdate() {
  const glm::vec3 position = rigidbody ? rigidbody->position() : transform().position();
  if (!hasTarget) {
    moveTarget = position;
    hasTarget = true;
  }
  // Only the distance along the floor may count: with the target at y 0 and the cat at y 1 it
  // would never drop below 0.5, and the walk would never end.
  moveTarget.y = position.y;
  if (glm::distance(position, moveTarget) > kArriveDistance) {
    glm::vec3 direction = moveTarget - position;
    direction.y = 0;
    // The length cannot be zero here: both heights are equal, so it is still above
    // kArriveDistance.
    direction = glm::normalize(direction);
    const glm::vec3 next = position + direction * moveSpeed * clock().fixedDeltaTime;
    if (rigidbody) {
      rigidbody->MovePosition(next);
    } else {
      transform().SetPosition(next);
    }
    isMove = true;
  } else {
    // Runs on each step while the cat stands, so a tap within 0.5 of it shows the marker only
    // until the next step.
    if (moveTargetObj) moveTargetObj->SetActive(false);
    isMove = false;
  }
}

bool RoomCat::IsPointerOverUI() {
  auto* input = engine().GetSubsystem<platform::Input>();
  if (!input || !input->pointer().down) return false;
  auto* events = engine().GetSubsystem<platform::EventSystem>();
  if (events && events->IsPointerOverUI(input->pointer().position)) {
    Log::Debug("点击到UI");
    return true;
  }
  return false;
}

void RoomCat::PlayCatSound() {
  const float now = clock().time;
  // Zero stands for no meow yet and lets the first one through. After a meow at 10 s the next
  // needs a time later than 13 s.
  if (lastPlaySoundTime != 0 && now - lastPlaySoundTime <= kMeowInterval) return;
  if (AudioManager* audio = AudioManager::Instance.get()) audio->SetAndPlaySound(catSound);
  lastPlaySoundTime = now;
}

void RoomCat::ShowWalk() {
  if (animator) animator->SetRun(isMove);
}

void RoomCat::PlayClickItemSound() {
  if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayClickItemSound();
}

void RoomCat::Fields(platform::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("moveSpeed", moveSpeed);
  v.Field("catSound", catSound);
  v.Field("moveTargetObj", moveTargetObj);
}

}  // namespace velloran
