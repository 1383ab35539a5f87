/*
 * Keeps the GLSL bodies as string literals and pairs them into the program records that the
 * renderer compiles. ShaderText puts the version line and a record's defines ahead of the body,
 * which is why the `#ifndef` defaults inside a body give way to a record's own value. Vertex
 * inputs have fixed locations, and the vertex arrays set up in GlState rely on those numbers for
 * meshes and sprites. The sky and stretch programs read no vertex inputs at all and work out their
 * corners from gl_VertexID.
 */
#include "platform/render/gl_shaders.h"

#include <iterator>
#include <vector>

namespace platform::shaders {

// The normal leaves here without being normalised, because interpolation across the triangle would
// shorten it again; kLitFragment normalises it per pixel. The world position goes along for the
// view direction, the fog distance and the shadow lookup. Locations 0, 1 and 2 must stay in step
// with GlState::Upload.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorldPos = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv;
  gl_Position = uViewProjection * world;
}
)";

// Half-Lambert keeps some light past the terminator: at `ndl` 0, `wrap` is 0.5 and `diffuse` 0.25,
// reaching 0 only at -1. Shadow dims just the directional part and the sheen: at strength 0.6 a
// fully shaded pixel keeps 0.4 of its diffuse light and all its ambient. A four-tap sum of 0 or 4
// returns at once, while a sum of 2 takes eight more taps and divides by 12. Points outside the
// map count as lit. `s12` ends as the 12th power, so the sheen uses the 24th. Fog needs its end
// beyond its start, which also keeps the division from zero.
const char* const kLitFragment = R"(
// 12: four wide taps, and eight more at shadow edges; 4: the wide taps only, with no branch,
// as software rasterisers run both sides of a branch a block of pixels takes either way.
#ifndef SHADOW_TAPS
#define SHADOW_TAPS 12
#endif
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform vec3 uAlbedo;  // uColor's rgb in linear light, worked out once a draw instead of per pixel
uniform float uEmission;
uniform int uUseTexture;
uniform sampler2D uTexture;
uniform vec3 uLightDir;       // towards the light
uniform vec3 uLightColor;     // linear, intensity included
uniform vec3 uAmbientSky;     // linear
uniform vec3 uAmbientGround;  // linear
uniform vec3 uCameraPos;
uniform int uShadowOn;
uniform float uShadowStrength;
uniform mat4 uLightMatrix;    // world to shadow map texture space
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform float uShadowRadius;  // texels
uniform float uNormalOffset;  // metres
uniform vec3 uFogColor;       // linear
uniform float uFogStart;
uniform float uFogEnd;
out vec4 fragColor;

vec3 toLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
vec3 toSrgb(vec3 c) { return pow(max(c, vec3(0.0)), vec3(1.0 / 2.2)); }

// The first four spread wide, one per quadrant, so they alone can tell lit from shaded.
const vec2 kTaps[12] = vec2[12](
  vec2(-0.840, -0.074), vec2(0.962, -0.195), vec2(0.519, 0.767), vec2(-0.322, -0.933),
  vec2(-0.326, -0.406), vec2(-0.696, 0.457), vec2(-0.203, 0.621), vec2(0.473, -0.480),
  vec2(0.185, -0.893), vec2(0.507, 0.064), vec2(0.896, 0.412), vec2(-0.792, -0.598));

float shadowLight(vec3 n, float ndl) {
  if (uShadowOn == 0) return 1.0;
  // Pushing the lookup off the surface along the normal keeps flat faces free of acne.
  float offset = uNormalOffset * (1.5 - clamp(ndl, 0.0, 1.0));
  vec4 p = uLightMatrix * vec4(vWorldPos + n * offset, 1.0);
  vec3 c = p.xyz / p.w;
  if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
  vec2 spread = vec2(uShadowRadius * uShadowTexel);
  float z = c.z - 0.0008;
  // Four taps decide most pixels; only shadow edges pay for the other eight.
  float sum = 0.0;
  for (int i = 0; i < 4; ++i) sum += texture(uShadowMap, vec3(c.xy + kTaps[i] * spread, z));
#if SHADOW_TAPS > 4
  if (sum < 0.001 || sum > 3.999) return sum * 0.25;
  for (int i = 4; i < 12; ++i) sum += texture(uShadowMap, vec3(c.xy + kTaps[i] * spread, z));
  return sum / 12.0;
#else
  return sum * 0.25;
#endif
}

