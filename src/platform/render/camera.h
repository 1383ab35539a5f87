#pragma once
// A perspective camera and the conversions between world, viewport and screen space.
//
// Conventions: the camera looks along its transform's forward (+Z), with +X to the right and +Y
// up on screen. View space uses the same axes (depth is +Z); the projection maps it to OpenGL
// clip space (x, y and z in -1..1 after the divide). Screen points are pixels with the origin at
// the bottom-left of the drawable; viewport points are 0..1 over the camera's own rect.
#include <array>
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/render/ray.h"

namespace platform {

class Scene;

/// What a camera clears before drawing (values as in level content).
enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

/// A perspective camera. Its settings are plain fields, read whenever a matrix or conversion is
/// asked for; the screen size comes from the engine (Engine::screen()). All members are for the
/// main thread.
class Camera : public Behaviour {
 public:
  /// Vertical field of view, degrees (0 < fov < 180).
  float fieldOfView = 60;
  /// Distance of the near and far clipping planes, metres (0 < near < far).
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  /// Drawing order: lower depths draw first.
  float depth = 0;
  /// Clear colour, r g b a in 0..1.
  glm::vec4 clearColor{0.19f, 0.3f, 0.47f, 0};
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  /// Part of the screen drawn to, normalized: x, y (bottom-left corner), width, height.
  glm::vec4 rect{0, 0, 1, 1};
  /// Layers this camera draws and reports visibility for (bit `layer` set).
  unsigned cullingMask = 0xFFFFFFFFu;

  void Fields(FieldVisitor& v) override;

  /// The camera's rect in pixels: x, y (bottom-left), width, height.
  glm::vec4 pixelRect() const;
  /// Width over height of pixelRect().
  float aspect() const;

  /// World to view space (see the conventions above); ignores the transform's scale.
  glm::mat4 worldToCameraMatrix() const;
  /// View space to clip space.
  glm::mat4 projectionMatrix() const;

  /// Pixels (origin bottom-left) and, in z, the distance in metres in front of the camera
  /// (negative behind it).
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  /// Viewport coordinates (0..1 over the rect) and the distance in front of the camera in z.
  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
  /// The world point seen at viewport (x, y), `z` metres in front of the camera.
  glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
  /// The world point seen at screen pixel (x, y), `z` metres in front of the camera.
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
  /// Pixels to viewport coordinates; z is passed through.
  glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
  /// Viewport coordinates to pixels; z is passed through.
  glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
  /// The ray from the near plane through screen pixel (x, y), direction away from the camera.
  Ray ScreenPointToRay(const glm::vec2& screen) const;
  /// The ray from the near plane through viewport point (x, y).
  Ray ViewportPointToRay(const glm::vec2& viewport) const;

  /// The six planes of the view volume (left, right, bottom, top, near, far) as (normal, d) with
  /// the normal pointing inside: a point p is inside when dot(normal, p) + d >= 0.
  std::array<glm::vec4, 6> frustumPlanes() const;
  /// True when the world-space box [min, max] touches the volume bounded by `planes`.
  static bool BoundsInPlanes(const std::array<glm::vec4, 6>& planes, const glm::vec3& min,
                             const glm::vec3& max);

  /// The first active and enabled camera tagged "MainCamera" in hierarchy order, or null.
  static Camera* main(Scene& scene);
  /// Every active and enabled camera, ordered by depth (ties in hierarchy order).
  static std::vector<Camera*> allCameras(Scene& scene);

 private:
  struct Lens {
    float fovRadians, aspect, nearPlane, farPlane;
  };
  /// The settings made safe for the math; bad values are logged once per camera.
  Lens SafeLens() const;

  mutable bool warned_ = false;
};

}  // namespace platform
