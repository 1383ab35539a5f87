#pragma once
#include <algorithm>
#include <glm/glm.hpp>

namespace platform {

/// An axis-aligned rectangle: lower-left corner and size. The unit depends on the user (canvas
/// units for RectTransform rects, pixels for screen rects).
struct UiRect {
  glm::vec2 min{0};
  glm::vec2 size{0};

  glm::vec2 max() const { return min + size; }
  glm::vec2 center() const { return min + size * 0.5f; }
  float width() const { return size.x; }
  float height() const { return size.y; }
  /// Edges included, so a point on the border of two rects hits both (raycast order decides).
  bool Contains(glm::vec2 p) const {
    return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
  }
  /// The overlap; an empty rect (size 0) at the nearest point when they do not overlap.
  UiRect Intersect(const UiRect& other) const {
    const glm::vec2 lo = glm::max(min, other.min);
    const glm::vec2 hi = glm::max(lo, glm::min(max(), other.max()));
    return {lo, hi - lo};
  }
  bool operator==(const UiRect&) const = default;

  static UiRect FromMinMax(glm::vec2 lo, glm::vec2 hi) { return {lo, hi - lo}; }
  /// The smallest rect holding every point.
  template <typename Points>
  static UiRect Bounds(const Points& points) {
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (const glm::vec2& p : points) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    return {lo, hi - lo};
  }
};

}  // namespace platform
