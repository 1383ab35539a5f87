#pragma once
#include "items/game_item.h"

namespace velloran {

/// A mover (tag "CatMove"): for now tapped away like any item; carrying the cat comes with the
/// movers.
class CatMoveItem : public GameItem {};

}  // namespace velloran
