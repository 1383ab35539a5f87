/*
 * Derives a unit travel direction from the object's forward axis and passes the light's settings
 * to a field visitor.
 */
#include "platform/render/light.h"

#include "platform/core/transform.h"

namespace platform {

glm::vec3 Light::direction() const {
  const glm::vec3 d = transform().forward();
  const float len = glm::length(d);
  // A zero-length forward cannot be normalised, so it becomes straight down.
  return len > 0 ? d / len : glm::vec3(0, -1, 0);
}

void Light::Fields(FieldVisitor& v) {
  Behaviour::Fields(v);
  v.Field("lightType", lightType);
  v.Field("color", color);
  v.Field("intensity", intensity);
  v.Field("shadows", shadows);
  v.Field("shadowStrength", shadowStrength);
}

}  // namespace platform
