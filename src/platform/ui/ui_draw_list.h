#pragma once
#include <cstddef>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/render/draw_2d.h"
#include "platform/ui/ui_rect.h"

namespace platform {

/// What one UI draw command draws.
enum class UiDrawKind {
  Rect,         ///< a filled rectangle
  RoundedRect,  ///< a filled rectangle with round corners of `radius`
  Ellipse,      ///< a filled ellipse inside the rectangle (a circle when square)
  Star,         ///< a filled star with `points` tips inside the rectangle
  Sprite,       ///< the image `sprite`, region uvMin..uvMax, stretched over the rectangle
  Glyphs,       ///< a triangle list (2 triangles per glyph) textured by the glyph atlas
  Triangles,    ///< a triangle list (3 vertices each), plain or textured by `sprite`
};

/// A vertex of glyph runs and triangle lists: screen pixels, texture coordinates (v = 0 is the
/// image's top row) and colour; the renderer's own vertex, so lists go to it without a copy.
using UiDrawVertex = Vertex2D;

/// One command, in screen pixels with the origin bottom-left. Colours are straight RGBA 0..1 with
/// the canvas groups' opacity already applied.
struct UiDrawCommand {
  UiDrawKind kind = UiDrawKind::Rect;
  glm::vec2 center{0};  ///< the rectangle's centre (shapes and sprites)
  glm::vec2 size{0};    ///< its size before rotation
  float rotation = 0;   ///< radians, counter-clockwise
  glm::vec4 color{1};
  float radius = 0;          ///< RoundedRect corner radius
  float outline = 0;         ///< shapes: stroke width inside the edge; 0 fills
  float softness = 1;        ///< shapes: pixels over which the edge fades (shadows are soft)
  int points = 5;            ///< Star tips
  float innerRatio = 0.45f;  ///< Star inner radius over outer radius
  std::string sprite;        ///< content path of a PNG (Sprite, textured Triangles)
  glm::vec2 uvMin{0};        ///< Sprite: texture coordinates at the top-left corner
  glm::vec2 uvMax{1};        ///< Sprite: texture coordinates at the bottom-right corner
  size_t firstVertex = 0;    ///< Glyphs, Triangles: range in UiDrawList::vertices
  size_t vertexCount = 0;
  bool clipped = false;  ///< draw only inside `clip`
  UiRect clip;
};

/// Everything the UI draws in one frame, in drawing order.
struct UiDrawList {
  std::vector<UiDrawCommand> commands;
  std::vector<UiDrawVertex> vertices;
  /// A text's glyphs did not fit in the glyph atlas: clear it and build the list again.
  bool atlasFull = false;

  void Clear() {
    commands.clear();
    vertices.clear();
    atlasFull = false;
  }
};

}  // namespace platform
