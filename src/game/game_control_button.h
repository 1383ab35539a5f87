#pragma once
// Content's way to point a scene button at a controller operation: put it next to a Button and
// name the operation ("GameMenuOpen", "GameCameraLeft", ...). "ComingSoon" marks a button of a
// screen that is not in the game yet: it shows a short tip instead.
#include <string>
#include <vector>

#include "platform/core/behaviour.h"

namespace velloran {

class GameControlButton final : public platform::Behaviour {
 public:
  /// The operation's name, as the controller spells it.
  std::string operation;
  /// The text handed to operations that take one (CopyString).
  std::string argument;

  /// Every name `operation` may hold.
  static std::vector<std::string> OperationNames();

  void Awake() override;
  void Fields(platform::FieldVisitor& v) override;

 private:
  void Run();
};

}  // namespace velloran
