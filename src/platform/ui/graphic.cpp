/*
 * Supplies what drawable widgets share: a rect on their object, a final colour, and the step from
 * a local rect to a screen-space draw command. Awake adds the rect that rectTransform() later
 * looks up.
 */
#include "platform/ui/graphic.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"

namespace platform {

RectTransform* Graphic::rectTransform() const {
  return GetComponent<RectTransform>();
}

void Graphic::Awake() {
  if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

glm::vec4 Graphic::DrawColor(const UiGraphicContext& context) const {
  glm::vec4 c = color * tint_;
  c.a *= context.alpha;
  return c;
}

void Graphic::PlaceCommand(UiDrawCommand& command, const UiRect& r,
                           const UiGraphicContext& context) {
  const glm::mat4& m = context.screenFromLocal;
  // The first two matrix columns are the local axes on screen. Their lengths scale the size and x
  // gives the angle: an x column of (0, 2) doubles the width and turns the shape 90 degrees.
  const glm::vec2 ax(m[0]), ay(m[1]);
  command.center = glm::vec2(m * glm::vec4(r.center(), 0, 1));
  command.size = {r.size.x * glm::length(ax), r.size.y * glm::length(ay)};
  command.rotation = std::atan2(ax.y, ax.x);
  command.clipped = context.clipped;
  command.clip = context.clip;
}

float Graphic::ScreenScale(const UiGraphicContext& context) {
  return glm::length(glm::vec2(context.screenFromLocal[0]));
}

void Graphic::Fields(FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("color", color);
  v.Field("raycastTarget", raycastTarget);
}

}  // namespace platform
