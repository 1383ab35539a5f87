// Frame time of a pile of 200 lit, shadowed objects in a portrait window, drawn by the GL
// renderer. Run under a display; with Xvfb this measures Mesa's software rasteriser.
// VELLORAN_BENCH_SHOT=file.png also saves the scene once, to look at.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <random>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/screenshot.h"
#include "platform/render/sdl_window.h"

namespace platform {
namespace {

glm::vec4 Hex(unsigned rgb) {
  return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, 1};
}

struct PileScene {
  std::unique_ptr<Engine> engine;
  GlRenderer* renderer = nullptr;

  bool Build(int objects) {
    if (!std::getenv("DISPLAY")) return false;
    engine = std::make_unique<Engine>();
    engine->AddSubsystem<Input>();
    SdlWindowConfig config;
    config.vsync = false;
    if (!engine->AddSubsystem<SdlWindow>(*engine, config).ok()) return false;
    renderer = &engine->AddSubsystem<GlRenderer>(*engine);
    Scene& scene = engine->scene();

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
    g.color = Hex(0x9BD770);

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
      r.color = Hex(colors[(i * 7) % 6]);
    }
    engine->Frame();  // uploads meshes, builds the targets
    glFinish();
    if (const char* shot = std::getenv("VELLORAN_BENCH_SHOT")) SaveScreenshotPng(shot);
    return renderer->ok();
  }
};

void RunFrames(benchmark::State& state, bool shadows, int msaa) {
  PileScene scene;
  if (!scene.Build(200)) {
    state.SkipWithError("needs a display with OpenGL 3.3 (run under xvfb-run)");
    return;
  }
  scene.renderer->settings().msaaSamples = msaa;
  scene.engine->scene().FindObjectOfType<Light>()->shadows = shadows;
  for (auto _ : state) {
    scene.engine->Frame();
    glFinish();  // the frame is done when the pixels are
  }
  state.counters["drawCalls"] = scene.renderer->stats().drawCalls;
  state.counters["objects"] = scene.renderer->stats().objectsDrawn;
}

void BM_Frame200Lit(benchmark::State& state) {
  RunFrames(state, true, 4);
}
void BM_Frame200LitNoShadows(benchmark::State& state) {
  RunFrames(state, false, 4);
}
void BM_Frame200LitNoMsaa(benchmark::State& state) {
  RunFrames(state, true, 0);
}

BENCHMARK(BM_Frame200Lit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Frame200LitNoShadows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Frame200LitNoMsaa)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace platform
