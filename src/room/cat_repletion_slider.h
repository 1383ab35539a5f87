#pragma once
// The satiety bar that floats above the room cat.
#include <chrono>
#include <glm/glm.hpp>
#include <optional>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/time/routine.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "room/cat_date.h"

namespace velloran {

class CatRepletionSlider final : public platform::Behaviour {
 public:
  /// What the bar follows; the cat room sets it to the room cat.
  platform::Ref<platform::GameObject> cat;
  /// Screen pixels added to the cat's projected position.
  glm::vec2 offset{0, 150};
  std::optional<CatDate> catDate;
  platform::Ref<platform::Image> progressImage;
  /// The number on the bar (0..100); optional.
  platform::Ref<platform::Text> valueText;
  /// No operation writes it.
  platform::Ref<platform::Text> fullTimeText;

  /// A world position through the main camera, in screen pixels from the screen's centre.
  glm::vec2 WorldToUgui(const glm::vec3& position);
  /// The fill and the number show catDate's satiety.
  void Refresh();
  void RefreshFullTime();

  void Start() override;
  void OnEnable() override;
  void Update() override;
  void Fields(platform::FieldVisitor& v) override;

 private:
  platform::Routine SetProgressImage();

  platform::Ref<platform::RectTransform> rect;
  std::chrono::duration<float, std::ratio<3600>> fullTime{0};
};

}  // namespace velloran
