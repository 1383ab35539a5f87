#pragma once
// A pointer marker for screen recordings: follows the pointer and shrinks while it is held.
// With isOnlyEditor (the default) it removes itself, so players never see it.
#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/image.h"

namespace velloran {

class FingerImage final : public platform::Behaviour {
 public:
  /// The marker; empty takes the image on this object.
  platform::Ref<platform::Image> fingerImage;
  glm::vec3 clickScale{0.8f, 0.8f, 0.8f};
  bool isOnlyEditor = true;

  void Awake() override;
  void Update() override;
  void Fields(platform::FieldVisitor& v) override;
};

}  // namespace velloran