void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  // The power in toLinear is a product's power: the tint's part is already linear.
  vec3 albedo = uAlbedo;
  float alpha = uColor.a;
  if (uUseTexture != 0) {
    vec4 texel = texture(uTexture, vUv);
    albedo *= toLinear(texel.rgb);
    alpha *= texel.a;
  }

  float ndl = dot(n, uLightDir);
  float wrap = ndl * 0.5 + 0.5;
  float diffuse = wrap * wrap;  // half-Lambert: soft, no hard terminator
  float shadow = shadowLight(n, ndl);
  float lit = mix(1.0 - uShadowStrength, 1.0, shadow);

  vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  vec3 v = normalize(uCameraPos - vWorldPos);
  vec3 h = normalize(uLightDir + v);
  // A faint sheen and rim keep flat colours looking like soft painted plastic.
  // Whole powers by multiplying: a software rasteriser's pow is a logarithm and an exponential.
  float s3 = max(dot(n, h), 0.0);
  s3 = s3 * s3 * s3;
  float s12 = s3 * s3;
  s12 *= s12;
  float sheen = s12 * s12 * 0.10 * shadow * step(0.0, ndl);
  float edge = 1.0 - max(dot(n, v), 0.0);
  float rim = edge * edge * edge * 0.10;

  vec3 color = albedo * (ambient + uLightColor * diffuse * lit);
  color += uLightColor * sheen + uAmbientSky * rim;
  color += albedo * uEmission;
  if (uFogEnd > uFogStart) {
    float fog = clamp((length(uCameraPos - vWorldPos) - uFogStart) / (uFogEnd - uFogStart), 0.0, 1.0);
    color = mix(color, uFogColor, fog * fog * (3.0 - 2.0 * fog));
  }
  fragColor = vec4(toSrgb(color), alpha);
}
)";

// Reads only location 0, so a mesh's vertex array serves this pass as it is. The matrix here goes
// to clip space, whereas uLightMatrix in kLitFragment goes to texture space; both must describe
// the same light projection, or lookups land on the wrong depths.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProjection;
void main() {
  gl_Position = uLightViewProjection * uModel * vec4(aPosition, 1.0);
}
)";

// The shadow framebuffer has no colour attachment and its draw buffer is GL_NONE, so this colour
// goes nowhere. The depth that matters is written by the rasteriser.
const char* const kShadowFragment = R"(
out vec4 fragColor;
void main() {
  fragColor = vec4(1.0);
}
)";

// Draw three vertices: ids 0, 1 and 2 give `p` (0,0), (2,0) and (0,2). vHeight reaches 2 at the
// upper tip, but inside the viewport it runs from 0 to 1. The depth comes out as exactly 1, so
// against a buffer cleared to 1 a depth test must accept equality for the sky to show.
const char* const kSkyVertex = R"(
out float vHeight;
void main() {
  // One triangle covering the viewport: (-1,-1), (3,-1), (-1,3), on the far plane.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vHeight = p.y;
  gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

// Everything below the horizon has `t` 0 and shows the plain bottom colour. With the horizon at
// 0.5, a pixel at height 0.75 starts at 0.5 and ends at 1 - 0.5^1.6, about 0.67 of the way to the
// top colour. The floor of 0.05 keeps the division sound when the horizon is at or above the top
// of the view.
const char* const kSkyFragment = R"(
in float vHeight;
uniform vec4 uTop;
uniform vec4 uBottom;
uniform float uHorizon;  // height of the horizon in the viewport, 0 bottom .. 1 top
out vec4 fragColor;
void main() {
  // Pale at the horizon, deepening to the top colour at the top of the view.
  float t = clamp((vHeight - uHorizon) / max(1.0 - uHorizon, 0.05), 0.0, 1.0);
  t = 1.0 - pow(1.0 - t, 1.6);
  vec3 c = mix(uBottom.rgb, uTop.rgb, t);
  // Half a step of noise hides 8-bit banding in the long gradient; a hash of the pixel made of
  // multiplications only (a software rasteriser's sine is a long polynomial).
  vec3 p3 = fract(vec3(gl_FragCoord.xyx) * 0.1031);
  p3 += dot(p3, p3.yzx + 33.33);
  float noise = fract((p3.x + p3.y) * p3.z);
  c += (noise - 0.5) / 255.0;
  fragColor = vec4(c, 1.0);
}
)";

