#pragma once

namespace platform {

class ComponentRegistry;

/// Registers Camera, MeshRenderer, Light, ParticleBurst and SkyGradient under their class names.
/// Call once at start-up, before content is loaded.
void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace platform
