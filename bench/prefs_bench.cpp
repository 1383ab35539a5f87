// Preference writes and reads per second on the SQLite store. Every write is its own durable
// transaction (WAL, synchronous=FULL), so the write figures are bound by the disk's fsync and are
// measured in wall-clock time. The file lives under $TMPDIR (or /tmp); point TMPDIR at the disk
// you want to measure. The memory store is there for comparison.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/prefs/sqlite_prefs.h"

namespace platform {
namespace {

class BenchDir {
 public:
  BenchDir() {
    std::string pattern = std::filesystem::temp_directory_path() / "velloran-prefs-bench-XXXXXX";
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~BenchDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

constexpr int kKeys = 64;

std::vector<std::string> Keys() {
  std::vector<std::string> keys;
  for (int i = 0; i < kKeys; ++i) keys.push_back("LS" + std::to_string(i));
  return keys;
}

/// Runs `body(store, keys, i)` on a fresh store; state.range(0) = 1 for SQLite, 0 for memory.
template <typename Body>
void Run(benchmark::State& state, bool fill, Body body) {
  BenchDir dir;
  auto prefs = state.range(0) ? OpenPrefs(dir.path()) : MakeMemoryPrefs();
  if (state.range(0) && !dynamic_cast<SqlitePrefs*>(prefs.get())) {
    state.SkipWithError("the SQLite store did not open");
    return;
  }
  const auto keys = Keys();
  if (fill) {
    for (int i = 0; i < kKeys; ++i) {
      prefs->SetInt(keys[i], i);
      prefs->SetString(keys[i] + "s", std::string(32, 'x'));
    }
  }
  int i = 0;
  for (auto _ : state) body(*prefs, keys, i++);
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(state.range(0) ? "sqlite" : "memory");
}

void SetInt(benchmark::State& state) {
  Run(state, false, [](PrefsStore& p, const auto& keys, int i) { p.SetInt(keys[i % kKeys], i); });
}

void SetString(benchmark::State& state) {
  const std::string value(static_cast<size_t>(state.range(1)), 'v');
  Run(state, false,
      [&](PrefsStore& p, const auto& keys, int i) { p.SetString(keys[i % kKeys], value); });
}

void GetInt(benchmark::State& state) {
  Run(state, true, [](PrefsStore& p, const auto& keys, int i) {
    benchmark::DoNotOptimize(p.GetInt(keys[i % kKeys]));
  });
}

void GetString(benchmark::State& state) {
  std::vector<std::string> keys;
  for (const auto& key : Keys()) keys.push_back(key + "s");
  Run(state, true, [&](PrefsStore& p, const auto&, int i) {
    benchmark::DoNotOptimize(p.GetString(keys[i % kKeys]));
  });
}

void HasKey(benchmark::State& state) {
  Run(state, true, [](PrefsStore& p, const auto& keys, int i) {
    benchmark::DoNotOptimize(p.HasKey(keys[i % kKeys]));
  });
}

BENCHMARK(SetInt)->ArgName("sqlite")->Arg(1)->Arg(0)->UseRealTime();
BENCHMARK(SetString)
    ->ArgNames({"sqlite", "bytes"})
    ->Args({1, 32})
    ->Args({1, 4096})
    ->Args({0, 32})
    ->UseRealTime();
BENCHMARK(GetInt)->ArgName("sqlite")->Arg(1)->Arg(0)->UseRealTime();
BENCHMARK(GetString)->ArgName("sqlite")->Arg(1)->Arg(0)->UseRealTime();
BENCHMARK(HasKey)->ArgName("sqlite")->Arg(1)->Arg(0)->UseRealTime();

}  // namespace
}  // namespace platform
