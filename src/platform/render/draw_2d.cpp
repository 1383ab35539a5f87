/*
 * Records 2D drawing as one growing vertex list cut into batches, which a renderer reads and then
 * empties through ClearRecording. Shapes and images become quads in AddQuad, free triangles are
 * copied, and both end in Append. Append applies the clip on top of the stack and extends the last
 * batch when texture, kind and clip all match. The clip is stored with the batch, so later pushes
 * and pops do not affect what is already recorded.
 */
#include "platform/render/draw_2d.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace platform {
namespace {

glm::vec2 Rotate(const glm::vec2& v, float degrees) {
  const float a = glm::radians(degrees);
  const float c = std::cos(a), s = std::sin(a);
  return {c * v.x - s * v.y, s * v.x + c * v.y};
}

bool Finite(const PixelRect& r) {
  return std::isfinite(r.position.x) && std::isfinite(r.position.y) && std::isfinite(r.size.x) &&
         std::isfinite(r.size.y);
}

}  // namespace

void Draw2D::DrawShape(const Placement2D& placement, const ShapeStyle& style) {
  // Negative softness counts as zero. The value also widens the quad: a softness of 30 adds 16
  // pixels on each side.
  const float softness = std::max(0.0f, style.softness);
  float kind = 1;
  if (style.shape == Shape2D::Ellipse) kind = 2;
  if (style.shape == Shape2D::Star) kind = 3;
  const glm::vec2 star(static_cast<float>(std::clamp(style.starPoints, 3, 12)),
                       std::clamp(style.starInnerRatio, 0.05f, 1.0f));
  // The quad grows by half the fade so soft edges are not cut off.
  AddQuad(placement, {}, style.color, {0, 0, 1, 1},
          {kind, std::max(0.0f, style.cornerRadius), std::max(0.0f, style.outline), softness}, star,
          softness * 0.5f + 1);
}

void Draw2D::DrawImage(const Placement2D& placement, TextureHandle texture, const glm::vec4& tint,
                       const glm::vec4& uvRect) {
  // A zero shape vector means kind 0, plain, and no growth keeps the quad exactly on the placement
  // and the uv inside uvRect.
  AddQuad(placement, texture, tint, uvRect, glm::vec4(0), glm::vec2(0), 0);
}

void Draw2D::DrawTriangles(std::span<const Vertex2D> vertices, TextureHandle texture) {
  // Rounds down to whole triangles: of 8 vertices, 6 are used.
  size_t usable = vertices.size() - vertices.size() % 3;
  if (usable != vertices.size()) {
    Log::Warning("Draw2D::DrawTriangles: ", vertices.size(),
                 " vertices is not a whole number of triangles; the rest is dropped");
  }
  std::vector<RecordedVertex> out;
  out.reserve(usable);
  for (size_t i = 0; i < usable; ++i) {
    const auto& v = vertices[i];
    out.push_back(
        {v.position, v.uv, v.color, glm::vec2(0), glm::vec2(0), glm::vec4(0), glm::vec2(0)});
  }
  Append(texture, out);
}

void Draw2D::AddQuad(const Placement2D& placement, TextureHandle texture, const glm::vec4& color,
                     const glm::vec4& uvRect, const glm::vec4& shape, const glm::vec2& star,
                     float grow) {
  const PixelRect& r = placement.rect;
  // Tested before the size, because NaN <= 0 is false and would slip through the check below.
  if (!Finite(r) || !std::isfinite(placement.rotation)) {
    Log::Warning("Draw2D: a placement with a non-finite value was skipped");
    return;
  }
  if (r.size.x <= 0 || r.size.y <= 0) return;  // collapsed items draw nothing
  const glm::vec2 half = r.size * 0.5f;
  const glm::vec2 centre = r.position + half;
  const glm::vec2 pivot = r.position + placement.pivot * r.size;
  // Corners in drawing order: bottom-left, bottom-right, top-right, top-left.
  const glm::vec2 dirs[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  RecordedVertex quad[4];
  for (int i = 0; i < 4; ++i) {
    const glm::vec2 local = dirs[i] * (half + glm::vec2(grow));
    // Only the position is rotated; local stays in the shape's own axes. For a 400 x 120 rect at
    // (100, 100) turned 90 degrees about its centre (300, 160), the corner (-200, -60) turns to
    // (60, -200) and lands at (360, -40).
    const glm::vec2 p = pivot + Rotate(centre + local - pivot, placement.rotation);
    // uv: v runs from the top of the image down; the grown border extrapolates the mapping.
    const glm::vec2 t = (local / half) * 0.5f + 0.5f;
    // t.y is 0 at the bottom, where v must be uvRect.w, the lower edge of the image. With half
    // width 200 and grow 16, the left t.x is -0.04.
    const glm::vec2 uv(uvRect.x + (uvRect.z - uvRect.x) * t.x,
                       uvRect.w + (uvRect.y - uvRect.w) * t.y);
    quad[i] = {p, uv, color, local, half, shape, star};
  }
  // Two triangles share the diagonal from corner 0 to corner 2.
  const RecordedVertex tris[6] = {quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]};
  Append(texture, tris);
}

