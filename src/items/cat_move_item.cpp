/*
 * Carries the cat to a point straight below this item, then removes the item. A tap reaches Move
 * through onClick, and the base class then calls DestroySelf; a touch by the cat does both steps
 * here. Both ways share hasClick, so the item is used once.
 */
#include "items/cat_move_item.h"

#include "items/cat.h"
#include "platform/physics/collider.h"

namespace velloran {

void CatMoveItem::Awake() {
  platform::GameObject* authored =
      gameObject().childCount() > 0 ? gameObject().GetChild(0) : nullptr;
  movePosition = authored ? authored->Find("MovePosition") : nullptr;
  onClick = [this] { Move(); };
}

glm::vec3 CatMoveItem::TargetPosition() const {
  const glm::vec3 here = transform().position();
  if (!movePosition) return here;
  const float distance = glm::distance(movePosition->transform().position(), here);
  // Only the marker's distance counts, not its direction: a marker 3 m to the side still gives a
  // point 3 m below the item.
  return here + glm::vec3(0, -1, 0) * distance;
}

void CatMoveItem::Move() {
  if (Cat* cat = Cat::Instance.get()) cat->CatMovePosition(TargetPosition());
}

void CatMoveItem::OnTriggerEnter(platform::Collider& other) {
  // The cat's colliders enter one after the other; the first one uses the mover.
  if (hasClick || !other.gameObject().CompareTag("Cat")) return;
  // Set before the move, so that a later tap is refused as well.
  hasClick = true;
  Move();
  DestroySelf();
}

void CatMoveItem::Fields(platform::FieldVisitor& v) {
  GameItem::Fields(v);
  v.Field("movePosition", movePosition);
}

}  // namespace velloran
