#pragma once
// Shows the publisher's device id on a label and copies it to the clipboard (a button on the
// same object, when there is one); without an id the label is hidden.
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

namespace velloran {

class TaviskDiviceId final : public platform::Behaviour {
 public:
  /// The label; the Text on the same object when the scene names none.
  platform::Ref<platform::Text> text;
  /// Set by the publisher's device id service; nothing in the game assigns it.
  static std::string diviceId;

  void Awake() override;
  void OnEnable() override;
  void Fields(platform::FieldVisitor& v) override;

  void CopyDiviceId();
};

}  // namespace velloran
