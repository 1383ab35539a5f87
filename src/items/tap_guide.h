#pragma once
// The guide hand of the first levels: it points at the item the level's win line takes next.
#include <string>
#include <vector>

#include "items/game_item_root.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/rect_transform.h"

namespace velloran {

/// One level's win line as item names, in tap order (written from the stored lines by a tool).
struct TapGuideLine {
  /// Level index, from 0.
  int level = 0;
  std::vector<std::string> taps;
  void Fields(platform::FieldVisitor& v);
};

/// Sits on a hand image over the level. On `firstTapLevel` the hand points at the line's first
/// item from the moment the level timer starts until the first tap; on levels below
/// `idleHintLevels` it comes back after `idleSeconds` without a tap, pointing at the line's first
/// item still standing. It never takes touches.
class TapGuide final : public platform::Behaviour {
 public:
  std::vector<TapGuideLine> lines;
  int firstTapLevel = 0;
  int idleHintLevels = 3;
  float idleSeconds = 4;
  /// The hand; its pivot is the fingertip.
  platform::Ref<platform::RectTransform> hand;

  void Start() override;
  void Update() override;
  void Fields(platform::FieldVisitor& v) override;

  /// The holder of the first item of `taps` still in play under `root`; null when none is.
  static platform::GameObject* NextStanding(GameItemRoot& root,
                                            const std::vector<std::string>& taps);

 private:
  const TapGuideLine* LineOf(int level) const;
  /// Where the item is drawn, in screen pixels; false when it is off screen.
  bool ScreenPoint(const platform::GameObject& holder, glm::vec2& out) const;
  void Show(bool shown);

  platform::Ref<GameItemRoot> root_;
  int taps_ = 0;
  float lastTapTime_ = 0;
};

}  // namespace velloran
