#pragma once
// An interface graphic that draws nothing but still takes the pointer: laid over an area, it
// swallows the touches there without being seen.
#include "platform/ui/graphic.h"

namespace velloran {

class EmptyRaycast final : public platform::Graphic {
 public:
  void Populate(const platform::UiGraphicContext&, platform::UiDrawList&) override {}
};

}  // namespace velloran
