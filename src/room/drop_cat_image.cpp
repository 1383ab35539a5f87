/*
 * Turns and lowers a UI element by speeds scaled with the frame time, so the motion does not
 * depend on frame rate, and then destroys its object.
 */
#include "room/drop_cat_image.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace velloran {

void DropCatImage::Start() {
  rect = GetComponent<platform::RectTransform>();
}

void DropCatImage::Update() {
  if (!rect) return;
  const float dt = clock().deltaTime;
  transform().Rotate(glm::vec3(0, 0, rotateSpeed * dt));
  rect->SetAnchoredPosition(rect->anchoredPosition() - glm::vec2(0, dropSpeed * dt));
  // On a screen 1080 high the object goes once its y drops under -1080.
  if (rect->anchoredPosition().y < -static_cast<float>(engine().screen().height))
    scene().Destroy(gameObject());
}

void DropCatImage::Fields(platform::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("rotateSpeed", rotateSpeed);
  v.Field("dropSpeed", dropSpeed);
}

}  // namespace velloran
