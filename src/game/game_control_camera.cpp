// The three camera angles of the pile: straight on, and 45 degrees to either side.
#include <glm/gtc/quaternion.hpp>

#include "game/game_control.h"
#include "platform/core/game_object.h"

namespace velloran {

namespace {

// Both directions share this step, so opposite turns cancel: +45 then -45 is straight on again.
constexpr float kTurnDegrees = 45.0f;

void Turn(platform::GameObject& pivot, float degrees) {
  pivot.transform().Rotate(glm::vec3(0, degrees, 0));
}

}  // namespace

// Sets the identity rotation (w comes first) instead of turning back, so it works from either
// side.
void GameControl::GameCameraOrig() {
  if (cameraRoot) cameraRoot->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
  cameraPosition = CameraPosition::orig;
}

// One step, not a jump: from right (-45) it reaches orig (0), and a second press reaches left
// (+45).
void GameControl::GameCameraLeft() {
  if (cameraPosition == CameraPosition::left) return;
  if (cameraRoot) Turn(*cameraRoot, kTurnDegrees);
  cameraPosition =
      cameraPosition == CameraPosition::orig ? CameraPosition::left : CameraPosition::orig;
}

void GameControl::GameCameraRight() {
  if (cameraPosition == CameraPosition::right) return;
  if (cameraRoot) Turn(*cameraRoot, -kTurnDegrees);
  cameraPosition =
      cameraPosition == CameraPosition::orig ? CameraPosition::right : CameraPosition::orig;
}

}  // namespace velloran
