#pragma once
#include "items/gravity_attractor.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/physics/rigidbody.h"

namespace velloran {

/// Puts its body under a GravityAttractor's pull in place of the world's gravity.
class Gravity final : public platform::Behaviour {
 public:
  platform::Ref<velloran::GravityAttractor> GravityAttractor;

  void Start() override;
  void Update() override;
  void Fields(platform::FieldVisitor& v) override;

 private:
  platform::Transform* mytransform = nullptr;
  platform::Ref<platform::Rigidbody> myrigidbody;
};

}  // namespace velloran
