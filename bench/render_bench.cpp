// Frame time of a pile of 200 lit, shadowed objects in a portrait window, drawn by the GL
// renderer. Run under a display; with Xvfb this measures Mesa's software rasteriser.
// VELLORAN_BENCH_SHOT=file.png also saves the scene once, to look at.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>

#include "pile_scene.h"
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

    BuildLitPile(scene, objects);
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
