#pragma once
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/signal.h"

namespace platform {

class Localization;
class Text;

/// Shows a source text in the current language on the Text of its object, and follows every
/// language change for as long as it is enabled (a text switched on later catches up at once).
/// Needs the engine's Localization subsystem, which outlives every scene object. Main thread.
class LocalizedText final : public Behaviour {
 public:
  /// The source (Chinese) text. Left empty in content, it is taken from the Text's own text the
  /// first time this shows; still empty then, the Text is left to the code that sets it.
  std::string source;

  /// Changes the source and shows it at once.
  void SetSource(std::string text);
  /// Writes the current translation into the Text.
  void Refresh();

  void OnEnable() override;
  void OnDisable() override;
  void Fields(FieldVisitor& v) override;

 private:
  Localization* subscribed_ = nullptr;
  Signal<const std::string&>::Id listener_ = 0;
  bool warned_ = false;
  bool adopted_ = false;  ///< the Text's own text was considered as the source
};

}  // namespace platform
