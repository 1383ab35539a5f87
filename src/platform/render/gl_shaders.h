#pragma once
// Shader bodies of the GL backend, in the GLSL ES 3.00 subset (GlProgram adds the version line).
// Colours arrive in sRGB; lighting is done in linear light and written back as sRGB.

namespace platform::shaders {

/// Lit meshes: hemisphere ambient, one half-Lambert directional light with a PCF shadow map,
/// a soft sheen and emission.
extern const char* const kLitVertex;
extern const char* const kLitFragment;

/// Depth only, for the shadow map.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;

/// A full-viewport vertical gradient (the sky).
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;

/// Camera-facing particle sprites (soft discs and stars).
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;

/// The 2D overlay: textured and tinted triangles, or shapes evaluated per pixel.
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;

}  // namespace platform::shaders
