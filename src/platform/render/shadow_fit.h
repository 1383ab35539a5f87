#pragma once
#include <glm/glm.hpp>
#include <optional>
#include <span>

#include "platform/render/bounding_box.h"

namespace platform {

/// The orthographic view of a directional light that a shadow map is drawn with.
struct ShadowProjection {
  glm::mat4 viewProjection{1};  ///< world to the light's clip space (-1..1)
  glm::mat4 textureMatrix{1};   ///< world to shadow-map texture space (0..1, depth 0..1)
  float texelSize = 0;          ///< metres covered by one texel of a `mapSize` map
};

/// Fits the light's view tightly around the shadow casters (so no texel is wasted on empty
/// ground), limited across the light to the region holding the `focus` points (the part of the
/// world the cameras show; empty: no limit), and deep enough to reach the receivers below.
/// `direction` is the way the light travels. Nothing when there are no casters, the direction is
/// zero, or no caster is in focus. Pure; any thread.
std::optional<ShadowProjection> FitDirectionalShadow(const glm::vec3& direction,
                                                     std::span<const BoundingBox> casters,
                                                     const BoundingBox& receivers,
                                                     std::span<const glm::vec3> focus, int mapSize);

}  // namespace platform
