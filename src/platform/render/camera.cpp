/*
 * Turns a camera's settings and transform into matrices, point conversions, rays and culling
 * planes, computed afresh on each call so that a changed field takes effect at once. The
 * projection and its hand-written inverse both take their numbers from SafeLens, so they agree
 * even when the fields are unusable. World points reach pixels by way of viewport coordinates, and
 * pixels go back by the same steps reversed. The static functions pick the active cameras out of a
 * scene.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace platform {

void Camera::Fields(FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("fieldOfView", fieldOfView);
  v.Field("nearClipPlane", nearClipPlane);
  v.Field("farClipPlane", farClipPlane);
  v.Field("depth", depth);
  v.Field("clearColor", clearColor);
  v.Field("clearFlags", clearFlags);
  v.Field("rect", rect);
  // Content writes masks as signed numbers (-1 for every layer).
  int mask = static_cast<int>(cullingMask);
  v.Field("cullingMask", mask);
  // Copied back after the visit so that a value the visitor stores in mask reaches the field; -1
  // becomes 0xFFFFFFFF.
  cullingMask = static_cast<unsigned>(mask);
}

Camera::Lens Camera::SafeLens() const {
  Lens lens{glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane};
  bool bad = false;
  if (!std::isfinite(fieldOfView) || fieldOfView <= 0.01f || fieldOfView >= 179.9f) {
    // An angle that is too wide, such as 200, is held at 179 degrees; NaN, infinities, zero and
    // negatives fall back to 60.
    lens.fovRadians =
        glm::radians(std::isfinite(fieldOfView) && fieldOfView >= 179.9f ? 179.f : 60.f);
    bad = true;
  }
  if (!std::isfinite(nearClipPlane) || nearClipPlane <= 0) {
    lens.nearPlane = 0.01f;
    bad = true;
  }
  // Compared with the corrected near plane, so near has to be settled first. Near -1 and far 0.005
  // become 0.01 and 1000.01.
  if (!std::isfinite(farClipPlane) || farClipPlane <= lens.nearPlane) {
    lens.farPlane = lens.nearPlane + 1000;
    bad = true;
  }
  if (bad && !warned_) {
    warned_ = true;
    Log::Warning("camera '", gameObject().name, "': fieldOfView ", fieldOfView, ", near ",
                 nearClipPlane, ", far ", farClipPlane,
                 " cannot be used; drawing with safe values instead");
  }
  return lens;
}

glm::vec4 Camera::pixelRect() const {
  const ScreenInfo& screen = engine().screen();
  // A screen reported as zero wide or high counts as one pixel, which keeps later divisions by the
  // rect's size defined.
  const float w = static_cast<float>(std::max(screen.width, 1));
  const float h = static_cast<float>(std::max(screen.height, 1));
  return {rect.x * w, rect.y * h, rect.z * w, rect.w * h};
}

float Camera::aspect() const {
  const glm::vec4 r = pixelRect();
  return r.z > 0 && r.w > 0 ? r.z / r.w : 1.0f;
}

glm::mat4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  const glm::vec3 eye = t.position();
  return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

glm::mat4 Camera::projectionMatrix() const {
  const Lens lens = SafeLens();
  return glm::perspectiveLH_NO(lens.fovRadians, lens.aspect, lens.nearPlane, lens.farPlane);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
  const glm::vec4 view = worldToCameraMatrix() * glm::vec4(world, 1);
  const glm::vec4 clip = projectionMatrix() * view;
  // On the camera plane the point has no image; report the centre rather than dividing by zero.
  if (std::abs(clip.w) < 1e-12f) return {0.5f, 0.5f, view.z};
  // With this projection clip.w equals view.z, so it is negative behind the camera and the point
  // comes out mirrored. Callers must look at the sign of z before using x and y.
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  return {(ndc.x + 1) * 0.5f, (ndc.y + 1) * 0.5f, view.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
  const Lens lens = SafeLens();
  // Undoes the projection without inverting a matrix. At 60 degrees halfHeight is tan(30) = 0.577,
  // so with aspect 2 the viewport point (1, 1, 10) becomes (11.5, 5.77, 10) in view space.
  const float halfHeight = std::tan(lens.fovRadians * 0.5f);
  const glm::vec3 view((viewport.x * 2 - 1) * halfHeight * lens.aspect * viewport.z,
                       (viewport.y * 2 - 1) * halfHeight * viewport.z, viewport.z);
  const Transform& t = transform();
  // Only rotation and position are applied, not scale, to match worldToCameraMatrix.
  return t.position() + t.rotation() * view;
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const {
  const glm::vec4 r = pixelRect();
  // An empty rect has no extent to divide by, so the centre is reported.
  return {r.z > 0 ? (screen.x - r.x) / r.z : 0.5f, r.w > 0 ? (screen.y - r.y) / r.w : 0.5f,
          screen.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& viewport) const {
  const glm::vec4 r = pixelRect();
  return {r.x + viewport.x * r.z, r.y + viewport.y * r.w, viewport.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const glm::vec2& viewport) const {
  // Using the near distance as z puts the ray's origin on the near plane, and the line from the
  // eye to that point gives the direction.
  const glm::vec3 onNear = ViewportToWorldPoint({viewport, SafeLens().nearPlane});
  const glm::vec3 eye = transform().position();
  const glm::vec3 along = onNear - eye;
  const float length = glm::length(along);
  return {onNear, length > 0 ? along / length : transform().forward()};
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
  return ViewportPointToRay(glm::vec2(ScreenToViewportPoint({screen, 0})));
}

std::array<glm::vec4, 6> Camera::frustumPlanes() const {
  // Rows of the combined matrix give the planes directly (clip space -w <= x, y, z <= w).
  const glm::mat4 m = projectionMatrix() * worldToCameraMatrix();
  const glm::vec4 r0 = glm::row(m, 0), r1 = glm::row(m, 1), r2 = glm::row(m, 2),
                  r3 = glm::row(m, 3);
  std::array<glm::vec4, 6> planes{r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (auto& p : planes) {
    const float length = glm::length(glm::vec3(p));
    // Dividing by the normal's length turns dot(normal, p) + d into a distance in world units; a
    // zero normal is left as it is.
    if (length > 0) p /= length;
  }
  return planes;
}

bool Camera::BoundsInPlanes(const std::array<glm::vec4, 6>& planes, const glm::vec3& min,
                            const glm::vec3& max) {
  for (const auto& p : planes) {
    // The box corner farthest along the plane's inward normal.
    const glm::vec3 corner(p.x >= 0 ? max.x : min.x, p.y >= 0 ? max.y : min.y,
                           p.z >= 0 ? max.z : min.z);
    // If even this corner is outside, the whole box is. A large box beyond a corner of the volume
    // may lie behind no single plane and still pass, so the test suits culling but not exact
    // intersection.
    if (glm::dot(glm::vec3(p), corner) + p.w < 0) return false;
  }
  return true;
}

Camera* Camera::main(Scene& scene) {
  for (Camera* camera : scene.FindObjectsOfType<Camera>()) {
    if (camera->isActiveAndEnabled() && camera->gameObject().CompareTag("MainCamera"))
      return camera;
  }
  return nullptr;
}

std::vector<Camera*> Camera::allCameras(Scene& scene) {
  std::vector<Camera*> cameras = scene.FindObjectsOfType<Camera>();
  std::erase_if(cameras, [](Camera* c) { return !c->isActiveAndEnabled(); });
  // The sort must be stable so that cameras of equal depth keep the order in which the scene
  // listed them.
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return cameras;
}

}  // namespace platform
