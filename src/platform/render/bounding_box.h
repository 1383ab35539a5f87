#pragma once
#include <glm/glm.hpp>

namespace platform {

/// An axis-aligned box in world space, metres.
struct BoundingBox {
  glm::vec3 min{0};
  glm::vec3 max{0};

  /// The smallest box holding both.
  BoundingBox Union(const BoundingBox& other) const {
    return {glm::min(min, other.min), glm::max(max, other.max)};
  }
  glm::vec3 center() const { return (min + max) * 0.5f; }
};

}  // namespace platform
