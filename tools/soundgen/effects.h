#pragma once
// The game's sound effects, each short and soft: taps, pops and chimes a player hears hundreds
// of times must never tire the ear.
#include <string>
#include <vector>

#include "stereo_buffer.h"

namespace velloran::soundgen {

struct Effect {
  std::string name;  ///< file name without extension
  StereoBuffer sound;
};

/// Every effect, rendered.
std::vector<Effect> GameEffects();

}  // namespace velloran::soundgen
