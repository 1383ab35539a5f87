/*
 * Derives the canvas rect and the mappings between screen pixels and canvas units from the
 * engine's screen size on each call, so a changed window counts at the next query. scaleFactor()
 * is the base: size() divides by it, rect() lays that size around the pivot, and the conversions
 * combine the two.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"

namespace platform {

float Canvas::scaleFactor() const {
  const ScreenInfo& screen = engine().screen();
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  // With the default reference, a 1080 x 2400 window gives min(1, 1.25) = 1, so size() is 1080 x
  // 2400.
  const float s = std::min(static_cast<float>(screen.width) / referenceResolution.x,
                           static_cast<float>(screen.height) / referenceResolution.y);
  // A window with a zero side would give 0, and size() and ScreenToCanvas() divide by this.
  return s > 0 ? s : 1;
}

glm::vec2 Canvas::size() const {
  const ScreenInfo& screen = engine().screen();
  return glm::vec2(static_cast<float>(screen.width), static_cast<float>(screen.height)) /
         scaleFactor();
}

UiRect Canvas::rect() const {
  const RectTransform* rt = GetComponent<RectTransform>();
  const glm::vec2 pivot = rt ? rt->pivot() : glm::vec2(0.5f);
  const glm::vec2 s = size();
  // A centred pivot and a size of 1080 x 1920 put min at (-540, -960).
  return {-pivot * s, s};
}

glm::vec2 Canvas::CanvasToScreen(glm::vec2 p) const {
  return (p - rect().min) * scaleFactor();
}

glm::vec2 Canvas::ScreenToCanvas(glm::vec2 p) const {
  return p / scaleFactor() + rect().min;
}

glm::mat4 Canvas::screenFromCanvas() const {
  const float s = scaleFactor();
  // A point is translated first and scaled second, the same order as in CanvasToScreen().
  return glm::translate(glm::scale(glm::mat4(1), glm::vec3(s, s, 1)), glm::vec3(-rect().min, 0));
}

bool Canvas::isRootCanvas() const {
  return RectTransform::IsRootCanvasObject(gameObject());
}

void Canvas::Awake() {
  // Every UI tree needs a rect at its top; content may leave it out.
  if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

void Canvas::Fields(FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("referenceResolution", referenceResolution);
  v.Field("sortingOrder", sortingOrder);
}

}  // namespace platform
