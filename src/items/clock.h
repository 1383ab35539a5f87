#pragma once
#include "items/game_item.h"

namespace velloran {

/// A clock (tag "Clock"): for now tapped away like any item; bringing back the last removed item
/// comes with the clocks.
class Clock : public GameItem {};

}  // namespace velloran
