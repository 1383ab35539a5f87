#pragma once
// An arrow that points at a button until that button has been pressed once, ever.
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/button.h"

namespace velloran {

class GuideArrow final : public platform::Behaviour {
 public:
  platform::Ref<platform::Button> targetButton;
  /// The preference key that remembers the press.
  std::string id;

  void Start() override;
  void Fields(platform::FieldVisitor& v) override;

 private:
  void OnTargetClicked();

  bool hasClicked = false;
};

}  // namespace velloran
