/*
 * Holds a satiety bar over an object in the world. Update moves the bar, while a routine started
 * in OnEnable repaints it about once a second. The satiety comes from the catDate snapshot, which
 * other code must replace when the stored value changes; nothing here reads the store.
 */
#include "room/cat_repletion_slider.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"

namespace velloran {

glm::vec2 CatRepletionSlider::WorldToUgui(const glm::vec3& position) {
  platform::Camera* camera = platform::Camera::main(scene());
  if (!camera) return glm::vec2(0);
  const glm::vec3 screen = camera->WorldToScreenPoint(position);
  const auto& info = engine().screen();
  // Moves the origin from the screen's corner to its centre: on a 1920x1080 screen, pixel (1160,
  // 640) becomes (200, 100).
  return {screen.x - info.width * 0.5f, screen.y - info.height * 0.5f};
}

void CatRepletionSlider::Refresh() {
  if (!catDate) return;
  const int value = catDate->GetCurRepletion();
  if (progressImage) progressImage->fillAmount = value / 100.0f;
  if (valueText) valueText->text = std::to_string(value);
}

void CatRepletionSlider::RefreshFullTime() {
  if (catDate) fullTime = catDate->GetFullTime();
}

void CatRepletionSlider::Start() {
  rect = GetComponent<platform::RectTransform>();
}

void CatRepletionSlider::OnEnable() {
  StartRoutine("SetProgressImage", SetProgressImage());
}

platform::Routine CatRepletionSlider::SetProgressImage() {
  // Painted before the first wait, so a newly enabled bar does not show old values for a second.
  Refresh();
  while (true) {
    co_await platform::WaitForSeconds{1};
    if (fullTime.count() < 0) fullTime = fullTime.zero();
    Refresh();
  }
}

void CatRepletionSlider::Update() {
  if (!cat || !rect) return;
  // The canvas is scaled from its reference size; pixels become canvas units here.
  const platform::Canvas* canvas = gameObject().GetComponentInParent<platform::Canvas>();
  const float scale = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.0f;
  // The offset is in pixels too, so it is added before the division: at scale 2, 150 pixels become
  // 75 canvas units.
  rect->SetAnchoredPosition((WorldToUgui(cat->transform().position()) + offset) / scale);
}

void CatRepletionSlider::Fields(platform::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("cat", cat);
  v.Field("offset", offset);
  v.Field("progressImage", progressImage);
  v.Field("valueText", valueText);
  v.Field("fullTimeText", fullTimeText);
}

}  // namespace velloran
