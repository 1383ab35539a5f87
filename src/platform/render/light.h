#pragma once
#include <glm/glm.hpp>

#include "platform/core/behaviour.h"

namespace platform {

enum class LightType { Directional = 0 };

/// A light for the 3D view. Directional: shines along its object's forward (+Z) axis from
/// infinitely far away. The renderer uses the first active and enabled light it finds in the
/// scene; its fields may be changed at any time on the main thread (a flicker script sets
/// `intensity` every frame).
class Light final : public Behaviour {
 public:
  LightType lightType = LightType::Directional;
  /// sRGB; a warm white by default.
  glm::vec4 color{1.0f, 0.95f, 0.86f, 1.0f};
  /// Multiplies the colour; 1 is a sunny day, 0 switches the light off.
  float intensity = 1.0f;
  /// Whether objects cast shadows from this light.
  bool shadows = true;
  /// How dark shadows are: 0 invisible, 1 black (before ambient light).
  float shadowStrength = 0.6f;

  /// World direction the light travels in (unit length).
  glm::vec3 direction() const;

  void Fields(FieldVisitor& v) override;
};

}  // namespace platform
