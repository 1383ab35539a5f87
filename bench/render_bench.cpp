// Frame time of a pile of 200 lit, shadowed objects in a portrait window, drawn by the GL
// renderer at each render quality, after the warm-up. Run under a display; with Xvfb this
// measures Mesa's software rasteriser.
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
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"
#include "platform/render/sdl_window.h"

namespace platform {
namespace {

struct PileScene {
  std::unique_ptr<Engine> engine;
  GlRenderer* renderer = nullptr;

  bool Build(int objects, RenderQuality quality) {
    if (!std::getenv("DISPLAY")) return false;
    engine = std::make_unique<Engine>();
    engine->AddSubsystem<Input>();
    SdlWindowConfig config;
    config.vsync = false;
    if (!engine->AddSubsystem<SdlWindow>(*engine, config).ok()) return false;
    renderer = &engine->AddSubsystem<GlRenderer>(*engine);
    ApplyRenderQuality(renderer->settings(), quality);
    renderer->Prepare();
    Scene& scene = engine->scene();

    BuildLitPile(scene, objects);
    // The renderer's warm-up (targets, meshes, one draw of each program in each state) spans
    // the first frames, and a software driver compiles each shader variant at its first real
    // draw: none of that belongs in the timed frames.
    for (int i = 0; i < kWarmUpFrames; ++i) engine->Frame();
    glFinish();
    if (const char* shot = std::getenv("VELLORAN_BENCH_SHOT")) SaveScreenshotPng(shot);
    return renderer->ok();
  }
  static constexpr int kWarmUpFrames = 12;
};

void RunFrames(benchmark::State& state, RenderQuality quality, bool shadows) {
  PileScene scene;
  if (!scene.Build(200, quality)) {
    state.SkipWithError("needs a display with OpenGL 3.3 (run under xvfb-run)");
    return;
  }
  if (!shadows) {
    scene.engine->scene().FindObjectOfType<Light>()->shadows = false;
    scene.engine->Frame();  // the state without a shadow map compiles here, not in the timing
    glFinish();
  }
  for (auto _ : state) {
    scene.engine->Frame();
    glFinish();  // the frame is done when the pixels are
  }
  state.counters["drawCalls"] = scene.renderer->stats().drawCalls;
  state.counters["objects"] = scene.renderer->stats().objectsDrawn;
}

void BM_Frame200LitHigh(benchmark::State& state) {
  RunFrames(state, RenderQuality::High, true);
}
void BM_Frame200LitHighNoShadows(benchmark::State& state) {
  RunFrames(state, RenderQuality::High, false);
}
void BM_Frame200LitLow(benchmark::State& state) {
  RunFrames(state, RenderQuality::Low, true);
}
void BM_Frame200LitLowNoShadows(benchmark::State& state) {
  RunFrames(state, RenderQuality::Low, false);
}

BENCHMARK(BM_Frame200LitHigh)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Frame200LitHighNoShadows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Frame200LitLow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Frame200LitLowNoShadows)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace platform
