/*
 * Draws the 3D part of a frame: a directional shadow map, each camera's view with its particles,
 * and the copy of the scene into the window. DrawShadowPass comes before the cameras, because it
 * fills in the shadow fields of the frame that the lit program receives. DrawCameraPass draws
 * opaque items, the sky, particles and then see-through items; DrawParticlePass reuses the lit
 * uniforms that the camera pass has set. GL objects, settings and counters are shared through
 * GlPassContext. WarmUpPass runs small draws in matching GL states, one step per call, ahead of
 * real frames.
 */
#include "platform/render/gl_passes.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <iterator>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/gl_programs.h"
#include "platform/render/gl_state.h"
#include "platform/render/mesh_library.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_burst.h"
#include "platform/render/shadow_fit.h"
#include "platform/render/sky_gradient.h"

namespace platform {
namespace {

// The winding a camera shows front faces with. Cameras may use either handedness, so a
// triangle facing the camera is projected and its on-screen turn decides.
GLenum FrontFaceFor(const glm::mat4& viewProjection) {
  // Unprojecting the middle of the near and far planes gives the camera's central ray in world
  // space, whatever handedness the matrices use.
  const glm::mat4 inv = glm::inverse(viewProjection);
  glm::vec4 n = inv * glm::vec4(0, 0, -1, 1), f = inv * glm::vec4(0, 0, 1, 1);
  // A w of 0 is a point at infinity and cannot be divided out; the answer falls back to GL's
  // default winding.
  if (n.w == 0 || f.w == 0) return GL_CCW;
  const glm::vec3 nearPoint = glm::vec3(n) / n.w, farPoint = glm::vec3(f) / f.w;
  const float depth = glm::length(farPoint - nearPoint);
  // Written as a negation so that a NaN depth ends up here too.
  if (!(depth > 0)) return GL_CCW;
  const glm::vec3 forward = (farPoint - nearPoint) / depth;
  // One metre past the near plane, or halfway to the far plane in a shallow volume, so the point
  // stays between the planes: a depth of 0.4 puts it 0.2 in.
  const glm::vec3 p = nearPoint + forward * std::min(1.0f, depth * 0.5f);
  // A cross product with a nearly parallel vector shrinks to nothing, so a camera looking almost
  // straight up or down uses the x axis instead.
  const glm::vec3 helper = std::abs(forward.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  const glm::vec3 u = glm::normalize(glm::cross(forward, helper)) * 0.01f;
  const glm::vec3 v = glm::cross(u, forward);  // u x v points back at the camera
  auto project = [&](const glm::vec3& q) {
    const glm::vec4 c = viewProjection * glm::vec4(q, 1);
    return glm::vec2(c) / c.w;
  };
  const glm::vec2 a = project(p), b = project(p + u), c = project(p + v);
  // Twice the signed area of the projected triangle. With a = (0, 0), b = (1, 0), c = (0, 1) it is
  // 1, counter-clockwise; a mirrored b = (-1, 0) gives -1, clockwise.
  const float turn = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  return turn >= 0 ? GL_CCW : GL_CW;
}

}  // namespace

// Returns two corners (left, bottom, right, top), not a position and a size. Edges are rounded
// rather than sizes, so cameras that share an edge also share it in whole pixels. The screen size
// must not be zero.
glm::ivec4 TargetRect(const GlFrame& frame, const Camera& camera) {
  // The camera's rect in whole pixels of the target, clipped to it.
  const glm::vec2 scale = glm::vec2(frame.target) / glm::vec2(frame.screen);
  // With a target 960 wide for a screen of 1920, a camera at x = 960 with width 960 becomes x =
  // 480 with width 480, so its corners are 480 and 960.
  const glm::vec4 r = camera.pixelRect() * glm::vec4(scale, scale);
  return {std::clamp(static_cast<int>(std::round(r.x)), 0, frame.target.x),
          std::clamp(static_cast<int>(std::round(r.y)), 0, frame.target.y),
          std::clamp(static_cast<int>(std::round(r.x + r.z)), 0, frame.target.x),
          std::clamp(static_cast<int>(std::round(r.y + r.w)), 0, frame.target.y)};
}

// Relies on frame.cameras being in drawing order. Depth and Nothing cameras keep the earlier
// picture, so they cannot hide anything.
bool HiddenByLaterCamera(const GlFrame& frame, size_t cameraIndex) {
  // A later camera that clears colour and depth over all of this one's rect paints over
  // everything it would draw.
  const glm::ivec4 mine = TargetRect(frame, *frame.cameras[cameraIndex]);
  for (size_t i = cameraIndex + 1; i < frame.cameras.size(); ++i) {
    const Camera& later = *frame.cameras[i];
    if (later.clearFlags != CameraClearFlags::Skybox &&
        later.clearFlags != CameraClearFlags::SolidColor)
      continue;
    const glm::ivec4 r = TargetRect(frame, later);
    if (r.x <= mine.x && r.y <= mine.y && r.z >= mine.z && r.w >= mine.w) return true;
  }
  return false;
}

// Marks the casters, fits a light projection around what matters and redraws the depth map if its
// content changed. frame.shadowOn is set once a fit exists; an early return before that leaves it
// as the caller had it.
void DrawShadowPass(GlPassContext& pass, GlFrame& frame) {
  std::vector<BoundingBox> casters;
  BoundingBox receivers;
  bool anyReceiver = false;
  // Runs over the whole list before any return, so item.castsShadow is up to date for the loops
  // below.
  for (auto& item : frame.items) {
    // Mostly clear things (a faint glow, a ghost) do not darken what is behind them.
    item.castsShadow = item.renderer->castShadows && item.renderer->color.a >= 0.5f &&
                       item.renderer->mesh != "plane";
    if (item.castsShadow) casters.push_back(item.bounds);
    if (item.renderer->receiveShadows) {
      // The first receiver's box is taken as it is; a union with the default box would pull the
      // world origin in.
      receivers = anyReceiver ? receivers.Union(item.bounds) : item.bounds;
      anyReceiver = true;
    }
  }
  if (casters.empty() || !anyReceiver) return;
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  // The inner max keeps the upper bound from dropping below 256, since std::clamp is undefined
  // when its bounds are reversed.
  const int size = std::clamp(pass.settings.shadowMapSize, 256, std::max(256, maxSize));
  if (!pass.state.EnsureShadowMap(size)) return;
  // What the cameras can see, up to the shadow distance.
  std::vector<glm::vec3> focus;
  for (const Camera* camera : frame.cameras) {
    const float nearPlane = std::max(0.01f, camera->nearClipPlane);
    // Near 0.3, far 1000 and a shadow distance of 50 give a far plane of 50. It stays at least 0.1
    // beyond the near plane so the volume keeps some depth.
    const float farPlane =
        std::max(nearPlane + 0.1f, std::min(camera->farClipPlane, pass.settings.shadowDistance));
    for (float z : {nearPlane, farPlane}) {
      // The two bits of `corner` pick the viewport corner: 0 to 3 give (0, 0), (1, 0), (0, 1) and
      // (1, 1). With two depths that makes eight points per camera.
      for (int corner = 0; corner < 4; ++corner) {
        focus.push_back(camera->ViewportToWorldPoint(
            {static_cast<float>(corner & 1), static_cast<float>(corner >> 1), z}));
      }
    }
  }
  // toLight points from the scene to the light, so it is negated to get the direction the light
  // travels.
  const auto fit = FitDirectionalShadow(-frame.toLight, casters, receivers, focus, size);
  if (!fit) return;
  frame.shadow = *fit;
  frame.shadowOn = true;
  pass.stats.shadowCasters = static_cast<int>(casters.size());

  // A flat record of what the depth map depends on: the light's matrix, then the mesh serial and
  // model matrix of each caster. Anything new that changes the map's picture has to be added here,
  // or a stale map will be reused.
  std::vector<float> content(glm::value_ptr(frame.shadow.viewProjection),
                             glm::value_ptr(frame.shadow.viewProjection) + 16);
  content.reserve(16 + casters.size() * 17);
  for (const auto& item : frame.items) {
    if (!item.castsShadow) continue;
    // The serial goes in as two exact halves.
    content.push_back(static_cast<float>(item.mesh->serial & 0xffffff));
    // A float holds whole numbers exactly up to 2^24. Serial 16777217 would be rounded if stored
    // whole; split, it becomes 1 and 1.
    content.push_back(static_cast<float>(item.mesh->serial >> 24));
    content.insert(content.end(), glm::value_ptr(item.model), glm::value_ptr(item.model) + 16);
  }
  // The map from an earlier frame still fits. frame.shadow and frame.shadowOn are already set, so
  // the cameras use it as usual.
  if (content == pass.state.shadowContent) return;
  pass.state.shadowContent = std::move(content);

  glBindFramebuffer(GL_FRAMEBUFFER, pass.state.shadowFbo.get());
  glViewport(0, 0, size, size);
  // glClear obeys the scissor rect, so a leftover one would leave old depths in the rest of the
  // map.
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // glClear also obeys the depth mask; with writes off the map would keep its old content.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Both faces go in: planes and open shapes cast too, and no winding guess is needed.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes stored depths away from the light, more on steep slopes, so that lit surfaces do not
  // shadow themselves in stripes.
  glPolygonOffset(1.5f, 3.0f);
  const auto& program = *pass.programs.shadow();
  program.Use();
  program.Set("uLightViewProjection", frame.shadow.viewProjection);
  for (const auto& item : frame.items) {
    if (!item.castsShadow) continue;
    program.Set("uModel", item.model);
    glBindVertexArray(item.mesh->vao.get());
    glDrawElements(GL_TRIANGLES, item.mesh->count, GL_UNSIGNED_INT, nullptr);
    ++pass.stats.drawCalls;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  // The cameras draw into whatever is bound, so the scene's target has to be bound after this
  // pass.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Draws one camera's view into the framebuffer that is bound by the caller. A rect that rounds to
// nothing is skipped.
void DrawCameraPass(GlPassContext& pass, GlFrame& frame, size_t cameraIndex) {
  Camera& camera = *frame.cameras[cameraIndex];
  const glm::ivec4 rect = TargetRect(frame, camera);
  const int x0 = rect.x, y0 = rect.y, x1 = rect.z, y1 = rect.w;
  if (x1 <= x0 || y1 <= y0) return;
  glViewport(x0, y0, x1 - x0, y1 - y0);
  // glClear ignores the viewport; the scissor rect is what confines it to this camera's part. The
  // scissor test itself is not switched on here, so it must be on already.
  glScissor(x0, y0, x1 - x0, y1 - y0);

  glDepthMask(GL_TRUE);
  const auto flags = camera.clearFlags;
  const bool clearsColor =
      flags == CameraClearFlags::Skybox || flags == CameraClearFlags::SolidColor;
  const SkyGradient* gradient = camera.GetComponent<SkyGradient>();
  if (gradient && !gradient->isActiveAndEnabled()) gradient = nullptr;
  // An active SkyGradient gives even a SolidColor camera a sky; a Skybox camera without one takes
  // the colours from the settings.
  const bool sky = clearsColor && (gradient || flags == CameraClearFlags::Skybox);
  const glm::vec4 top = gradient ? gradient->top : pass.settings.skyTop;
  const glm::vec4 horizon = gradient ? gradient->horizon : pass.settings.skyHorizon;
  if (clearsColor) {
    // The horizon colour is also what shows while the programs are not ready, because the function
    // then stops after the clear.
    const glm::vec4 clear = sky ? horizon : camera.clearColor;
    glClearColor(clear.r, clear.g, clear.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (flags == CameraClearFlags::Depth) {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  if (!pass.ready) return;
  // The sky goes behind everything opaque, drawn after it at the far plane: the depth test
  // then spares every pixel the scene already covers.
  auto drawSky = [&] {
    if (!sky) return;
    // The pale band sits on the horizon of the ground plane, wherever the camera looks.
    const glm::vec3 forward = camera.transform().forward();
    // Dropping the vertical part gives the heading along the ground. Looking straight up or down
    // leaves none, and the horizon height stays 0.
    const glm::vec3 flat(forward.x, 0, forward.z);
    float horizonHeight = 0;
    if (glm::length(flat) > 1e-3f) {
      // A distant point at eye height appears on the horizon. With a far plane of 1000 it lies 500
      // m ahead; its viewport y can fall outside 0..1 when the camera is tilted.
      const glm::vec3 far = camera.transform().position() +
                            glm::normalize(flat) * std::max(1.0f, camera.farClipPlane * 0.5f);
      horizonHeight = camera.WorldToViewportPoint(far).y;
    }
    glEnable(GL_DEPTH_TEST);
    // The far plane has the same depth as a cleared pixel, so GL_LESS would reject the sky
    // everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    pass.programs.sky()->Use();
    pass.programs.sky()->Set("uTop", top);
    pass.programs.sky()->Set("uBottom", horizon);
    pass.programs.sky()->Set("uHorizon", std::isfinite(horizonHeight) ? horizonHeight : 0.0f);
    // Desktop core profiles refuse to draw without a bound vertex array, even when no vertex
    // attributes are read.
    glBindVertexArray(pass.state.emptyVao.get());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++pass.stats.drawCalls;
    // Restores the depth and culling state that the particles and see-through items drawn next
    // expect.
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
  };

  const glm::mat4 view = camera.worldToCameraMatrix();
  const glm::mat4 viewProjection = camera.projectionMatrix() * view;
  const auto planes = camera.frustumPlanes();
  const glm::vec3 eye = camera.transform().position();
  // Must match this camera's projection before culling is enabled, or the visible faces would be
  // the ones removed.
  glFrontFace(FrontFaceFor(viewProjection));

  // These point into frame.items, which must not grow or be reordered while the lists are in use.
  std::vector<const DrawItem*> opaque, transparent;
  for (const auto& item : frame.items) {
    if (!(camera.cullingMask & item.layerBit)) continue;
    if (!Camera::BoundsInPlanes(planes, item.bounds.min, item.bounds.max)) {
      // Counted per camera, so an item outside two views adds two; items masked out by layer are
      // not counted.
      ++pass.stats.objectsCulled;
      continue;
    }
    (item.transparent ? transparent : opaque).push_back(&item);
  }
  // Near things first, so the depth test spares the hidden parts of what comes after; big
  // things (the ground) last, as they are mostly hidden behind the rest.
  auto nearness = [&](const DrawItem* item) {
    const glm::vec3 size = item->bounds.max - item->bounds.min;
    // 400 is a squared diagonal, so this means boxes over 20 m across: a 30 x 30 ground has 1800.
    // The added 1e12 swamps ordinary squared distances, so big things sort last and only roughly
    // among themselves, which costs speed but does not change the picture.
    const float big = glm::dot(size, size) > 400 ? 1e12f : 0.0f;
    const glm::vec3 d = item->bounds.center() - eye;
    return glm::dot(d, d) + big;
  };
  std::sort(opaque.begin(), opaque.end(),
            [&](const DrawItem* a, const DrawItem* b) { return nearness(a) < nearness(b); });
  // Back to front, so each see-through surface blends over what is behind it.
  std::sort(transparent.begin(), transparent.end(), [&](const DrawItem* a, const DrawItem* b) {
    const glm::vec3 ca = a->bounds.center(), cb = b->bounds.center();
    return glm::dot(ca - eye, ca - eye) > glm::dot(cb - eye, cb - eye);
  });

  // DrawParticlePass looks the program up with the same setting, so the camera, light and fog
  // uniforms set here also apply to its cubes.
  const auto& lit = *pass.programs.lit(pass.settings.shadowTaps);
  lit.Use();
  lit.Set("uViewProjection", viewProjection);
  lit.Set("uCameraPos", eye);
  lit.Set("uLightDir", frame.toLight);
  lit.Set("uLightColor", frame.lightColor);
  lit.Set("uAmbientSky", frame.ambientSky);
  lit.Set("uAmbientGround", frame.ambientGround);
  lit.Set("uShadowStrength", frame.shadowStrength);
  lit.Set("uLightMatrix", frame.shadow.textureMatrix);
  // The size of one shadow texel in texture coordinates, 1/2048 for a map of 2048. Zero avoids a
  // division by zero when there is no map yet.
  lit.Set("uShadowTexel", pass.state.shadowSize > 0 ? 1.0f / pass.state.shadowSize : 0.0f);
  lit.Set("uShadowRadius", std::max(0.0f, pass.settings.shadowSoftness));
  lit.Set("uNormalOffset", frame.shadow.texelSize * 1.5f);
  lit.Set("uTexture", 0);
  lit.Set("uShadowMap", 1);
  // Far things fade into the colour behind them.
  const glm::vec4 fog =
      sky ? horizon
          : (flags == CameraClearFlags::SolidColor ? camera.clearColor : pass.settings.skyHorizon);
  lit.Set("uFogColor", ToLinear(fog));
  lit.Set("uFogStart", pass.settings.fogStart);
  lit.Set("uFogEnd", pass.settings.fogEnd);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, pass.state.shadowDepth.get());
  // Unit 0 stays active, so the texture binds in drawItem cannot replace the shadow map on unit 1.
  glActiveTexture(GL_TEXTURE0);

  // Sets all the per-item uniforms on every call, because the previous item or the particle cubes
  // leave their own values behind. The lit program must be current.
  auto drawItem = [&](const DrawItem& item) {
    const MeshRenderer& r = *item.renderer;
    lit.Set("uModel", item.model);
    lit.Set("uNormalMatrix", item.normalMatrix);
    lit.Set("uColor", r.color);
    lit.Set("uAlbedo", ToLinear(r.color));
    lit.Set("uEmission", std::max(0.0f, r.emission));
    lit.Set("uShadowOn", frame.shadowOn && r.receiveShadows ? 1 : 0);
    lit.Set("uUseTexture", item.texture ? 1 : 0);
    // Without a texture the previous binding stays; uUseTexture tells the shader not to use it.
    if (item.texture) glBindTexture(GL_TEXTURE_2D, item.texture);
    glBindVertexArray(item.mesh->vao.get());
    glDrawElements(GL_TRIANGLES, item.mesh->count, GL_UNSIGNED_INT, nullptr);
    ++pass.stats.drawCalls;
    ++pass.stats.objectsDrawn;
  };

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  for (const DrawItem* item : opaque) {
    // Planes are seen from both sides (a card, a sign).
    if (item->renderer->mesh == "plane") glDisable(GL_CULL_FACE);
    drawItem(*item);
    if (item->renderer->mesh == "plane") glEnable(GL_CULL_FACE);
  }
  // Comes before anything blended. See-through surfaces write no depth, so a sky drawn after them
  // would paint over them.
  drawSky();

  DrawParticlePass(pass, frame, viewProjection, view);

  if (!transparent.empty()) {
    // The particle pass may have left the sprite program current, and the uniforms in drawItem
    // need the lit one.
    lit.Use();
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The depth test still hides what is behind opaque things, but see-through surfaces do not
    // block one another.
    glDepthMask(GL_FALSE);
    for (const DrawItem* item : transparent) drawItem(*item);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glDisable(GL_CULL_FACE);
}

// Splits live particles into cubes, drawn one at a time with the lit program, and flat sprites,
// gathered into one draw call. Called from DrawCameraPass with depth testing and culling on, and
// returns with them on.
void DrawParticlePass(GlPassContext& pass, GlFrame& frame, const glm::mat4& viewProjection,
                      const glm::mat4& view) {
  if (frame.bursts.empty()) return;
  // The first two columns of the inverted view matrix are the camera's right and up in world
  // space, which lets sprites face the camera.
  const glm::mat4 toWorld = glm::inverse(view);
  const glm::vec3 right = glm::normalize(glm::vec3(toWorld[0]));
  const glm::vec3 up = glm::normalize(glm::vec3(toWorld[1]));
  // Kept in the shared state so that its memory is reused; clear() empties the vector without
  // freeing it.
  auto& sprites = pass.state.sprites;
  sprites.clear();
  std::vector<std::pair<glm::mat4, glm::vec4>> cubes;
  for (ParticleBurst* burst : frame.bursts) {
    for (const Particle& p : burst->particles()) {
      const float size = burst->SizeOf(p);
      if (size <= 0) continue;
      ++pass.stats.particles;
      const glm::vec4 color = burst->ColorOf(p);
      if (burst->shape == ParticleShape::Cube) {
        glm::mat4 m = glm::translate(glm::mat4(1), p.position);
        // The matrices apply from right to left: a cube is scaled, then spun about a tilted axis,
        // then moved into place.
        m = glm::rotate(m, glm::radians(p.spin), glm::normalize(glm::vec3(1, 1, 0.3f)));
        cubes.emplace_back(glm::scale(m, glm::vec3(size)), color);
        continue;
      }
      const float a = glm::radians(p.spin), c = std::cos(a) * size * 0.5f,
                  s = std::sin(a) * size * 0.5f;
      // The camera's axes turned by the spin, each half the sprite long. For size 2 and a spin of
      // 90 degrees, c is 0 and s is 1, so r becomes up and u becomes minus right.
      const glm::vec3 r = right * c + up * s, u = up * c - right * s;
      const float shape = burst->shape == ParticleShape::Star ? 1.0f : 0.0f;
      const SpriteVertex quad[4] = {{p.position - r - u, {-1, -1}, color, shape},
                                    {p.position + r - u, {1, -1}, color, shape},
                                    {p.position + r + u, {1, 1}, color, shape},
                                    {p.position - r + u, {-1, 1}, color, shape}};
      // Two triangles sharing the diagonal from corner 0 to corner 2; without an index buffer each
      // sprite takes six vertices.
      sprites.insert(sprites.end(), {quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]});
    }
  }

  if (!cubes.empty()) {
    const auto& lit = *pass.programs.lit(pass.settings.shadowTaps);
    lit.Use();
    const GpuMesh* cube = pass.state.Upload(SharedShapeMesh(MeshShape::Cube));
    glBindVertexArray(cube->vao.get());
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // These overwrite values in the shared lit program; drawItem sets them again before the
    // see-through items.
    lit.Set("uShadowOn", 0);
    lit.Set("uUseTexture", 0);
    lit.Set("uEmission", 0.3f);
    for (const auto& [model, color] : cubes) {
      lit.Set("uModel", model);
      lit.Set("uNormalMatrix", glm::transpose(glm::inverse(glm::mat3(model))));
      lit.Set("uColor", color);
      lit.Set("uAlbedo", ToLinear(color));
      glDrawElements(GL_TRIANGLES, cube->count, GL_UNSIGNED_INT, nullptr);
      ++pass.stats.drawCalls;
    }
    glDisable(GL_BLEND);
  }

  if (!sprites.empty()) {
    glBindVertexArray(pass.state.spriteVao.get());
    glBindBuffer(GL_ARRAY_BUFFER, pass.state.spriteBuffer.get());
    // Capacity counts vertices. Doubling spares a reallocation each time a burst grows a little.
    if (sprites.size() > pass.state.spriteCapacity) {
      pass.state.spriteCapacity = sprites.size() * 2;
      glBufferData(GL_ARRAY_BUFFER, pass.state.spriteCapacity * sizeof(SpriteVertex), nullptr,
                   GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, sprites.size() * sizeof(SpriteVertex), sprites.data());
    pass.programs.sprite()->Use();
    pass.programs.sprite()->Set("uViewProjection", viewProjection);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Sprites are not sorted, so writing depth would let one cut holes in another drawn later.
    glDepthMask(GL_FALSE);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(sprites.size()));
    ++pass.stats.drawCalls;
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // The see-through items drawn next rely on culling being on.
    glEnable(GL_CULL_FACE);
  }
}

// Copies the bottom-left `from` pixels of the scene target over the bottom-left `to` pixels of the
// window. Differing target and screen sizes go through the stretch program if it and a scene
// texture exist; otherwise a framebuffer blit does the copy.
void CopySceneToWindow(GlPassContext& pass, const GlFrame& frame, glm::ivec2 from, glm::ivec2 to) {
  const GlProgram* stretch = pass.programs.stretch();
  if (frame.target != frame.screen && pass.state.sceneTexture && stretch) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, to.x, to.y);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    stretch->Use();
    // The fraction of the texture to read: 1 for a whole frame, 3/960 for a warm-up copy of 3
    // pixels from a target 960 wide.
    stretch->Set("uSourceScale", glm::vec2(from) / glm::vec2(frame.target));
    stretch->Set("uScene", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, pass.state.sceneTexture.get());
    glBindVertexArray(pass.state.emptyVao.get());
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++pass.stats.drawCalls;
    // Not left bound where the next frame draws into it.
    glBindTexture(GL_TEXTURE_2D, 0);
    return;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, pass.state.sceneFbo.get());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // At equal sizes nearest filtering copies pixel for pixel; a scaled copy is smoothed.
  glBlitFramebuffer(0, 0, from.x, from.y, 0, 0, to.x, to.y, GL_COLOR_BUFFER_BIT,
                    frame.target == frame.screen ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Call with step 0, 1, 2 and so on until it returns false, which happens at 7. The programs must
// be built already, as they are dereferenced without a check.
bool WarmUpPass(GlPassContext& pass, const GlFrame& frame, int step) {
  enum Step { kTargets, kCopy, kShadowPass, kOpaque, kSeeThrough, kSky, kSprites, kDone };
  if (step >= kDone) return false;
  const GpuMesh* cube = pass.state.Upload(SharedShapeMesh(MeshShape::Cube));
  if (step == kTargets) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    pass.state.EnsureShadowMap(
        std::clamp(pass.settings.shadowMapSize, 256, std::max(256, maxSize)));
    pass.state.BindSceneTarget(frame.target, frame.samples);
    for (int shape = 0; shape <= static_cast<int>(MeshShape::Star); ++shape)
      pass.state.Upload(SharedShapeMesh(static_cast<MeshShape>(shape)));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
  }
  if (step == kCopy) {
    // The copy into the window (stretching or resolving): a few pixels at the frame's own
    // ratio, into the window's corner, which the frame then clears or covers.
    if (pass.state.BindSceneTarget(frame.target, frame.samples)) {
      // At most 3 x 3 pixels. A 960 x 540 target for a 1920 x 1080 screen gives a copy from 3 x 3
      // to 6 x 6, the same ratio as a real frame.
      const glm::ivec2 from = glm::clamp(frame.target, glm::ivec2(1), glm::ivec2(3));
      const glm::ivec2 to =
          glm::max(glm::ivec2(1), glm::ivec2(glm::round(glm::vec2(from) * glm::vec2(frame.screen) /
                                                        glm::vec2(frame.target))));
      CopySceneToWindow(pass, frame, from, to);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
  }
  // One pixel, drawn where the frame's own drawing goes: the compiled code depends on the
  // target's format and sample count too.
  glEnable(GL_SCISSOR_TEST);
  glViewport(0, 0, 1, 1);
  glScissor(0, 0, 1, 1);
  if (step == kShadowPass) {
    // This step draws into the shadow map and clears a pixel of it, so the remembered content no
    // longer holds; emptying it makes the next DrawShadowPass redraw.
    pass.state.shadowContent.clear();
    if (pass.state.shadowFbo) glBindFramebuffer(GL_FRAMEBUFFER, pass.state.shadowFbo.get());
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    pass.programs.shadow()->Use();
    pass.programs.shadow()->Set("uLightViewProjection", glm::mat4(1));
    pass.programs.shadow()->Set("uModel", glm::mat4(1));
    glBindVertexArray(cube->vao.get());
    glDrawElements(GL_TRIANGLES, cube->count, GL_UNSIGNED_INT, nullptr);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glClear(GL_DEPTH_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    return true;
  }
  if (!pass.state.BindSceneTarget(frame.target, frame.samples)) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  const auto& lit = *pass.programs.lit(pass.settings.shadowTaps);
  // Identity matrices place the cube directly in clip space. The values stay in the lit program,
  // but DrawCameraPass and drawItem set all of them again.
  auto drawLit = [&] {
    lit.Use();
    lit.Set("uModel", glm::mat4(1));
    lit.Set("uViewProjection", glm::mat4(1));
    lit.Set("uNormalMatrix", glm::mat3(1));
    lit.Set("uShadowOn", 1);
    lit.Set("uTexture", 0);
    lit.Set("uShadowMap", 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, pass.state.shadowDepth.get());
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(cube->vao.get());
    glDrawElements(GL_TRIANGLES, cube->count, GL_UNSIGNED_INT, nullptr);
  };
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Each case repeats the culling, blending and depth-write state of its real pass, because a
  // driver may compile separately for different states. A change of state there belongs here too.
  switch (step) {
    case kOpaque:
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
      drawLit();
      glDisable(GL_CULL_FACE);
      drawLit();  // planes
      break;
    case kSeeThrough:
      glEnable(GL_BLEND);
      drawLit();  // particle cubes
      glDepthMask(GL_FALSE);
      glEnable(GL_CULL_FACE);
      drawLit();  // see-through renderers
      glDisable(GL_CULL_FACE);
      break;
    case kSky:
      glDepthFunc(GL_LEQUAL);
      glDepthMask(GL_FALSE);
      pass.programs.sky()->Use();
      glBindVertexArray(pass.state.emptyVao.get());
      glDrawArrays(GL_TRIANGLES, 0, 3);
      break;
    case kSprites: {
      glEnable(GL_BLEND);
      glDepthMask(GL_FALSE);
      const SpriteVertex quad[3] = {{{-1, -1, 0}, {-1, -1}, glm::vec4(1), 0},
                                    {{1, -1, 0}, {1, -1}, glm::vec4(1), 0},
                                    {{0, 1, 0}, {0, 1}, glm::vec4(1), 0}};
      glBindVertexArray(pass.state.spriteVao.get());
      glBindBuffer(GL_ARRAY_BUFFER, pass.state.spriteBuffer.get());
      // The buffer now has room for just these three vertices, so the capacity must say so or
      // DrawParticlePass would write beyond it.
      pass.state.spriteCapacity = std::size(quad);
      glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
      pass.programs.sprite()->Use();
      pass.programs.sprite()->Set("uViewProjection", glm::mat4(1));
      glDrawArrays(GL_TRIANGLES, 0, 3);
      break;
    }
    default:
      break;
  }
  // The pixel goes back to the empty colour; the frame draws over it as usual.
  glDisable(GL_BLEND);
  // Depth writes are turned back on before the clear, which would otherwise leave the depth value
  // in place.
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  const auto& c = pass.settings.emptyColor;
  glClearColor(c.r, c.g, c.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return true;
}

}  // namespace platform
