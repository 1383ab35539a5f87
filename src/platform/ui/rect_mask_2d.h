#pragma once
#include "platform/core/behaviour.h"

namespace platform {

/// Clips everything below its object to the object's rect without needing a graphic (the usual
/// viewport of a scroll view). Clipping also limits where children can be hit by the pointer.
class RectMask2D final : public Behaviour {
 public:
  void Fields(FieldVisitor& v) override { Behaviour::Fields(v); }
};

}  // namespace platform
