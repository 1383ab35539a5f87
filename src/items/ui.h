#pragma once
#include "platform/core/behaviour.h"

namespace velloran {

/// Button hooks a scene may bind to a cat button and a move button; neither does anything in
/// this version, nor does the first frame.
class UI final : public platform::Behaviour {
 public:
  void Start() override {}
  void CatButton() {}
  void MoveButton() {}
};

}  // namespace velloran
