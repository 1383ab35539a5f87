#pragma once
#include <glm/glm.hpp>

#include "platform/core/behaviour.h"

namespace platform {

/// On a camera's object: the camera clears to this vertical gradient, `top` at the top of its
/// viewport fading to `horizon` at the bottom, when its clear flags clear the colour (Skybox or
/// SolidColor). A camera that clears to the skybox without one uses RenderSettings' sky. Colours
/// are sRGB; they may change at any time on the main thread.
class SkyGradient final : public Behaviour {
 public:
  glm::vec4 top{0.557f, 0.773f, 1.0f, 1};      // #8EC5FF
  glm::vec4 horizon{0.867f, 0.933f, 1.0f, 1};  // #DDEEFF

  void Fields(FieldVisitor& v) override;
};

}  // namespace platform
