#pragma once
#include "platform/core/behaviour.h"

namespace velloran {

/// A fire (tag "Fire"): not tappable and not counted. Its flames and the ice that puts them out
/// come with the fire.
class Fire : public platform::Behaviour {};

}  // namespace velloran
