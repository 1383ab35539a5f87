/*
 * Simulates a frame: culls the mesh renderers for each camera, then lets the overlays record into
 * the 2D layer and counts their batches. The stats describe the latest frame only.
 */
#include "platform/render/null_renderer.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"

namespace platform {

NullRenderer::NullRenderer(Engine& engine) : engine_(engine), draw2d_(engine.assets()) {}

void NullRenderer::Render() {
  stats_ = {};
  Scene& scene = engine_.scene();
  std::vector<MeshRenderer*> renderers = scene.FindObjectsOfType<MeshRenderer>();
  // Filtered once for all cameras; an object in view of two cameras still counts twice.
  std::erase_if(renderers, [](MeshRenderer* r) { return !r->isActiveAndEnabled(); });
  // Counted as the GL renderer would draw them, so headless tests can check what is in view.
  for (Camera* camera : Camera::allCameras(scene)) {
    ++stats_.cameras;
    const auto planes = camera->frustumPlanes();
    for (MeshRenderer* r : renderers) {
      // Objects on masked-out layers count as neither drawn nor culled.
      if (!(camera->cullingMask & (1u << r->gameObject().layer()))) continue;
      glm::vec3 min, max;
      r->GetWorldBounds(min, max);
      if (Camera::BoundsInPlanes(planes, min, max)) {
        ++stats_.objectsDrawn;
      } else {
        ++stats_.objectsCulled;
      }
    }
  }
  RunOverlays(draw2d_);
  // Must be read before ClearRecording, which empties the recording for the next frame.
  stats_.overlayDrawCalls = static_cast<int>(draw2d_.batches().size());
  draw2d_.ClearRecording();
}

}  // namespace platform
