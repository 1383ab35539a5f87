#pragma once
// The benchmarks' pile: a camera, a sun, grass and `objects` lit things in the game's palette,
// placed the same way every run.
#include <cmath>
#include <random>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"

namespace platform {

inline void BuildLitPile(Scene& scene, int objects) {
  auto hex = [](unsigned rgb) {
    return glm::vec4(((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f,
                     (rgb & 255) / 255.0f, 1);
  };
  GameObject& cam = scene.CreateGameObject("Camera");
  cam.transform().SetLocalPosition({0, 7, -14});
  cam.transform().LookAt({0, 2.5f, 0});
  cam.AddComponent<Camera>().fieldOfView = 55;
  GameObject& sun = scene.CreateGameObject("Sun");
  sun.transform().SetLocalEulerAngles({50, 30, 0});
  sun.AddComponent<Light>();
  GameObject& ground = scene.CreateGameObject("Ground");
  ground.transform().SetLocalScale({100, 1, 100});
  auto& g = ground.AddComponent<MeshRenderer>();
  g.mesh = "plane";
  g.color = hex(0x9BD770);

  // A loose pile of the game's kinds of things in its palette, the same every run.
  const char* meshes[] = {"roundedBox", "roundedBox", "sphere", "cylinder", "capsule", "star"};
  const unsigned colors[] = {0xD9A066, 0xB8794A, 0x7ED6B2, 0xFF8A7A, 0xFFD166, 0xB8A4FF};
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(0, 1);
  for (int i = 0; i < objects; ++i) {
    GameObject& go = scene.CreateGameObject("Item");
    const float layer = static_cast<float>(i / 25);
    const float angle = unit(random) * 6.283f, radius = (1 - layer / 9) * 3 * unit(random);
    go.transform().SetLocalPosition(
        {radius * std::cos(angle), 0.35f + layer * 0.6f, radius * std::sin(angle)});
    go.transform().SetLocalEulerAngles({unit(random) * 30, unit(random) * 360, 0});
    const float s = 0.35f + unit(random) * 0.45f;
    go.transform().SetLocalScale({s * (1 + unit(random)), s, s});
    auto& r = go.AddComponent<MeshRenderer>();
    r.mesh = meshes[i % 6];
    r.color = hex(colors[(i * 7) % 6]);
  }
}

}  // namespace platform
