/*
 * Builds the light's projection in one pass: caster corners are rotated into light view and
 * bounded, the bound is cropped sideways by the focus points, deepened to the receivers, padded
 * and handed to glm::ortho. The steps build on the same lo and hi bounds, so their order matters.
 */
#include "platform/render/shadow_fit.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

namespace platform {
namespace {

template <typename Fn>
void ForCorners(const BoundingBox& b, Fn&& fn) {
  for (int i = 0; i < 8; ++i) {
    // The low three bits of i pick max or min per axis: i = 5 gives max.x, min.y, max.z.
    fn(glm::vec3(i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z));
  }
}

}  // namespace

std::optional<ShadowProjection> FitDirectionalShadow(const glm::vec3& direction,
                                                     std::span<const BoundingBox> casters,
                                                     const BoundingBox& receivers,
                                                     std::span<const glm::vec3> focus,
                                                     int mapSize) {
  const float length = glm::length(direction);
  // The negated comparison also rejects a NaN direction, which length <= 1e-6f would let through.
  if (casters.empty() || !(length > 1e-6f) || mapSize <= 0) return std::nullopt;
  const glm::vec3 dir = direction / length;
  // lookAt needs an up vector that is not parallel to dir, so a nearly vertical light takes the x
  // axis.
  const glm::vec3 up = std::abs(dir.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  const glm::mat4 view = glm::lookAt(glm::vec3(0), dir, up);

  constexpr float kInf = std::numeric_limits<float>::max();
  glm::vec3 lo(kInf), hi(-kInf);
  for (const auto& b : casters) {
    ForCorners(b, [&](const glm::vec3& p) {
      const glm::vec3 v(view * glm::vec4(p, 1));
      lo = glm::min(lo, v);
      hi = glm::max(hi, v);
    });
  }
  if (!std::isfinite(lo.x) || !std::isfinite(hi.x)) return std::nullopt;
  if (!focus.empty()) {
    // Across the light, shadows outside what the cameras show need no texels.
    glm::vec2 flo(kInf), fhi(-kInf);
    for (const auto& p : focus) {
      const glm::vec2 v(view * glm::vec4(p, 1));
      flo = glm::min(flo, v);
      fhi = glm::max(fhi, v);
    }
    // Casters over x -5..5 with focus over 2..20 leave 2..5. Depth stays uncropped, since a caster
    // nearer the light can still shadow the focus region.
    lo.x = std::max(lo.x, flo.x);
    lo.y = std::max(lo.y, flo.y);
    hi.x = std::min(hi.x, fhi.x);
    hi.y = std::min(hi.y, fhi.y);
    if (!(lo.x < hi.x && lo.y < hi.y)) return std::nullopt;
  }
  // Shadows fall away from the light (towards -z in light view): reach the furthest receiver.
  float deepest = lo.z;
  ForCorners(receivers, [&](const glm::vec3& p) {
    const float z = (view * glm::vec4(p, 1)).z;
    if (std::isfinite(z)) deepest = std::min(deepest, z);
  });

  // A margin keeps the soft edge of the outermost casters inside the map.
  const float span = std::max(hi.x - lo.x, hi.y - lo.y);
  const float pad = std::max(0.05f, span * 0.03f);
  lo -= glm::vec3(pad);
  hi += glm::vec3(pad);
  // The view looks along -z, so distances are negated z. With hi.z 2 before padding, deepest -1
  // and pad 0.3, near is -2.6 and far 1.3; a negative near is valid for an orthographic
  // projection.
  const float nearPlane = -hi.z - pad;
  const float farPlane = -deepest + pad;
  const glm::mat4 projection = glm::ortho(lo.x, hi.x, lo.y, hi.y, nearPlane, farPlane);

  ShadowProjection out;
  out.viewProjection = projection * view;
  const glm::mat4 bias =
      glm::translate(glm::mat4(1), glm::vec3(0.5f)) * glm::scale(glm::mat4(1), glm::vec3(0.5f));
  out.textureMatrix = bias * out.viewProjection;
  out.texelSize = std::max(hi.x - lo.x, hi.y - lo.y) / static_cast<float>(mapSize);
  return out;
}

}  // namespace platform
