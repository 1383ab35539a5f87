#pragma once
#include <vector>

#include "items/game_item.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

namespace velloran {

/// A nesting doll (tag "Matryoshka"): the first tap opens it (the outer stage shrinks away and
/// the inner one shows), the second removes it. Only the removal counts.
class Matryoshka : public GameItem {
 public:
  /// Seconds the outer stage takes to shrink away (unscaled); the doll takes no tap meanwhile.
  static constexpr float kOpenSeconds = 0.3f;
  static constexpr int kStages = 2;

  void Awake() override;
  /// Only the click sound: the doll leaves through its own stages.
  void DestroySelf() override;

  /// The stage showing now, from 0.
  int stage() const { return curIndex; }

 private:
  void NextStage();
  void RealDestroySelf();

  int curIndex = 0;
  std::vector<platform::Ref<platform::GameObject>> modles;
};

}  // namespace velloran
