// The whole replay of the stored lines (every level's win and lose line, each from a fresh
// start, as `levelcheck --all` plays them) against the game time it covers. The counter
// `x_real_time` is game seconds per wall second: the replay must stay above 100 of them for CI to
// check every level on every run. The first run mixes the sound as if someone listened (decoding
// the menu theme and a level track for every line); the second plays it unheard, as the checker
// does.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "items/item_info.h"
#include "level_lines.h"
#include "platform/core/log.h"

namespace {

using velloran::levelcheck::Lines;

void ReplayAllStoredLines(benchmark::State& state, bool music) {
  std::vector<std::pair<int, Lines>> levels;
  for (int index = 0; index < 64; ++index) {
    Lines lines;
    if (velloran::levelcheck::LoadLines(velloran::levelcheck::LinesFile("", index), lines, nullptr))
      levels.emplace_back(index, lines);
  }
  if (levels.empty()) {
    state.SkipWithError("no stored lines found");
    return;
  }
  platform::Log::SetSink([](platform::LogLevel, const std::string&) {});
  double gameSeconds = 0, wallSeconds = 0;
  int failures = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (const auto& [index, lines] : levels) {
      for (const auto* line : {&lines.win, &lines.lose}) {
        velloran::ItemInfo::guideIndex.clear();
        const auto result = velloran::levelcheck::PlayLine(index, *line, "", music);
        if (!result.error.empty()) ++failures;
        gameSeconds += result.played;
      }
    }
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  platform::Log::SetSink({});
  state.counters["levels"] = static_cast<double>(levels.size());
  state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
  state.counters["x_real_time"] = gameSeconds / wallSeconds;
  if (failures > 0) state.SkipWithError("a stored line could not be played; run levelcheck --all");
}
void BM_ReplayAllStoredLines(benchmark::State& state) {
  ReplayAllStoredLines(state, true);
}
void BM_ReplayAllStoredLinesWithoutMusic(benchmark::State& state) {
  ReplayAllStoredLines(state, false);
}
BENCHMARK(BM_ReplayAllStoredLines)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ReplayAllStoredLinesWithoutMusic)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
