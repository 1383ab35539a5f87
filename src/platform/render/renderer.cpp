/*
 * Finds the axis-aligned world box around a transformed local box by moving its centre and summing
 * the reach of its scaled axes, without transforming eight corners.
 */
#include "platform/render/renderer.h"

#include <cmath>

#include "platform/core/transform.h"

namespace platform {

void Renderer::TransformBounds(const Transform& transform, const glm::vec3& localMin,
                               const glm::vec3& localMax, glm::vec3& worldMin,
                               glm::vec3& worldMax) {
  const glm::mat4& m = transform.localToWorldMatrix();
  const glm::vec3 centre = glm::vec3(m * glm::vec4((localMin + localMax) * 0.5f, 1));
  const glm::vec3 half = (localMax - localMin) * 0.5f;
  // Each world axis gathers the absolute contributions of the three local axes.
  glm::vec3 extent(0);
  for (int axis = 0; axis < 3; ++axis) {
    const glm::vec3 column = glm::vec3(m[axis]) * half[axis];
    // The absolute value stops opposite signs cancelling: a cube of half-size 1 turned 45 degrees
    // about y reaches 0.707 + 0.707 = 1.414 along world x.
    extent += glm::abs(column);
  }
  worldMin = centre - extent;
  worldMax = centre + extent;
}

}  // namespace platform
