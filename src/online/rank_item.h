#pragma once
// The component of a leaderboard row ("UI/RankItem"): its labels and the badges of places 1 to 3.
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace velloran {

class RankItem final : public platform::Behaviour {
 public:
  platform::Ref<platform::Text> rank;
  platform::Ref<platform::Text> playerName;
  platform::Ref<platform::Text> count;
  /// One badge each for places 1, 2 and 3, in that order.
  std::vector<platform::Ref<platform::Image>> badges;

  void Fields(platform::FieldVisitor& v) override {
    Behaviour::Fields(v);
    v.Field("rank", rank);
    v.Field("playerName", playerName);
    v.Field("count", count);
    v.Field("badges", badges);
  }
};

}  // namespace velloran
