// The level camera: framed on the pile when a level is built, and the three angles of the pile,
// straight on and 45 degrees to either side, eased between.
#include <array>
#include <glm/gtc/quaternion.hpp>

#include "game/game_control.h"
#include "game/level_framing.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/tween/tween.h"

namespace velloran {

using platform::GameObject;

namespace {

constexpr float kTurnDegrees = 45.0f;
/// Seconds a turn takes; unscaled, so that a turn asked for during a pause still ends.
constexpr float kTurnSeconds = 0.35f;
// Same order as CameraPosition: straight on, left, right. FramePile gets the whole list so that
// one framing serves every turn, and these values must stay equal to what AngleOf returns.
constexpr std::array<float, 3> kAngles{0.0f, kTurnDegrees, -kTurnDegrees};

float AngleOf(GameControl::CameraPosition position) {
  switch (position) {
    case GameControl::CameraPosition::left:
      return kTurnDegrees;
    case GameControl::CameraPosition::right:
      return -kTurnDegrees;
    default:
      return 0;
  }
}

glm::quat Yaw(float degrees) {
  return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

}  // namespace

// Joins the world boxes of the renderers under each rigidbody, so scenery without a body does not
// count. When it returns false, out is left as it was.
bool GameControl::PileBounds(const GameObject& level, platform::BoundingBox& out) {
  bool any = false;
  for (platform::Rigidbody* body : level.GetComponentsInChildren<platform::Rigidbody>()) {
    for (platform::MeshRenderer* r :
         body->gameObject().GetComponentsInChildren<platform::MeshRenderer>()) {
      platform::BoundingBox b;
      if (!r->GetWorldBounds(b.min, b.max)) continue;
      // The first box replaces out; joining it would stretch the result to whatever the caller
      // passed in.
      out = any ? out.Union(b) : b;
      any = true;
    }
  }
  return any;
}

void GameControl::FrameLevelCamera(const GameObject& level) {
  if (!cameraRoot || !gameCamera) return;
  platform::BoundingBox pile;
  if (!PileBounds(level, pile)) return;
  // The view's own defaults stay in force where there is no Camera component or the screen has no
  // size yet.
  FramingView view;
  if (auto* lens = gameCamera->GetComponent<platform::Camera>())
    view.fieldOfView = lens->fieldOfView;
  const auto& screen = engine().screen();
  if (screen.width > 0 && screen.height > 0)
    view.aspect = static_cast<float>(screen.width) / static_cast<float>(screen.height);
  const LevelFraming framing = FramePile(pile, view, kAngles);
  // The camera is offset from the pivot in local space, so a later turn of the pivot swings it
  // round the pile without framing again.
  cameraRoot->transform().SetPosition(framing.pivot);
  gameCamera->transform().SetLocalPosition(framing.cameraLocal);
  gameCamera->transform().SetLocalRotation(
      platform::Transform::EulerToQuat(glm::vec3(view.pitch, 0, 0)));
}

void GameControl::TurnCameraTo(CameraPosition position, bool eased) {
  // Recorded before the turn ends, so a second press counts from the angle being approached, not
  // the one on screen.
  cameraPosition = position;
  if (!cameraRoot) return;
  platform::GameObject& pivot = *cameraRoot;
  platform::Tween::Kill(pivot);
  const float to = AngleOf(position);
  if (!eased) {
    cameraYaw_ = to;
    pivot.transform().SetLocalRotation(Yaw(to));
    return;
  }
  platform::Ref<GameControl> self(this);
  platform::Ref<platform::GameObject> root(&pivot);
  // Starts from the yaw last applied: pressed back at 20 degrees, the turn runs from 20 to 0 with
  // no jump.
  platform::Tween::Value(pivot, cameraYaw_, to, kTurnSeconds,
                         [self, root](float yaw) {
                           if (!self || !root) return;
                           self->cameraYaw_ = yaw;
                           root->transform().SetLocalRotation(Yaw(yaw));
                         })
      .Ease(platform::Ease::InOutQuad)
      .Unscaled();
}

void GameControl::GameCameraOrig() {
  TurnCameraTo(CameraPosition::orig, false);
}

// Moves one step at a time: from right (-45) the first press eases to 0, the second to 45, and a
// third does nothing.
void GameControl::GameCameraLeft() {
  if (cameraPosition == CameraPosition::left) return;
  TurnCameraTo(cameraPosition == CameraPosition::orig ? CameraPosition::left : CameraPosition::orig,
               true);
}

void GameControl::GameCameraRight() {
  if (cameraPosition == CameraPosition::right) return;
  TurnCameraTo(
      cameraPosition == CameraPosition::orig ? CameraPosition::right : CameraPosition::orig, true);
}

}  // namespace velloran
