#pragma once
#include <array>
#include <glm/glm.hpp>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/ui/ui_rect.h"

namespace platform {

class Canvas;
class Component;
class Graphic;
class Scene;

/// A graphic as the layout pass found it: where it is drawn and whether the pointer can hit it.
struct UiGraphicEntry {
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;
  glm::mat4 screenFromLocal{1};  ///< screen pixels from the graphic's own space
  UiRect rect;                   ///< the graphic's rect, own space, canvas units
  float alpha = 1;               ///< the canvas groups' combined opacity
  bool blocksRaycasts = true;    ///< every group above lets the pointer hit it
  bool visible = true;           ///< false for a mask's hidden face
  bool clipped = false;
  UiRect clip;  ///< pixels, when clipped
};

/// The UI layout pass: runs the layout drivers top-down and keeps every RectTransform's
/// Transform in step, then lists graphics in drawing order. The event system runs it before the
/// pointer raycast and after the frame's updates, the UI renderer before drawing; all on the
/// main thread. Entries hold plain pointers: use them before any game code runs again. Each
/// user keeps its own instance, which remembers what each component type is to the pass.
class UiLayout {
 public:
  /// Active, enabled root canvases in drawing order: sortingOrder, then hierarchy order.
  static std::vector<Canvas*> RootCanvases(const Scene& scene);
  /// Lays out every root canvas.
  void Update(Scene& scene);
  /// Lays out one canvas and appends its graphics in drawing order (hierarchy order).
  void Collect(Canvas& canvas, std::vector<UiGraphicEntry>& out);

  /// What a component type is to the pass (a mask of roles); internal.
  unsigned RoleOf(const Component& component);

 private:
  void Walk(Canvas& canvas, std::vector<UiGraphicEntry>* out);

  // A dynamic_cast per component and question is what made the pass slow: types are sorted out
  // once. The slots, direct-mapped by type, spare the search of the list for most components.
  std::vector<std::pair<const std::type_info*, unsigned>> roles_;
  std::array<std::pair<const std::type_info*, unsigned>, 64> slots_{};
};

}  // namespace platform