// Draw six vertices; bit 0 of the corner is x and bit 1 is y, so corner 2 is (0,1). Both triangles
// wind counter-clockwise. A uSourceScale of (0.5, 0.5) shows only the lower left quarter of the
// texture, spread over the viewport.
const char* const kStretchVertex = R"(
const int kCorners[6] = int[6](0, 1, 2, 2, 1, 3);
uniform vec2 uSourceScale;  // the part of the scene texture shown, from its corner
out vec2 vUv;
void main() {
  // Two triangles making the viewport's rectangle, corners 0 1 2 and 2 1 3 of (0,0), (1,0),
  // (0,1), (1,1): a software rasteriser fills a rectangle for less than one big triangle.
  int corner = kCorners[gl_VertexID];
  vec2 p = vec2(float(corner & 1), float(corner >> 1));
  vUv = p * uSourceScale;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The smoothing comes from the linear filter BindSceneTarget sets on the scene texture. The lit
// and sky shaders already wrote sRGB values, so they are copied without conversion.
const char* const kStretchFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
out vec4 fragColor;
void main() {
  fragColor = texture(uScene, vUv);
}
)";

// There is no model matrix: positions must arrive in world space with the quad already turned to
// the camera. Locations 0 to 3 are the ones the GlState constructor points at SpriteVertex.
const char* const kSpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aShape;
uniform mat4 uViewProjection;
out vec2 vCorner;
out vec4 vColor;
out float vShape;
void main() {
  vCorner = aCorner;
  vColor = aColor;
  vShape = aShape;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The star is folded over its symmetry lines until one edge is left to measure, giving a distance
// that is negative inside. Its tips reach 0.95, so the 0.04 of soft edge still fits before 1. The
// disc is solid up to radius 0.55 and gone at 1, with up to 35% white mixed in at its centre.
// Alpha below 0.004, about one 8-bit step, is dropped.
const char* const kSpriteFragment = R"(
in vec2 vCorner;
in vec4 vColor;
in float vShape;
out vec4 fragColor;

float sdStar5(vec2 p, float r, float rf) {
  const vec2 k1 = vec2(0.809016994, -0.587785252);
  const vec2 k2 = vec2(-k1.x, k1.y);
  p.x = abs(p.x);
  p -= 2.0 * max(dot(k1, p), 0.0) * k1;
  p -= 2.0 * max(dot(k2, p), 0.0) * k2;
  p.x = abs(p.x);
  p.y -= r;
  vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0.0, 1.0);
  float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
  return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}

void main() {
  float alpha;
  vec3 color = vColor.rgb;
  if (vShape > 0.5) {
    float d = sdStar5(vCorner, 0.95, 0.45);
    alpha = 1.0 - smoothstep(-0.04, 0.04, d);
  } else {
    float d = length(vCorner);
    alpha = 1.0 - smoothstep(0.55, 1.0, d);
    color = mix(color, vec3(1.0), (1.0 - smoothstep(0.0, 0.5, d)) * 0.35);  // a bright core
  }
  fragColor = vec4(color, vColor.a * alpha);
  if (fragColor.a < 0.004) discard;
}
)";

