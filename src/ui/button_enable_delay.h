#pragma once
// Keeps a button disabled for a few whole seconds after it is shown, counting down in a label.
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace velloran {

class ButtonEnableDelay final : public platform::Behaviour {
 public:
  platform::Ref<platform::Button> button;
  /// Whole seconds of real time, so the count goes on while the game is paused.
  int delayTime = 0;
  platform::Ref<platform::Text> delayText;
  /// Shown while the count runs.
  platform::Ref<platform::GameObject> delayImage;

  void OnEnable() override;
  void OnDisable() override;
  void Fields(platform::FieldVisitor& v) override;

 private:
  platform::Routine CountDown();
};

}  // namespace velloran