void Draw2D::Append(TextureHandle texture, std::span<const RecordedVertex> vertices) {
  if (vertices.empty()) return;
  const Clip clip = clipStack_.empty() ? Clip{} : clipStack_.back();
  if (clip.clipped && (clip.rect.z <= 0 || clip.rect.w <= 0)) return;  // clipped away entirely
  // The first vertex speaks for the whole span, so one call must not mix shape kinds.
  const int kind = static_cast<int>(std::lround(vertices.front().shape.x));
  // Only the last batch is considered, since joining an earlier one would break the drawing order.
  // Textures A, B, A therefore give three batches.
  const bool merge = !batches_.empty() && batches_.back().texture == texture &&
                     batches_.back().kind == kind && batches_.back().clipped == clip.clipped &&
                     (!clip.clipped || batches_.back().clip == clip.rect);
  if (!merge) {
    // The start index is read before the vertices are inserted below, so it points at the first of
    // them.
    batches_.push_back(
        {texture, kind, clip.clipped, clip.rect, static_cast<uint32_t>(vertices_.size()), 0});
  }
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  batches_.back().count += static_cast<uint32_t>(vertices.size());
}

void Draw2D::PushClipRect(const PixelRect& rect) {
  Clip clip;
  clip.clipped = true;
  if (Finite(rect)) {
    // Rounds outwards so that partly covered pixels stay visible: x 10.4 with width 5.2 covers 10
    // to 16.
    const glm::ivec2 lo(static_cast<int>(std::floor(rect.position.x)),
                        static_cast<int>(std::floor(rect.position.y)));
    const glm::ivec2 hi(static_cast<int>(std::ceil(rect.position.x + rect.size.x)),
                        static_cast<int>(std::ceil(rect.position.y + rect.size.y)));
    clip.rect = {lo.x, lo.y, std::max(0, hi.x - lo.x), std::max(0, hi.y - lo.y)};
  } else {
    // The rect stays all zero with clipped set, so Append drops everything until the pop. It is
    // still pushed to keep pushes and pops balanced.
    Log::Warning("Draw2D::PushClipRect: a non-finite rect clips everything");
  }
  // Each entry holds the full intersection, so Append needs only the top one and a pop restores
  // the outer clip. Inside {0, 0, 100, 100}, a rect {80, 50, 60, 20} becomes {80, 50, 20, 20}.
  if (!clipStack_.empty() && clipStack_.back().clipped) {
    const glm::ivec4 o = clipStack_.back().rect;
    const int x0 = std::max(o.x, clip.rect.x), y0 = std::max(o.y, clip.rect.y);
    const int x1 = std::min(o.x + o.z, clip.rect.x + clip.rect.z);
    const int y1 = std::min(o.y + o.w, clip.rect.y + clip.rect.w);
    clip.rect = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }
  clipStack_.push_back(clip);
}

void Draw2D::PopClipRect() {
  if (clipStack_.empty()) {
    Log::Warning("Draw2D::PopClipRect without a matching PushClipRect");
    return;
  }
  clipStack_.pop_back();
}

void Draw2D::ClearRecording() {
  // A clip left open would otherwise go on limiting the next recording.
  if (!clipStack_.empty()) {
    Log::Warning("Draw2D: ", clipStack_.size(),
                 " clip rect(s) were still open at the end of the"
                 " overlay pass");
    clipStack_.clear();
  }
  vertices_.clear();
  batches_.clear();
}

}  // namespace platform
