#pragma once
// What a result popup does once it is open: on a win the sting, the stars popping in one by one
// with a rising chime, the coins counting up and a burst of confetti; on a loss the soft "oh
// no"; the popup's cat reacts to both. Everything runs on real time beside the popup's own opening,
// and nothing of it holds the popup's buttons back: they take taps from the first frame, as before.
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/time/routine.h"
#include "platform/ui/text.h"

namespace velloran {

class ResultCelebration final : public platform::Behaviour {
 public:
  /// Seconds after opening before the first star, and between two stars.
  static constexpr float kFirstStar = 0.35f;
  static constexpr float kStarInterval = 0.3f;
  /// Seconds a star takes to pop in.
  static constexpr float kStarPop = 0.25f;
  /// When the coin count starts, and how long it runs.
  static constexpr float kCountDelay = 0.3f;
  static constexpr float kCountSeconds = 0.9f;

  /// The stars, in the order they pop in; empty on a popup without stars.
  std::vector<platform::Ref<platform::GameObject>> stars;
  /// The coins label that counts up; may be empty.
  platform::Ref<platform::Text> coinText;
  /// An inactive child with a Confetti burst, switched on for a win; may be empty.
  platform::Ref<platform::GameObject> confetti;
  /// The popup's drawn cat, which hops on a win and hangs its head on a loss; may be empty.
  platform::Ref<platform::GameObject> cat;
  /// Seconds the cat's reaction lasts.
  static constexpr float kCatSeconds = 1.0f;

  /// A win with `gainedStars` of the stars (the first ones) and `coins` paid.
  void Celebrate(int gainedStars, int coins);
  /// A loss: the "oh no".
  void Commiserate();
  /// Ends the count at once and shows `coins` (a reward that changes the sum).
  void ShowCoins(int coins);

  void Fields(platform::FieldVisitor& v) override;

 private:
  platform::Routine PopStars(int gainedStars);
  /// `hop` true: two happy hops; false: it sinks and shakes its head.
  void React(bool hop);

  /// The stars' own scales, which they pop back to.
  std::vector<glm::vec3> starScales_;
};

}  // namespace velloran
