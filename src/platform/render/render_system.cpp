#include "platform/render/render_system.h"

#include <algorithm>

#include "platform/core/log.h"

namespace platform {

void ApplyRenderQuality(RenderSettings& settings, RenderQuality quality) {
  if (quality == RenderQuality::High) {
    settings.msaaSamples = 4;
    settings.shadowMapSize = 2048;
    settings.shadowSoftness = 2.0f;
    settings.shadowTaps = 12;
    settings.renderScale = 1.0f;
    return;
  }
  // Multisampling and a large map are most of a software-rasterised frame. Half the map with
  // a slightly wider spread of filtered taps blurs the edges about as far in metres. Shading
  // costs by the pixel there: the 3D view at three quarters of the size, stretched smoothly,
  // keeps its look on a phone's dense screen at a little over half the pixels.
  settings.msaaSamples = 0;
  settings.shadowMapSize = 1024;
  settings.shadowSoftness = 1.5f;
  settings.shadowTaps = 4;
  settings.renderScale = 0.75f;
}

RenderQuality ChooseRenderQuality(std::string_view setting, bool softwareRasteriser) {
  if (setting == "low") return RenderQuality::Low;
  if (setting == "high") return RenderQuality::High;
  return softwareRasteriser ? RenderQuality::Low : RenderQuality::High;
}

RenderSystem::OverlayId RenderSystem::AddOverlay(int order, OverlayFn draw) {
  const OverlayId id = ++lastId_;
  Overlay overlay{id, order, std::move(draw)};
  if (runningOverlays_) {
    // Joins after the pass, so the list being walked does not move.
    addedDuringPass_.push_back(std::move(overlay));
    return id;
  }
  Insert(std::move(overlay));
  return id;
}

void RenderSystem::Insert(Overlay overlay) {
  const int order = overlay.order;
  // Stable: after every layer of the same order.
  auto at = std::upper_bound(overlays_.begin(), overlays_.end(), order,
                             [](int o, const Overlay& e) { return o < e.order; });
  overlays_.insert(at, std::move(overlay));
}

void RenderSystem::RemoveOverlay(OverlayId id) {
  // Cleared now, erased after the pass, so a callback may remove any layer.
  for (auto& o : overlays_) {
    if (o.id == id) o.draw = nullptr;
  }
  std::erase_if(addedDuringPass_, [id](const Overlay& o) { return o.id == id; });
}

void RenderSystem::RunOverlays(Draw2D& draw) {
  runningOverlays_ = true;
  for (size_t i = 0; i < overlays_.size(); ++i) {
    if (!overlays_[i].draw) continue;
    OverlayFn fn = overlays_[i].draw;  // a copy: the callback may remove itself
    try {
      fn(draw);
    } catch (const std::exception& e) {
      Log::Error("an overlay layer threw: ", e.what());
    }
  }
  runningOverlays_ = false;
  std::erase_if(overlays_, [](const Overlay& o) { return !o.draw; });
  // Layers added during the pass draw from the next frame on.
  auto added = std::move(addedDuringPass_);
  addedDuringPass_.clear();
  for (auto& o : added) Insert(std::move(o));
}

}  // namespace platform
