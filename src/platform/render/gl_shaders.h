#pragma once
// The one source of each shader of the GL backend, in the part of GLSL that desktop GLSL 3.30
// and GLSL ES 3.00 share: no version line and no precision statements, which ShaderText adds
// for the dialect it derives. Colours arrive in sRGB; lighting is done in linear light and
// written back as sRGB.
#include <vector>

#include "platform/render/gl_shader_source.h"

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

/// The scene texture drawn smoothly over the whole window, at a render scale below 1.
extern const char* const kStretchVertex;
extern const char* const kStretchFragment;

/// The 2D overlay: textured and tinted triangles, or shapes evaluated per pixel.
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;

/// The programs built from them. The lit one with twelve shadow taps and with four; the
/// overlay's one per kind of shape (0 plain, 1 rectangle, 2 ellipse, 3 star).
extern const ProgramSource kLit;
extern const ProgramSource kLitFourTaps;
extern const ProgramSource kShadow;
extern const ProgramSource kSky;
extern const ProgramSource kSprite;
extern const ProgramSource kStretch;
extern const ProgramSource kOverlay[4];

/// Every program above.
std::vector<ProgramSource> AllPrograms();

}  // namespace platform::shaders
