/*
 * Counts waitTime down in a coroutine begun in Start, writing it to a label, and finishes by
 * raising onTimeEnd and hiding the object.
 */
#include "ui/time_recorder.h"

#include <cmath>
#include <cstdio>

#include "platform/core/game_object.h"

namespace velloran {

std::string TimeRecorder::Format(float seconds) {
  // 3661.9 is cut to 3661 and prints as 01:01:01. A NaN fails the comparison and shows as zero.
  const long total = seconds > 0 ? static_cast<long>(std::floor(seconds)) : 0;
  char out[32];
  std::snprintf(out, sizeof out, "%02ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
  return out;
}

void TimeRecorder::Awake() {
  if (!text) text = GetComponent<platform::Text>();
}

void TimeRecorder::Start() {
  StartRoutine("CheckTime", CheckTime());
}

void TimeRecorder::Fields(platform::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("text", text);
  v.Field("waitTime", waitTime);
}

void TimeRecorder::ShowTime() {
  if (text) text->text = Format(waitTime);
}

platform::Routine TimeRecorder::CheckTime() {
  ShowTime();
  // Each tick shows the value before taking the second off, as the count has always looked.
  while (waitTime > 0) {
    // From 2 the label reads 2, 2, 1 and the loop ends after two ticks; a leftover fraction takes
    // a whole tick.
    co_await platform::WaitForSecondsRealtime{1};
    ShowTime();
    if (waitTime > 0) waitTime -= 1;
  }
  // Listeners run before the object is hidden. A waitTime of zero or less gets here without
  // waiting.
  onTimeEnd.Invoke();
  gameObject().SetActive(false);
}

}  // namespace velloran
