/*
 * Locks a button whenever its object is enabled and unlocks it when a countdown coroutine runs
 * out. Disabling stops the count midway, and the next enabling starts again from the full delay.
 */
#include "ui/button_enable_delay.h"

#include <string>

namespace velloran {

namespace {
constexpr const char* kRoutine = "CountDown";
}

void ButtonEnableDelay::OnEnable() {
  if (button) button->interactable = false;
  if (delayImage) delayImage->SetActive(true);
  if (delayText) delayText->text = std::to_string(delayTime);
  StartRoutine(kRoutine, CountDown());
}

void ButtonEnableDelay::OnDisable() {
  StopRoutine(kRoutine);
}

void ButtonEnableDelay::Fields(platform::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("button", button);
  v.Field("delayTime", delayTime);
  v.Field("delayText", delayText);
  v.Field("delayImage", delayImage);
}

platform::Routine ButtonEnableDelay::CountDown() {
  // With delayTime 3 the label goes 3, 2, 1, 0 and is then cleared; zero or less unlocks the
  // button without a wait.
  int count = delayTime;
  while (count > 0) {
    co_await platform::WaitForSecondsRealtime{1};
    --count;
    if (delayText) delayText->text = std::to_string(count);
  }
  if (delayImage) delayImage->SetActive(false);
  if (delayText) delayText->text.clear();
  if (button) button->interactable = true;
}

}  // namespace velloran
