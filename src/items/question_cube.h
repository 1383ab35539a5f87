#pragma once
#include "items/clock.h"

namespace velloran {

/// A question cube (tag "QuestionCube"): a clock whose copy appears at the cube; for now tapped
/// away like any item.
class QuestionCube : public Clock {};

}  // namespace velloran
