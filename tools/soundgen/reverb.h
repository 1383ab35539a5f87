#pragma once
// A small Schroeder-style room (parallel damped combs into series all-passes per side, with
// slightly different lengths left and right for width). Soft sounds want a little space.
#include <vector>

#include "stereo_buffer.h"

namespace velloran::soundgen {

class Reverb {
 public:
  /// `room` 0..1 sets the decay, `damp` 0..1 how fast highs die.
  Reverb(float room, float damp);
  /// Adds the wet signal (`wet` times the room's output) to `buffer`. A wrapping buffer is run
  /// twice round so its own tail is already ringing at the start: the loop seam stays smooth.
  void Apply(StereoBuffer& buffer, float wet);

 private:
  struct Comb {
    std::vector<float> line;
    size_t at = 0;
    float store = 0;
  };
  struct AllPass {
    std::vector<float> line;
    size_t at = 0;
  };
  struct Side {
    std::vector<Comb> combs;
    std::vector<AllPass> allPasses;
  };
  float Process(Side& side, float in);

  Side left_, right_;
  float feedback_, damp_;
};

}  // namespace velloran::soundgen
