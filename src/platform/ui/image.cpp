/*
 * Turns an image's settings into draw commands. Populate fits the rect to the aspect, then takes
 * one of two paths: a partial radial fill becomes a triangle fan built by AddRadial, and the rest
 * becomes a single sprite or shape command, with a shadow command before it if wanted. Straight
 * cuts shrink a sprite's rect and texture range together, but leave a shape whole and narrow its
 * clip. Local space has y up, while texture v runs down.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "platform/ui/sprite_cache.h"

namespace platform {

namespace {

constexpr float kPi = glm::pi<float>();

// Distance from the centre to the edge of a shape of half size `h` along direction `d` (unit).
// Every shape here is star-shaped about its centre, so a fan from the centre covers it exactly.
float EdgeDistance(ImageShape shape, glm::vec2 h, glm::vec2 d, float radius, int points,
                   float inner) {
  // Distances along `d` to the vertical and the horizontal sides; the nearer one is where the ray
  // leaves the box. A direction almost parallel to a side gets 1e30 so the other side wins: h =
  // (50, 20) with d = (1, 0) gives 50.
  const float ax = std::abs(d.x), ay = std::abs(d.y);
  const float tx = ax > 1e-6f ? h.x / ax : 1e30f;
  const float ty = ay > 1e-6f ? h.y / ay : 1e30f;
  float t = std::min(tx, ty);
  switch (shape) {
    case ImageShape::Rect:
      return t;
    case ImageShape::RoundedRect: {
      const glm::vec2 p = d * t;
      const glm::vec2 inset = glm::max(h - glm::vec2(radius), glm::vec2(0));
      // The box hit lies on a straight part of the outline. With h = (50, 20) and radius 10 the
      // inset is (40, 10), so a hit at (50, 8) stays, while (50, 15) belongs to the corner arc.
      if (std::abs(p.x) <= inset.x || std::abs(p.y) <= inset.y) return t;
      const glm::vec2 c(std::copysign(inset.x, p.x), std::copysign(inset.y, p.y));
      // Solves |t * d - c| = radius for the corner circle centred on c. The larger root is the far
      // side of the circle, which is the outline seen from the centre.
      const float b = glm::dot(d, c);
      const float disc = b * b - (glm::dot(c, c) - radius * radius);
      return disc > 0 ? b + std::sqrt(disc) : t;
    }
    case ImageShape::Circle: {
      // The ellipse x²/hx² + y²/hy² = 1 along d.
      const float k = (d.x * d.x) / (h.x * h.x) + (d.y * d.y) / (h.y * h.y);
      return k > 0 ? 1 / std::sqrt(k) : 0;
    }
    case ImageShape::Star: {
      // Ray against each edge of the star polygon (unit radius, scaled by h).
      const int n = std::max(points, 2) * 2;
      float best = 0;
      for (int i = 0; i < n; ++i) {
        // Even vertices are outer tips and odd ones inner notches, starting straight up; with 5
        // points they are 36 degrees apart.
        auto vertex = [&](int k) {
          const float a = kPi / 2 + static_cast<float>(k) * kPi / static_cast<float>(n / 2);
          const float r = k % 2 == 0 ? 1.0f : inner;
          return glm::vec2(std::cos(a), std::sin(a)) * r * h;
        };
        const glm::vec2 a = vertex(i), b = vertex(i + 1);
        const glm::vec2 e = b - a;
        const float den = d.x * e.y - d.y * e.x;
        if (std::abs(den) < 1e-9f) continue;
        const float s = (a.x * e.y - a.y * e.x) / den;  // along the ray
        const float u = (a.x * d.y - a.y * d.x) / den;  // along the edge
        // Keeps hits in front of the centre and within the edge. The small slack on `u` stops a
        // ray through a vertex from slipping between two edges.
        if (s > 0 && u >= -1e-4f && u <= 1 + 1e-4f) best = std::max(best, s);
      }
      return best;
    }
  }
  return t;
}

// Angles are in radians, counter-clockwise from the right; an unknown origin counts as bottom.
float StartAngle(int origin) {
  switch (origin) {
    case 1:
      return 0;  // right
    case 2:
      return kPi / 2;  // top
    case 3:
      return kPi;  // left
    default:
      return -kPi / 2;  // bottom
  }
}

}  // namespace

UiRect Image::DrawnRect(const UiRect& rect, glm::ivec2 spriteSize) const {
  if (!preserveAspect || rect.size.x <= 0 || rect.size.y <= 0) return rect;
  // Stays 0 when no aspect applies, which leaves the rect as it is. That includes a named sprite
  // whose size is unknown, even if the shape is a circle.
  float aspect = 0;
  if (!sprite.empty() && spriteSize.x > 0 && spriteSize.y > 0) {
    aspect = static_cast<float>(spriteSize.x) / static_cast<float>(spriteSize.y);
  } else if (sprite.empty() && (shape == ImageShape::Circle || shape == ImageShape::Star)) {
    aspect = 1;
  }
  if (aspect <= 0) return rect;
  glm::vec2 size = rect.size;
  if (size.x / size.y > aspect) {
    size.x = size.y * aspect;
  } else {
    size.y = size.x / aspect;
  }
  // The local origin is the pivot, so this is the pivot as a fraction of the rect. A 100 x 100
  // rect from (-50, -50) with aspect 2 has pivot (0.5, 0.5) and becomes 100 x 50 from (-50, -25).
  const glm::vec2 pivot = -rect.min / rect.size;
  return {rect.min + (rect.size - size) * pivot, size};
}

void Image::Populate(const UiGraphicContext& context, UiDrawList& out) {
  const glm::vec4 c = DrawColor(context);
  const float fill = std::clamp(fillAmount, 0.0f, 1.0f);
  // Returns before the shadow too, so a fully transparent image casts none.
  if (c.a <= 0 || fill <= 0) return;

  glm::ivec2 spriteSize(0);
  if (!sprite.empty() && context.resources.sprites)
    spriteSize = context.resources.sprites->Size(sprite);
  // A sprite that cannot be read shows as the plain shape, so the widget is still seen.
  const bool useSprite = spriteSize.x > 0;
  const UiRect r = DrawnRect(context.rect, spriteSize);
  if (r.size.x <= 0 || r.size.y <= 0) return;

  // A full radial fill needs no cut and takes the ordinary path below. The fan draws neither
  // outline nor shadow.
  if (fill < 1 && fillMethod == FillMethod::Radial360) {
    AddRadial(r, useSprite, c, context, out);
    return;
  }

  UiDrawCommand cmd;
  cmd.color = c;
  UiRect drawn = r;
  glm::vec2 uvMin(0), uvMax(1);
  bool clipToFill = false;
  UiRect fillRect = r;
  if (fill < 1) {
    const int axis = fillMethod == FillMethod::Vertical ? 1 : 0;
    fillRect.size[axis] *= fill;
    // Filling from the right or top moves the start so that the far edge stays in place.
    if (fillOrigin == 1) fillRect.min[axis] = r.max()[axis] - fillRect.size[axis];
    if (useSprite) {
      drawn = fillRect;
      // v runs down the image while y runs up.
      const float lo = (fillRect.min[axis] - r.min[axis]) / r.size[axis];
      // A quarter filled from the top has lo = 0.75 and hi = 1, which flips to v from 0 to 0.25,
      // the top of the picture.
      const float hi = lo + fill;
      if (axis == 0) {
        uvMin.x = lo;
        uvMax.x = hi;
      } else {
        uvMin.y = 1 - hi;
        uvMax.y = 1 - lo;
      }
    } else {
      // Shrinking the rect would squeeze the shape and its corners, so it keeps its full size and
      // is clipped instead.
      clipToFill = true;
    }
  }

  PlaceCommand(cmd, drawn, context);
  if (clipToFill) {
    const glm::mat4& m = context.screenFromLocal;
    const glm::vec2 corners[4] = {fillRect.min,
                                  {fillRect.min.x, fillRect.max().y},
                                  fillRect.max(),
                                  {fillRect.max().x, fillRect.min.y}};
    glm::vec2 screen[4];
    for (int i = 0; i < 4; ++i) screen[i] = glm::vec2(m * glm::vec4(corners[i], 0, 1));
    // Clips are axis-aligned, so this is the box around the four transformed corners. It is
    // intersected with an inherited clip so the cut cannot reveal what a parent hides.
    const UiRect bounds = UiRect::Bounds(screen);
    cmd.clip = cmd.clipped ? cmd.clip.Intersect(bounds) : bounds;
    cmd.clipped = true;
  }
  if (useSprite) {
    cmd.kind = UiDrawKind::Sprite;
    cmd.sprite = sprite;
    cmd.uvMin = uvMin;
    cmd.uvMax = uvMax;
  } else {
    const float scale = ScreenScale(context);
    cmd.outline = std::max(outlineWidth, 0.0f) * scale;
    switch (shape) {
      case ImageShape::Rect:
        cmd.kind = UiDrawKind::Rect;
        break;
      case ImageShape::RoundedRect:
        cmd.kind = UiDrawKind::RoundedRect;
        // Capped at half the shorter side: a 40 x 20 pixel shape gets at most 10.
        cmd.radius =
            std::min(cornerRadius * ScreenScale(context), 0.5f * std::min(cmd.size.x, cmd.size.y));
        break;
      case ImageShape::Circle:
        cmd.kind = UiDrawKind::Ellipse;
        break;
      case ImageShape::Star:
        cmd.kind = UiDrawKind::Star;
        cmd.points = std::max(starPoints, 2);
        cmd.innerRatio = std::clamp(starInnerRatio, 0.05f, 1.0f);
        break;
    }
    if (shadowColor.a > 0) {
      // The shadow is the same shape, offset and blurred, drawn first.
      UiDrawCommand shadow = cmd;
      shadow.color = shadowColor;
      shadow.color.a *= context.alpha * color.a * tint().a;
      // The shadow is filled even when the shape itself is only a stroke.
      shadow.outline = 0;
      shadow.softness = std::max(shadowSoftness * scale, 1.0f);
      // The zero w drops the translation, so the offset is scaled and rotated but not moved.
      shadow.center += glm::vec2(context.screenFromLocal * glm::vec4(shadowOffset, 0, 0));
      out.commands.push_back(std::move(shadow));
    }
  }
  out.commands.push_back(std::move(cmd));
}

// Builds a fan around the centre: collect angular offsets along the sweep, sort them, and join
// neighbouring outline points to the centre.
void Image::AddRadial(const UiRect& r, bool useSprite, glm::vec4 color,
                      const UiGraphicContext& context, UiDrawList& out) const {
  const float fill = std::clamp(fillAmount, 0.0f, 1.0f);
  const float sweep = fill * 2 * kPi;
  const float start = StartAngle(fillOrigin);
  const float dir = fillClockwise ? -1.0f : 1.0f;
  const glm::vec2 h = r.size * 0.5f;
  const glm::vec2 centre = r.center();
  const ImageShape s = useSprite ? ImageShape::Rect : shape;
  const float radius = std::clamp(cornerRadius, 0.0f, std::min(h.x, h.y));
  const int points = std::max(starPoints, 2);
  const float inner = std::clamp(starInnerRatio, 0.05f, 1.0f);

  // Even steps, plus the corners and tips so polygons keep their exact outline.
  std::vector<float> offsets;
  // Steps of at most 2 degrees; a quarter fill gets about 45.
  const int steps = std::max(2, static_cast<int>(std::ceil(sweep / (kPi / 90))));
  for (int i = 0; i <= steps; ++i) offsets.push_back(sweep * static_cast<float>(i) / steps);
  auto addAngle = [&](float worldAngle) {
    // Converts an angle to its distance from the start in the sweep's direction, within one turn.
    // Clockwise from the bottom (-90 degrees), a square's lower-left corner at -135 gives 45, so
    // it is added once the fill passes one eighth.
    float off = std::fmod((worldAngle - start) * dir, 2 * kPi);
    if (off < 0) off += 2 * kPi;
    if (off > 0 && off < sweep) offsets.push_back(off);
  };
  if (s == ImageShape::Rect || s == ImageShape::RoundedRect) {
    for (float sx : {-1.0f, 1.0f})
      for (float sy : {-1.0f, 1.0f}) addAngle(std::atan2(sy * h.y, sx * h.x));
  } else if (s == ImageShape::Star) {
    for (int k = 0; k < 2 * points; ++k) {
      const float a = kPi / 2 + static_cast<float>(k) * kPi / static_cast<float>(points);
      const float rr = k % 2 == 0 ? 1.0f : inner;
      // Stretching to the rect changes a tip's direction, so the angle is taken from the scaled
      // vertex rather than from `a`.
      addAngle(std::atan2(std::sin(a) * rr * h.y, std::cos(a) * rr * h.x));
    }
  }
  // The fan joins consecutive offsets, so they must be in order; a duplicate merely adds a
  // triangle of no area.
  std::sort(offsets.begin(), offsets.end());

  const glm::mat4& m = context.screenFromLocal;
  auto vertex = [&](glm::vec2 local) {
    UiDrawVertex v;
    v.position = glm::vec2(m * glm::vec4(local, 0, 1));
    v.uv = {(local.x - r.min.x) / r.size.x, 1 - (local.y - r.min.y) / r.size.y};
    v.color = color;
    return v;
  };
  UiDrawCommand cmd;
  cmd.kind = UiDrawKind::Triangles;
  cmd.color = color;
  cmd.clipped = context.clipped;
  cmd.clip = context.clip;
  if (useSprite) cmd.sprite = sprite;
  // An index rather than a pointer, because the shared vertex list can reallocate as it grows.
  cmd.firstVertex = out.vertices.size();
  glm::vec2 prev{};
  for (size_t i = 0; i < offsets.size(); ++i) {
    const float a = start + dir * offsets[i];
    const glm::vec2 d(std::cos(a), std::sin(a));
    const glm::vec2 p = centre + d * EdgeDistance(s, h, d, radius, points, inner);
    // The first offset only sets `prev`, so n offsets make n - 1 triangles.
    if (i > 0) {
      out.vertices.push_back(vertex(centre));
      out.vertices.push_back(vertex(prev));
      out.vertices.push_back(vertex(p));
    }
    prev = p;
  }
  cmd.vertexCount = out.vertices.size() - cmd.firstVertex;
  if (cmd.vertexCount > 0) out.commands.push_back(std::move(cmd));
}

void Image::Fields(FieldVisitor& v) {
  Graphic::Fields(v);
  v.Field("shape", shape);
  v.Field("cornerRadius", cornerRadius);
  v.Field("starPoints", starPoints);
  v.Field("starInnerRatio", starInnerRatio);
  v.Field("sprite", sprite);
  v.Field("preserveAspect", preserveAspect);
  v.Field("fillAmount", fillAmount);
  v.Field("fillMethod", fillMethod);
  v.Field("fillOrigin", fillOrigin);
  v.Field("fillClockwise", fillClockwise);
  v.Field("outlineWidth", outlineWidth);
  v.Field("shadowColor", shadowColor);
  v.Field("shadowOffset", shadowOffset);
  v.Field("shadowSoftness", shadowSoftness);
}

}  // namespace platform
