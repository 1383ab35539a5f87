#pragma once
// A small level played headless: a mixed pile tapped away item by item. It records every
// body's pose after every frame, and the events, bit for bit, so that two runs can be
// compared. Used in-process by the tests and in a fresh process by pile_trace_writer.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class Engine;
}

namespace platform::testing {

class PileGame {
 public:
  struct Run {
    /// For each frame: the frame number, the number of words that follow, each body's position
    /// and rotation as raw float bits, then a hash of each event of that frame.
    std::vector<uint32_t> trace;
    int taps = 0;
    int events = 0;
  };

  /// Puts the physics, input and taps into `engine`, with a main camera and the ground: what
  /// the game's start-up does before any level. The engine must outlive this object's use.
  explicit PileGame(Engine& engine);

  /// Loads another level (a row of crates), plays it for a while with a tap, and clears it:
  /// what ran in the process before the level under test.
  void PlayAndClearOtherLevel();
  /// Loads the level under test, tells the engine its content was replaced, and plays it for
  /// `frames` headless frames with taps on given items at given frames.
  Run PlayPile(int frames);

 private:
  void Tap(const std::string& path);
  void Release();

  Engine& engine_;
  std::vector<std::string> journal_;
};

/// Writes and reads a trace as raw bytes.
bool WriteTrace(const std::string& path, const std::vector<uint32_t>& trace);
std::vector<uint32_t> ReadTrace(const std::string& path);

}  // namespace platform::testing
