/*
 * Ties each concrete physics component type to the string key that content loading uses, so a key
 * has to stay as existing content spells it even if the C++ class is renamed.
 */
#include "platform/physics/physics_components.h"

#include "platform/core/registry.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace platform {

void RegisterPhysicsComponents(ComponentRegistry& registry) {
  registry.Register<Rigidbody>("Rigidbody");
  registry.Register<BoxCollider>("BoxCollider");
  registry.Register<SphereCollider>("SphereCollider");
  registry.Register<CapsuleCollider>("CapsuleCollider");
  registry.Register<MeshCollider>("MeshCollider");
}

}  // namespace platform
