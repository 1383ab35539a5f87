#pragma once
#include "items/game_item.h"

namespace velloran {

/// A star (tag "Star"): for now tapped away like any item; its blast comes with the stars.
class Star : public GameItem {};

}  // namespace velloran
