#pragma once
#include "items/game_item.h"

namespace velloran {

/// A nesting doll (tag "Matryoshka"): for now tapped away like any item; its second stage comes
/// with the dolls.
class Matryoshka : public GameItem {};

}  // namespace velloran
