// Plays the test pile in a process of its own and writes its trace, so that the determinism
// test can compare against a run that nothing ran before.
#include <cstdio>
#include <cstdlib>

#include "pile_scenario.h"
#include "platform/core/engine.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FRAMES TRACE_FILE\n", argv[0]);
    return 2;
  }
  platform::Engine engine;
  platform::testing::PileGame game(engine);
  const auto run = game.PlayPile(std::atoi(argv[1]));
  return platform::testing::WriteTrace(argv[2], run.trace) ? 0 : 1;
}
