#pragma once
#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/tween/fade_target.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/ui/ui_graphic_context.h"

namespace platform {

class RectTransform;

/// Base of everything the UI draws (Image, Text). A graphic fills its object's rect, takes part
/// in the pointer raycast while `raycastTarget` is set (even when fully transparent, so an
/// invisible graphic can catch touches), and is a FadeTarget for its colour's alpha.
class Graphic : public Behaviour, public FadeTarget {
 public:
  /// RGBA 0..1.
  glm::vec4 color{1};
  bool raycastTarget = true;

  float GetAlpha() const override { return color.a; }
  void SetAlpha(float a) override { color.a = a; }

  /// A colour multiplier set by the widget that owns this graphic (a button's pressed and
  /// disabled tints). Not serialized.
  void SetTint(glm::vec4 tint) { tint_ = tint; }
  glm::vec4 tint() const { return tint_; }

  RectTransform* rectTransform() const;

  /// Appends this graphic's drawing for this frame. Called by the UI renderer, main thread.
  virtual void Populate(const UiGraphicContext& context, UiDrawList& out) = 0;

  /// Adds a RectTransform when the object has none (so add the RectTransform first, if at all).
  void Awake() override;
  void Fields(FieldVisitor& v) override;

 protected:
  /// colour x tint x the groups' opacity.
  glm::vec4 DrawColor(const UiGraphicContext& context) const;
  /// Fills in centre, size and rotation of `command` for the local rect `r`.
  static void PlaceCommand(UiDrawCommand& command, const UiRect& r,
                           const UiGraphicContext& context);
  /// Pixels per canvas unit along x of the final matrix (Transform scales included).
  static float ScreenScale(const UiGraphicContext& context);

 private:
  glm::vec4 tint_{1};
};

}  // namespace platform
