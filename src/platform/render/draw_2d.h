#pragma once
// The 2D overlay drawn over the 3D view every frame; the UI draws through it.
//
// Coordinates are drawable pixels with the origin at the bottom-left and y up, the same space as
// Input::pointer().position. Items are drawn in call order (later ones on top). Colours are sRGB
// with straight (not premultiplied) alpha in 0..1.
//
// Who calls what: draw calls are made from an overlay callback (RenderSystem::AddOverlay), which
// the renderer runs on the main thread after the 3D cameras. Calls made at other times of the
// frame are kept and drawn in the next overlay pass. Texture functions may be called on the main
// thread at any time.
//
// Example, a lemon button with a soft shadow and a label glyph from an R8 atlas:
//   ShapeStyle shadow{.color = {0, 0, 0, 0.25f}, .cornerRadius = 40, .softness = 30};
//   d.DrawShape({{{100, 90}, {400, 120}}}, shadow);
//   d.DrawShape({{{100, 100}, {400, 120}}}, {.color = lemon, .cornerRadius = 40});
//   d.DrawImage({{{120, 130}, {30, 40}}}, atlas, ink, {u0, v0, u1, v1});
#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <string>
#include <vector>

namespace platform {

/// An axis-aligned rectangle in pixels: bottom-left corner and size.
struct PixelRect {
  glm::vec2 position{0};
  glm::vec2 size{0};
};

/// Where an item goes: `rect`, turned by `rotation` degrees counter-clockwise about `pivot`
/// (0..1 inside the rect, the centre by default).
struct Placement2D {
  PixelRect rect;
  float rotation = 0;
  glm::vec2 pivot{0.5f};
};

enum class Shape2D { Rectangle, Ellipse, Star };

/// How DrawShape fills its rect. Shapes are drawn with smooth, antialiased edges.
struct ShapeStyle {
  glm::vec4 color{1};
  Shape2D shape = Shape2D::Rectangle;
  float cornerRadius = 0;        ///< pixels, rectangles only (clamped to half the shorter side)
  float outline = 0;             ///< stroke width in pixels inside the edge; 0 fills the shape
  float softness = 1;            ///< pixels over which the edge fades: 1 is crisp, 30 a shadow
  int starPoints = 5;            ///< stars: number of tips (3..12), one pointing up
  float starInnerRatio = 0.45f;  ///< stars: notch radius over tip radius (0.3 spiky .. 0.8 round)
};

/// A texture made by Draw2D; the empty handle draws as plain white.
struct TextureHandle {
  uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const TextureHandle&) const = default;
};

/// RGBA8: four bytes a pixel. R8: one coverage byte a pixel, drawn as white with that alpha (so
/// the tint gives the colour), for glyph atlases.
enum class TextureFormat { RGBA8, R8 };

/// A corner of free geometry for DrawTriangles (fill-amount wedges, glyph runs...).
struct Vertex2D {
  glm::vec2 position{0};  ///< pixels
  glm::vec2 uv{0};        ///< (0, 0) is the top-left of the texture
  glm::vec4 color{1};     ///< tint, multiplied with the texture
};

/// The overlay's drawing list and texture store. GlDraw2D draws it; NullDraw2D keeps the same
/// bookkeeping headless so the UI runs unchanged.
class Draw2D {
 public:
  virtual ~Draw2D() = default;

  // --- Textures (main thread, any time) ---

  /// A new texture of `width` x `height` pixels; `pixels` holds rows from the top down (may be
  /// null for a blank texture). Returns the empty handle (with a log line) on bad sizes.
  virtual TextureHandle CreateTexture(int width, int height, TextureFormat format,
                                      const void* pixels) = 0;
  /// Replaces a region, `x`, `y` in pixels from the top-left, rows from the top down, in the
  /// texture's own format. Out-of-range regions are refused with a log line.
  virtual void UpdateTexture(TextureHandle texture, int x, int y, int width, int height,
                             const void* pixels) = 0;
  /// Frees a texture made by CreateTexture. Unknown handles are ignored.
  virtual void DestroyTexture(TextureHandle texture) = 0;
  /// A PNG under the content folder ("Sprites/Lock.png"), loaded once and shared; the empty
  /// handle (logged once) when it cannot be read. Never destroy what this returns.
  virtual TextureHandle LoadTexture(const std::string& contentPath) = 0;
  /// Size in pixels; (0, 0) for an unknown handle.
  virtual glm::ivec2 TextureSize(TextureHandle texture) const = 0;

  // --- Drawing (in call order) ---

  /// A filled or outlined rectangle, rounded rectangle, ellipse or star filling the placement.
  void DrawShape(const Placement2D& placement, const ShapeStyle& style);
  /// A texture (or the part `uvRect` = (u0, v0, u1, v1) of it, v from the top) stretched over the
  /// placement and multiplied by `tint`.
  void DrawImage(const Placement2D& placement, TextureHandle texture,
                 const glm::vec4& tint = glm::vec4(1), const glm::vec4& uvRect = {0, 0, 1, 1});
  /// Free triangles, three vertices each (a trailing incomplete triangle is dropped with a log
  /// line), textured with `texture` or plain.
  void DrawTriangles(std::span<const Vertex2D> vertices, TextureHandle texture = {});
  /// Limits later drawing to `rect` (intersected with the current clip) until the matching
  /// PopClipRect. Clips are axis-aligned pixel rects.
  void PushClipRect(const PixelRect& rect);
  void PopClipRect();

  // --- For the renderer ---

  /// One vertex of the recorded list: the public fields plus the shape parameters that the
  /// overlay shader evaluates per pixel.
  struct RecordedVertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 color;
    glm::vec2 local;  ///< pixels from the shape's centre, before rotation
    glm::vec2 half;   ///< half the shape's size in pixels
    glm::vec4 shape;  ///< kind (0 plain, 1 rectangle, 2 ellipse, 3 star), corner radius,
                      ///< outline, softness
    glm::vec2 star;   ///< tips and notch ratio of stars
  };
  /// A run of triangles sharing a texture, a clip rect and a shape kind.
  struct Batch {
    TextureHandle texture;
    int kind = 0;  ///< shape kind of its triangles, as in RecordedVertex::shape
    bool clipped = false;
    glm::ivec4 clip{0};  ///< x, y, width, height in pixels when clipped
    uint32_t first = 0;  ///< first vertex
    uint32_t count = 0;  ///< vertex count, a multiple of 3
  };
  const std::vector<RecordedVertex>& recordedVertices() const { return vertices_; }
  const std::vector<Batch>& batches() const { return batches_; }
  /// Forgets what was recorded (after drawing it). Open clip rects are closed with a log line.
  void ClearRecording();

 private:
  void Append(TextureHandle texture, std::span<const RecordedVertex> vertices);
  void AddQuad(const Placement2D& placement, TextureHandle texture, const glm::vec4& color,
               const glm::vec4& uvRect, const glm::vec4& shape, const glm::vec2& star, float grow);

  std::vector<RecordedVertex> vertices_;
  std::vector<Batch> batches_;
  struct Clip {
    bool clipped = false;
    glm::ivec4 rect{0};
  };
  std::vector<Clip> clipStack_;
};

}  // namespace platform
