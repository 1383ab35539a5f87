#pragma once
// The settings popup's switches: music on/off, sound on/off and the language. The switches go
// through the audio manager (which keeps them in the preference store); the language buttons
// are LocalizationButtons of their own, and this only shows which language is chosen.
#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/core/signal.h"
#include "platform/ui/button.h"

namespace platform {
class Localization;
}

namespace velloran {

class SettingsPanel final : public platform::Behaviour {
 public:
  platform::Ref<platform::Button> musicButton;
  platform::Ref<platform::Button> soundButton;
  /// The language buttons, each a LocalizationButton for "zh" and "en".
  platform::Ref<platform::Button> chineseButton;
  platform::Ref<platform::Button> englishButton;
  /// A switch that is on, or the chosen language; an off switch.
  glm::vec4 onColor{0.494f, 0.839f, 0.698f, 1};
  glm::vec4 offColor{0.85f, 0.83f, 0.8f, 1};

  /// Shows the switches and the language as they are now.
  void Refresh();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Fields(platform::FieldVisitor& v) override;

 private:
  /// Colours the button and shows its "On" or "Off" child.
  void ShowSwitch(const platform::Ref<platform::Button>& button, bool on) const;
  void ShowChosen(const platform::Ref<platform::Button>& button, bool chosen) const;

  platform::Localization* subscribed_ = nullptr;
  platform::Signal<const std::string&>::Id listener_ = 0;
};

}  // namespace velloran
