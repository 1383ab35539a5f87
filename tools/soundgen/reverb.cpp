/*
 * Adds a room's echo to a buffer. Apply feeds the mono sum of the dry sound to Process once for
 * each side, where parallel combs build the decaying echoes and all-passes in series blur them.
 * The delay lines keep their contents between calls, so a second Apply begins with the first one's
 * tail.
 */
#include "reverb.h"

namespace velloran::soundgen {
namespace {
// Delay lengths in frames at 48 kHz (the classic 44.1 kHz set, scaled).
constexpr int kCombs[] = {1214, 1293, 1390, 1476, 1548, 1622, 1695, 1760};
constexpr int kAllPasses[] = {605, 480, 371, 245};
constexpr int kSpread = 25;
}  // namespace

// A room of 0.6 gives a feedback of 0.868; at 1 it is 0.98, still below 1, so the echoes die away.
Reverb::Reverb(float room, float damp) : feedback_(0.7f + 0.28f * room), damp_(damp * 0.4f) {
  for (int n : kCombs) {
    left_.combs.push_back({std::vector<float>(n), 0, 0});
    right_.combs.push_back({std::vector<float>(n + kSpread), 0, 0});
  }
  for (int n : kAllPasses) {
    left_.allPasses.push_back({std::vector<float>(n), 0});
    right_.allPasses.push_back({std::vector<float>(n + kSpread), 0});
  }
}

float Reverb::Process(Side& side, float in) {
  float out = 0;
  for (Comb& c : side.combs) {
    const float y = c.line[c.at];
    // Smooths what is fed back, so highs fade faster with each round.
    c.store = y * (1 - damp_) + c.store * damp_;
    c.line[c.at] = in + c.store * feedback_;
    if (++c.at == c.line.size()) c.at = 0;
    out += y;
  }
  for (AllPass& a : side.allPasses) {
    const float delayed = a.line[a.at];
    a.line[a.at] = out + delayed * 0.5f;
    out = delayed - out;
    if (++a.at == a.line.size()) a.at = 0;
  }
  return out;
}

void Reverb::Apply(StereoBuffer& buffer, float wet) {
  const size_t n = buffer.frames();
  // Copies, because the loop below writes into the buffer it would otherwise read again.
  const std::vector<float> dryL = buffer.left(), dryR = buffer.right();
  const int passes = buffer.wraps() ? 2 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    const bool keep = pass == passes - 1;
    for (size_t i = 0; i < n; ++i) {
      const float in = (dryL[i] + dryR[i]) * 0.015f;
      const float l = Process(left_, in), r = Process(right_, in);
      if (keep) {
        buffer.left()[i] += l * wet;
        buffer.right()[i] += r * wet;
      }
    }
  }
}

}  // namespace velloran::soundgen
