#pragma once

namespace platform {

class ComponentRegistry;

/// Registers Rigidbody, BoxCollider, SphereCollider, CapsuleCollider and MeshCollider under
/// those names, for content loading and Instantiate. Call once per engine, at start-up.
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace platform
