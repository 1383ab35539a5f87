/*
 * Drives an element's scale and rotation from a coroutine that runs while the object is enabled.
 * Awake captures the resting pose, which has to happen before the first reset; enabling restores
 * that pose and starts the routine, and disabling stops it and restores the pose again.
 */
#include "ui/scale_animation.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/time/clock.h"

namespace velloran {

namespace {
constexpr const char* kRoutine = "ScaleChange";
}

void ScaleAnimation::Awake() {
  origPosition = transform().localPosition();
  origRotation = transform().localRotation();
  origScale = transform().localScale();
}

void ScaleAnimation::OnEnable() {
  ResetToOrig();
  StartRoutine(kRoutine, ScaleChange());
}

void ScaleAnimation::OnDisable() {
  // The routine stops first, so no later step of it can overwrite the restored pose.
  StopRoutine(kRoutine);
  ResetToOrig();
}

void ScaleAnimation::ResetToOrig() {
  transform().SetLocalPosition(origPosition);
  transform().SetLocalRotation(origRotation);
  transform().SetLocalScale(origScale);
}

void ScaleAnimation::Show(float factor, const glm::vec3& rotate) {
  // The factor applies to the captured scale, not the current one, so calls do not compound: an
  // original 2 with factor 1.2 gives 2.4 on the second call too.
  transform().SetLocalScale(origScale * factor);
  transform().SetLocalEulerAngles(rotate);
}

void ScaleAnimation::Fields(platform::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("minScale", minScale);
  v.Field("maxScale", maxScale);
  v.Field("isContinuedChange", isContinuedChange);
  v.Field("maxRotate", maxRotate);
  v.Field("minRotate", minRotate);
  v.Field("time", time);
  v.Field("startDelay", startDelay);
}

platform::Routine ScaleAnimation::ScaleChange() {
  Show(maxScale, maxRotate);
  co_await platform::WaitForSeconds{startDelay};
  // Without a period there is nothing to animate: show the end state and stay.
  if (time <= 0) co_return;
  // After the delay the element drops from the large pose to the small one, and both modes go on
  // from there.
  float factor = minScale;
  bool large = false;
  Show(factor, minRotate);
  for (;;) {
    if (!isContinuedChange) {
      co_await platform::WaitForSeconds{time};
      large = !large;
      factor = large ? maxScale : minScale;
      Show(factor, large ? maxRotate : minRotate);
    } else {
      co_await platform::NextFrame{};
      // The field can change while the routine runs; this check keeps the division below away from
      // zero and jumps to full size instead.
      if (time <= 0) {
        factor = maxScale;
      } else if (factor < maxScale) {
        // This frame's share of the growth, so it takes `time` whatever the frame rate.
        factor = std::min(maxScale, factor + (maxScale - minScale) / time * clock().deltaTime);
      }
      // Growth keeps minRotate to the end. From 0.8 to 1.2 over 0.5 s, a 0.02 s frame adds 0.016,
      // so about 25 frames complete it; after that the loop goes on showing maxScale.
      Show(factor, minRotate);
    }
  }
}

}  // namespace velloran
