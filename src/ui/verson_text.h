#pragma once
// Shows "V" and the application's version in a label, each time it is enabled.
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

namespace velloran {

class VersonText final : public platform::Behaviour {
 public:
  /// Empty picks the label on this object.
  platform::Ref<platform::Text> text;

  void Awake() override;
  void OnEnable() override;
  void Fields(platform::FieldVisitor& v) override;
};

}  // namespace velloran
