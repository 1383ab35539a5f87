#pragma once
#include "items/game_item.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

namespace velloran {

/// A mover (tag "CatMove"): tapped, or touched by the cat, it carries the cat to a point below
/// itself (as far below as its "MovePosition" marker is from it), or to its own centre.
class CatMoveItem : public GameItem {
 public:
  platform::Ref<platform::GameObject> movePosition;

  void Awake() override;
  void OnTriggerEnter(platform::Collider& other) override;
  void Fields(platform::FieldVisitor& v) override;

  /// Where the cat is carried to (world).
  glm::vec3 TargetPosition() const;

 private:
  void Move();
};

}  // namespace velloran
