#pragma once
#include "items/game_item.h"

namespace velloran {

/// A bomb (tag "Bomb"): not counted. For now it is tapped away like any item; its blast comes with
/// the bombs.
class Bomb : public GameItem {};

}  // namespace velloran
