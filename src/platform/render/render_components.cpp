/*
 * Ties six component classes to string names in the given registry. The names are literals,
 * separate from the C++ identifiers, so renaming a class leaves its registered name as it was.
 */
#include "platform/render/render_components.h"

#include "platform/core/registry.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_burst.h"
#include "platform/render/run_look.h"
#include "platform/render/sky_gradient.h"

namespace platform {

void RegisterRenderComponents(ComponentRegistry& registry) {
  registry.Register<Camera>("Camera");
  registry.Register<MeshRenderer>("MeshRenderer");
  registry.Register<Light>("Light");
  registry.Register<ParticleBurst>("ParticleBurst");
  registry.Register<SkyGradient>("SkyGradient");
  registry.Register<RunLook>("RunLook");
}

}  // namespace platform
