/*
 * Swaps world gravity for a per-frame call to the attractor.
 */
#include "items/gravity.h"

#include "platform/core/game_object.h"

namespace velloran {

void Gravity::Start() {
  myrigidbody = GetComponent<platform::Rigidbody>();
  // Rotation is frozen for the physics because Attract writes it directly, and collisions would
  // otherwise turn the body too.
  if (myrigidbody) {
    myrigidbody->SetConstraints(platform::RigidbodyConstraints::FreezeRotation);
    myrigidbody->SetUseGravity(false);
  }
  mytransform = &transform();
}

void Gravity::Update() {
  if (GravityAttractor && mytransform) GravityAttractor->Attract(*mytransform);
}

void Gravity::Fields(platform::FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("GravityAttractor", GravityAttractor);
}

}  // namespace velloran
