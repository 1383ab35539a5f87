#pragma once
#include <string>

#include "platform/core/behaviour.h"

namespace platform {

/// Makes the Button on its object switch the game's language (the language popup's buttons).
/// Needs the engine's Localization subsystem. Main thread.
class LocalizationButton final : public Behaviour {
 public:
  /// The language code to switch to ("zh", "en").
  std::string language;
  /// Also close the popup this button sits in once the language is switched.
  bool closePopup = true;

  /// What a click does: switch the language, then close the popup when asked to.
  void Choose();

  void Awake() override;
  void Fields(FieldVisitor& v) override;
};

}  // namespace platform
