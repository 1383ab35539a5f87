#pragma once
// Counts a span down once a second of real time in a label ("hh:mm:ss"), then raises onTimeEnd
// and hides its object.
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/core/signal.h"
#include "platform/ui/text.h"

namespace velloran {

class TimeRecorder final : public platform::Behaviour {
 public:
  /// Empty picks the label on this object.
  platform::Ref<platform::Text> text;
  /// Seconds left; may be set by code before the first frame.
  float waitTime = 23 * 3600 + 59 * 60 + 59;
  platform::Signal<> onTimeEnd;

  /// "hh:mm:ss" of a span in seconds; whole hours beyond a day stay in the hours ("27:05:09"),
  /// fractions of a second are dropped, negative spans show as zero.
  static std::string Format(float seconds);

  void Awake() override;
  void Start() override;
  void Fields(platform::FieldVisitor& v) override;

 private:
  platform::Routine CheckTime();
  void ShowTime();
};

}  // namespace velloran
