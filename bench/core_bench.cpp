// Frame overhead of the object model and the cost of building prefabs.
#include <benchmark/benchmark.h>

#include "platform/assets/prefab.h"
#include "platform/core/engine.h"

namespace {

// Measures what the object model costs: a frame over many behaviours, building a prefab, cloning a
// live tree and destroying a wide parent. Each benchmark sets up its own engine, and the two tree
// benchmarks share one 50-object JSON layout whose components name Spinner as a string, so they
// register that type before the first Instantiate. Spinner does almost nothing in Update, which
// leaves the engine's own overhead as the bulk of the frame figure.
struct Spinner : platform::Behaviour {
  float angle = 0;
  void Update() override { angle += clock().deltaTime; }
  void Fields(platform::FieldVisitor& v) override {
    Behaviour::Fields(v);
    v.Field("angle", angle);
  }
};

void BM_FrameWith1000Behaviours(benchmark::State& state) {
  platform::Engine engine;
  for (int i = 0; i < 1000; ++i) {
    engine.scene().CreateGameObject("o" + std::to_string(i)).AddComponent<Spinner>();
  }
  // One frame runs untimed, so work done only on the first frame stays out of the figures.
  engine.Frame();
  for (auto _ : state) engine.Frame();
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameWith1000Behaviours);

nlohmann::json FiftyObjectPrefab() {
  nlohmann::json root = {{"name", "Pile"}, {"children", nlohmann::json::array()}};
  for (int i = 0; i < 7; ++i) {
    nlohmann::json row = {{"name", "Row" + std::to_string(i)},
                          {"transform", {{"position", {0, i, 0}}}},
                          {"children", nlohmann::json::array()}};
    for (int j = 0; j < 6; ++j) {
      row["children"].push_back(
          {{"name", "Item" + std::to_string(j)},
           {"transform", {{"position", {j, 0, 0}}, {"rotation", {0, 15 * j, 0}}}},
           {"components", {{{"type", "Spinner"}, {"angle", j}}}}});
    }
    // push_back copies the row, so it has to be filled first; items added to it afterwards would
    // not reach root.
    root["children"].push_back(row);
  }
  return root;  // 1 + 7 + 42 = 50 objects
}

void BM_InstantiatePrefab50(benchmark::State& state) {
  platform::Engine engine;
  engine.registry().Register<Spinner>("Spinner");
  platform::Prefab prefab("Bench/Pile", FiftyObjectPrefab());
  for (auto _ : state) {
    auto* go = engine.scene().Instantiate(prefab);
    // Destroying is part of the timed work and keeps the scene from growing with the iterations.
    engine.scene().DestroyImmediate(*go);
  }
}
BENCHMARK(BM_InstantiatePrefab50);

void BM_CloneLive50(benchmark::State& state) {
  platform::Engine engine;
  engine.registry().Register<Spinner>("Spinner");
  platform::Prefab prefab("Bench/Pile", FiftyObjectPrefab());
  // Built once outside the loop, so each iteration times a copy of live objects, not a build from
  // JSON.
  auto* original = engine.scene().Instantiate(prefab);
  for (auto _ : state) {
    auto& copy = engine.scene().Instantiate(*original);
    engine.scene().DestroyImmediate(copy);
  }
}
BENCHMARK(BM_CloneLive50);

// Destroying a parent with many children: linear in their number (the Arg doubles the count
// twice over, so the time per child should stay flat).
void BM_DestroyParentWithChildren(benchmark::State& state) {
  platform::Engine engine;
  const auto children = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // Only the destruction is timed; creating up to 160000 children would otherwise swamp it.
    state.PauseTiming();
    auto& parent = engine.scene().CreateGameObject("Parent");
    for (int i = 0; i < children; ++i) engine.scene().CreateGameObject("Child", &parent);
    state.ResumeTiming();
    engine.scene().DestroyImmediate(parent);
  }
  state.SetItemsProcessed(state.iterations() * children);
}
BENCHMARK(BM_DestroyParentWithChildren)
    ->Arg(10000)
    ->Arg(40000)
    ->Arg(160000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
