#pragma once
#include <string>

#include "platform/ui/graphic.h"

namespace platform {

/// The procedural shapes an Image draws when it has no sprite.
enum class ImageShape { Rect, RoundedRect, Circle, Star };

/// How a partly filled image (fillAmount < 1) is cut.
enum class FillMethod { Horizontal, Vertical, Radial360 };

/// A coloured shape or a sprite over its rect. Fill cuts it: Horizontal from the left (origin 0)
/// or right (1); Vertical from the bottom (0) or top (1); Radial360 sweeps from the bottom (0),
/// right (1), top (2) or left (3), clockwise unless told otherwise. A horizontal or vertical cut
/// of a procedural shape clips it on screen, exact for unrotated images. Main thread only.
class Image final : public Graphic {
 public:
  ImageShape shape = ImageShape::Rect;
  /// RoundedRect corner radius, canvas units.
  float cornerRadius = 0;
  int starPoints = 5;
  /// Inner radius of the star over its outer radius.
  float starInnerRatio = 0.45f;
  /// Content path of a PNG ("UI/Icons/lock.png"); set, it is drawn instead of the shape, tinted
  /// by the colour.
  std::string sprite;
  /// Keeps the sprite's (or a circle's or star's 1:1) aspect inside the rect, shrunk toward the
  /// pivot.
  bool preserveAspect = false;
  /// 0..1.
  float fillAmount = 1;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;
  /// Shapes: stroke width inside the edge, canvas units; 0 fills (a hollow star for a missing
  /// one, say).
  float outlineWidth = 0;
  /// Shapes: a soft drop shadow behind the shape; alpha 0 draws none.
  glm::vec4 shadowColor{0, 0, 0, 0};
  /// Canvas units.
  glm::vec2 shadowOffset{0, -10};
  float shadowSoftness = 24;

  void Populate(const UiGraphicContext& context, UiDrawList& out) override;
  void Fields(FieldVisitor& v) override;

  /// The rect actually covered after preserveAspect, in the graphic's own space.
  UiRect DrawnRect(const UiRect& rect, glm::ivec2 spriteSize) const;

 private:
  void AddRadial(const UiRect& r, bool useSprite, glm::vec4 color, const UiGraphicContext& context,
                 UiDrawList& out) const;
};

}  // namespace platform
