#pragma once
// A cat picture that spins and falls down the screen, removed once it has left it.
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/rect_transform.h"

namespace velloran {

class DropCatImage final : public platform::Behaviour {
 public:
  /// Degrees per second about the screen's normal.
  float rotateSpeed = 5;
  /// Canvas units per second.
  float dropSpeed = 100;

  void Start() override;
  void Update() override;
  void Fields(platform::FieldVisitor& v) override;

 private:
  platform::Ref<platform::RectTransform> rect;
};

}  // namespace velloran
