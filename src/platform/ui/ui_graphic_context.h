#pragma once
#include <glm/glm.hpp>

#include "platform/ui/ui_rect.h"

namespace platform {

class FontLibrary;
class GlyphAtlas;
class SpriteCache;

/// Shared drawing resources the UI renderer owns; any may be null (headless tests without
/// text, for instance).
struct UiResources {
  FontLibrary* fonts = nullptr;
  GlyphAtlas* atlas = nullptr;
  SpriteCache* sprites = nullptr;
};

/// Where and how a graphic is drawn this frame, worked out by the layout pass.
struct UiGraphicContext {
  glm::mat4 screenFromLocal{1};  ///< screen pixels from the graphic's own space
  UiRect rect;                   ///< the graphic's rect in its own space, canvas units
  float alpha = 1;               ///< the canvas groups' combined opacity
  float pixelsPerUnit = 1;       ///< the canvas scale factor (without Transform scales)
  bool clipped = false;          ///< masks above: draw only inside `clip`
  UiRect clip;                   ///< pixels
  UiResources resources;
};

}  // namespace platform
