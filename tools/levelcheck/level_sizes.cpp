/*
 * Measures how small the smallest counted item of each level appears on screen, under two camera
 * placements: the one the scene has before the level starts and the one in force afterwards.
 * PrintItemSizes saves both, swaps the camera between them around two calls of Smallest, and keeps
 * a running minimum for each page of levels. No frame runs between the two measurements, so the
 * items stand alike in both.
 */
#include "level_sizes.h"

#include <cstdio>
#include <glm/gtc/quaternion.hpp>
#include <limits>

#include "game/game_control.h"
#include "items/game_item.h"
#include "level_player.h"
#include "platform/render/bounding_box.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"

namespace velloran::levelcheck {

namespace {

constexpr int kLevelCount = 64;
constexpr int kPageSize = 16;

// An empty `name` means nothing has been measured yet; Smallest and Keep test it before they
// compare areas.
struct Drawn {
  std::string level;
  std::string name;
  float width = 0, height = 0;
  float area() const { return width * height; }
};

/// The screen box of everything drawn of `holder` (pixels).
bool ScreenBox(platform::Camera& camera, const platform::GameObject& holder, Drawn& out) {
  // Starts inside out, so the first corner replaces both limits.
  glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  bool any = false;
  for (platform::MeshRenderer* r : holder.GetComponentsInChildren<platform::MeshRenderer>()) {
    glm::vec3 a, b;
    if (!r->enabled() || !r->GetWorldBounds(a, b)) continue;
    for (int corner = 0; corner < 8; ++corner) {
      // Each bit of `corner` picks one axis: 5, binary 101, gives b.x, a.y, b.z. Corners of the
      // bounds are projected, not vertices, so the box can be larger than the visible shape.
      const glm::vec3 world((corner & 1) ? b.x : a.x, (corner & 2) ? b.y : a.y,
                            (corner & 4) ? b.z : a.z);
      const glm::vec3 p = camera.WorldToScreenPoint(world);
      // A corner level with the camera or behind it has no usable projection, so the whole holder
      // is given up and `out` stays unchanged.
      if (p.z <= 0) return false;
      lo = glm::min(lo, glm::vec2(p));
      hi = glm::max(hi, glm::vec2(p));
      any = true;
    }
  }
  if (!any) return false;
  out.width = hi.x - lo.x;
  out.height = hi.y - lo.y;
  return true;
}

/// Where a camera stands in its parent.
struct Placement {
  glm::vec3 position{0};
  // glm takes w first, so this is no rotation.
  glm::quat rotation{1, 0, 0, 0};
  static Placement Of(const platform::GameObject& go) {
    return {go.transform().localPosition(), go.transform().localRotation()};
  }
  void ApplyTo(platform::GameObject& go) const {
    go.transform().SetLocalPosition(position);
    go.transform().SetLocalRotation(rotation);
  }
};

/// The counted item drawn smallest by the main camera.
Drawn Smallest(LevelPlayer& player, int index) {
  platform::Camera* camera = platform::Camera::main(player.engine().scene());
  Drawn best;
  platform::GameObject* level = player.level();
  if (!camera || !level) return best;
  for (platform::GameObject* holder : level->children()) {
    const GameItem* item = holder->GetComponent<GameItem>();
    if (!item || !item->hasAddGameItemCount || holder->childCount() == 0) continue;
    Drawn d;
    if (!ScreenBox(*camera, *holder, d)) continue;
    d.level = std::to_string(index + 1);
    d.name = holder->GetChild(0)->name;
    // On equal areas the item found first stays.
    if (best.name.empty() || d.area() < best.area()) best = d;
  }
  return best;
}

void Keep(Drawn& page, const Drawn& level) {
  // A level without a measurement is ignored; on equal areas the earlier level stays.
  if (!level.name.empty() && (page.name.empty() || level.area() < page.area())) page = level;
}

std::string Text(const Drawn& d) {
  char line[120];
  std::snprintf(line, sizeof line, "%s %.0fx%.0f", d.name.c_str(), d.width, d.height);
  return line;
}

}  // namespace

int PrintItemSizes(const std::string& contentDir) {
  std::printf(
      "smallest counted item drawn at the first camera angle, px on a %s screen (box of its "
      "meshes): with the scene's own camera placement | with the level's framing\n",
      "720x1280");
  Drawn pageAuthored, pageFramed;
  for (int index = 0; index < kLevelCount; ++index) {
    // Indices 0, 16, 32 and 48 open a page, so its minimum starts empty there.
    if (index % kPageSize == 0) pageAuthored = pageFramed = Drawn{};
    LevelPlayer player(contentDir, false);
    GameControl& control = player.control();
    if (!control.cameraRoot || !control.gameCamera) {
      std::printf("level %d: the scene has no level camera\n", index + 1);
      continue;
    }
    // Both placements must be read before StartLevel, after which the camera may stand elsewhere.
    const Placement root = Placement::Of(*control.cameraRoot);
    const Placement lens = Placement::Of(*control.gameCamera);
    std::string why;
    if (!player.StartLevel(index, &why)) {
      std::printf("level %d: %s\n", index + 1, why.c_str());
      continue;
    }
    const Drawn framed = Smallest(player, index);
    const Placement framedRoot = Placement::Of(*control.cameraRoot);
    const Placement framedLens = Placement::Of(*control.gameCamera);
    root.ApplyTo(*control.cameraRoot);
    lens.ApplyTo(*control.gameCamera);
    const Drawn authored = Smallest(player, index);
    // The level's own framing is put back once the scene's placement has been measured.
    framedRoot.ApplyTo(*control.cameraRoot);
    framedLens.ApplyTo(*control.gameCamera);
    std::printf("level %d: %s | %s\n", index + 1, Text(authored).c_str(), Text(framed).c_str());
    Keep(pageAuthored, authored);
    Keep(pageFramed, framed);
    if (index % kPageSize == kPageSize - 1)
      std::printf("page %d: level %s %s | level %s %s\n", index / kPageSize + 1,
                  pageAuthored.level.c_str(), Text(pageAuthored).c_str(), pageFramed.level.c_str(),
                  Text(pageFramed).c_str());
    // Shows each level as soon as it is measured, even when the output goes to a pipe or a file.
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace velloran::levelcheck
