#pragma once
#include "items/clock.h"

namespace velloran {

/// A question cube (tag "QuestionCube"): a clock whose copy appears where the cube was when the
/// item was tapped.
class QuestionCube : public Clock {
 protected:
  void Init() override {
    isQuestionCube = true;
    Clock::Init();
  }
};

}  // namespace velloran
