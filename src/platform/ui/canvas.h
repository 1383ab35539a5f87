#pragma once
#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/ui/ui_rect.h"

namespace platform {

/// The root of a screen-space UI tree. Its rect covers the whole window in canvas units: the
/// window is scaled by min(width / reference width, height / reference height), so the
/// reference area (1080 x 1920 by default) always fits whole and a longer side gains room
/// instead of cutting off fixed-size widgets. Canvases draw after the 3D cameras in ascending
/// sortingOrder (hierarchy order on ties), and take the pointer in the reverse order. A Canvas
/// below another canvas is drawn as part of its parent's tree. Main thread only.
class Canvas final : public Behaviour {
 public:
  /// Reference pixels the layout is authored for.
  glm::vec2 referenceResolution{1080, 1920};
  int sortingOrder = 0;

  /// Screen pixels per canvas unit.
  float scaleFactor() const;
  /// The canvas rect's size in canvas units (the window divided by scaleFactor()).
  glm::vec2 size() const;
  /// The canvas rect in its own space (origin at its pivot), canvas units.
  UiRect rect() const;
  /// Screen pixels (origin bottom-left) from canvas space, and back.
  glm::vec2 CanvasToScreen(glm::vec2 canvasPoint) const;
  glm::vec2 ScreenToCanvas(glm::vec2 screenPoint) const;
  glm::mat4 screenFromCanvas() const;
  /// True when no canvas is above this one.
  bool isRootCanvas() const;

  void Awake() override;
  void Fields(FieldVisitor& v) override;
};

}  // namespace platform