// Positions are in the units of uScreen with the origin at the bottom left: x 640 on a width of
// 1280 lands at 0, the middle. Shape parameters travel with each vertex instead of in uniforms, so
// shapes of one kind can differ within a single draw.
const char* const kOverlayVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec2 aHalf;
layout(location = 5) in vec4 aShape;
layout(location = 6) in vec2 aStar;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec2 vHalf;
out vec4 vShape;
out vec2 vStar;
void main() {
  vStar = aStar;
  vUv = aUv;
  vColor = aColor;
  vLocal = aLocal;
  vHalf = aHalf;
  vShape = aShape;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// `vShape.y` is the corner radius, capped at the shorter half; `z` is the outline width, 0 meaning
// filled; `w` is the width of the soft edge. An outline lies inside the shape: at width 4,
// distances 0 and -4 both become 0, -2 becomes -2 (solid) and -6 becomes 2 (empty). The ellipse
// distance is an approximation, and its centre is handled apart because the formula would divide
// by zero there. A five-tipped star is shifted by about 0.095 of its radius to centre it.
const char* const kOverlayFragment = R"(
// One program per kind of shape (0 plain, 1 rectangle, 2 ellipse, 3 star): software rasterisers
// run every branch a block of pixels meets, so one shader for all kinds pays for all of them.
#ifndef OVERLAY_KIND
#define OVERLAY_KIND 0
#endif
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec2 vHalf;
in vec4 vShape;
in vec2 vStar;
uniform sampler2D uTexture;
out vec4 fragColor;

float sdRoundBox(vec2 p, vec2 b, float r) {
  vec2 q = abs(p) - b + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

float sdEllipse(vec2 p, vec2 ab) {
  float k0 = length(p / ab);
  float k1 = length(p / (ab * ab));
  return k1 > 0.0 ? k0 * (k0 - 1.0) / k1 : -min(ab.x, ab.y);
}

// A star with n tips (one pointing up) of radius r and notches at ratio * r.
float sdStar(vec2 p, float r, float n, float ratio) {
  float an = 3.14159265 / n;
  float b = mod(atan(p.x, p.y) + an, 2.0 * an) - an;  // angle from the nearest tip
  vec2 q = length(p) * vec2(cos(b), abs(sin(b)));
  vec2 a = vec2(r, 0.0);
  vec2 e = ratio * r * vec2(cos(an), sin(an)) - a;
  vec2 w = q - a;
  float h = clamp(dot(w, e) / dot(e, e), 0.0, 1.0);
  float d = length(w - e * h);
  return (e.x * w.y - e.y * w.x) > 0.0 ? -d : d;
}

void main() {
#if OVERLAY_KIND == 0
  vec4 c = vColor * texture(uTexture, vUv);
#else
  // Shapes are drawn untextured.
  vec4 c = vColor;
  float shortHalf = min(vHalf.x, vHalf.y);
#if OVERLAY_KIND == 1
  float d = sdRoundBox(vLocal, vHalf, min(vShape.y, shortHalf));
#elif OVERLAY_KIND == 2
  float d = sdEllipse(vLocal, vHalf);
#else
  // Odd stars reach lower at the sides than at the top: centre their extent.
  float n = vStar.x;
  float drop = mod(n, 2.0) > 0.5 ? (1.0 - cos(3.14159265 / n)) * 0.5 : 0.0;
  float d = sdStar(vLocal + vec2(0.0, shortHalf * drop), shortHalf, n, vStar.y);
#endif
  if (vShape.z > 0.0) d = abs(d + vShape.z * 0.5) - vShape.z * 0.5;
  float soft = max(vShape.w, 0.001);
  c.a *= 1.0 - smoothstep(-soft * 0.5, soft * 0.5, d);
#endif
  if (c.a < 0.002) discard;
  fragColor = c;
}
)";

// Without defines the body falls back to its own default of 12 taps.
const ProgramSource kLit{"lit", kLitVertex, kLitFragment};
// The define must end in a newline, as ShaderText appends its `#line` directive straight after it.
// Both lit programs carry the same name, so the name alone does not tell them apart.
const ProgramSource kLitFourTaps{"lit", kLitVertex, kLitFragment, "#define SHADOW_TAPS 4\n"};
const ProgramSource kShadow{"shadow", kShadowVertex, kShadowFragment};
const ProgramSource kSky{"sky", kSkyVertex, kSkyFragment};
const ProgramSource kSprite{"sprite", kSpriteVertex, kSpriteFragment};
const ProgramSource kStretch{"stretch", kStretchVertex, kStretchFragment};
// The index equals OVERLAY_KIND, so keep the order when adding a kind. Only entry 0 samples
// uTexture.
const ProgramSource kOverlay[4] = {
    {"overlay", kOverlayVertex, kOverlayFragment, "#define OVERLAY_KIND 0\n"},
    {"overlay", kOverlayVertex, kOverlayFragment, "#define OVERLAY_KIND 1\n"},
    {"overlay", kOverlayVertex, kOverlayFragment, "#define OVERLAY_KIND 2\n"},
    {"overlay", kOverlayVertex, kOverlayFragment, "#define OVERLAY_KIND 3\n"}};

// The list is kept by hand, so a new program has to be added here too. The records hold pointers
// to string literals, which makes copying them cheap and leaves them valid for the whole run.
std::vector<ProgramSource> AllPrograms() {
  std::vector<ProgramSource> all = {kLit, kLitFourTaps, kShadow, kSky, kSprite, kStretch};
  all.insert(all.end(), std::begin(kOverlay), std::end(kOverlay));
  return all;
}

}  // namespace platform::shaders
