#pragma once
// Switches to another scene on its first frame: the splash scene's stand-in until the splash
// screen is built.
#include <string>

#include "platform/core/behaviour.h"

namespace velloran {

class SceneLoader final : public platform::Behaviour {
 public:
  /// The scene to switch to ("MainScene").
  std::string sceneName;

  void Start() override;
  void Fields(platform::FieldVisitor& v) override;
};

}  // namespace velloran
