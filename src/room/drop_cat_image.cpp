#include "room/drop_cat_image.h"

#include <algorithm>
#include <limits>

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
  // Gone once every corner is below the window's bottom edge, whatever the window's size and
  // the canvas's scale (the anchored position is in canvas units, the window in pixels).
  float top = std::numeric_limits<float>::lowest();
  for (const glm::vec2& corner : rect->GetScreenCorners()) top = std::max(top, corner.y);
  if (top < 0) scene().Destroy(gameObject());
}

void DropCatImage::Fields(platform::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("rotateSpeed", rotateSpeed);
  v.Field("dropSpeed", dropSpeed);
}

}  // namespace velloran
