#pragma once
// Pulses an element between a small and a large scale (with a rotation for each), or grows it
// once from small to large. Scales are factors of the scale the element had when created.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/behaviour.h"

namespace velloran {

class ScaleAnimation final : public platform::Behaviour {
 public:
  float minScale = 0.8f;
  float maxScale = 1.2f;
  /// false: toggle between small and large every `time`; true: grow once from small to large.
  bool isContinuedChange = false;
  /// Local Euler angles (degrees) shown with the large and with the small scale.
  glm::vec3 maxRotate{0};
  glm::vec3 minRotate{0};
  /// Seconds of game time: the toggle period, and how long the growth takes.
  float time = 0.5f;
  /// Seconds of game time before the animation starts.
  float startDelay = 0;

  /// Puts the captured local position, rotation and scale back.
  void ResetToOrig();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Fields(platform::FieldVisitor& v) override;

 private:
  platform::Routine ScaleChange();
  void Show(float factor, const glm::vec3& rotate);

  glm::vec3 origPosition{0};
  glm::quat origRotation{1, 0, 0, 0};
  glm::vec3 origScale{1};
};

}  // namespace velloran
