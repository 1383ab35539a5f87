#pragma once
// The behaviour of every item the player can tap away.
#include <functional>
#include <glm/glm.hpp>
#include <string>

#include "platform/core/behaviour.h"

namespace velloran {

/// Sits on a body holder (see GameItemRoot). A tap that counts tells the item set, runs the
/// kind's own action, removes the item with a short shrink, keeps the removed-item counter up to
/// date and places the click and removal effects. Kinds change it through the four virtual
/// operations and `onClick`.
class GameItem : public platform::Behaviour {
 public:
  /// Seconds of the removal shrink (unscaled: it finishes during pauses too).
  static constexpr float kShrinkSeconds = 0.2f;

  /// Tapped or otherwise triggered: takes no further tap.
  bool hasClick = false;
  /// Counted: part of the level's item total, and its removal adds to the removed counter.
  bool hasAddGameItemCount = false;

  /// Tappable again, and the body stopped.
  virtual void ResetData();
  /// Removes the item after a tap.
  virtual void DestroySelf();
  /// Places the removal effect at the holder.
  virtual void SetItemDestroyEffect();
  /// Places the click effect at the holder.
  virtual void SetItemClickEffect();

  /// The tap handler: every guard, then the tap.
  void OnPointerDown() final;
  /// Until it is tapped or on its way out: a near miss of the finger may still reach it.
  bool TakesTaps() const override { return !hasClick && !hasRemoved; }
  /// Removal by a star's blast: always counted, no click sound. An item whose removal has
  /// already begun (a second blast, or a tap, in the same step) is left alone.
  void DoStarEffect();
  /// Its removal has begun: it is on its way out and counts for nothing more.
  bool isRemoved() const { return hasRemoved; }
  /// Seconds of one hint glow.
  static constexpr float kHintSeconds = 0.8f;
  /// A glow that says "this can still be tapped": the item's own light rises and falls once.
  /// Only its look changes, never its body.
  void PulseHint();

  void Fields(platform::FieldVisitor& v) override;

 protected:
  /// The kind's tap action, set when the kind is created; empty for a plain item.
  std::function<void()> onClick;

  /// Takes the body and every collider away (end of frame) and shrinks the holder over
  /// `seconds` of unscaled time (game time when `unscaled` is false), then destroys it.
  void RemoveBodyAndShrink(float seconds, bool unscaled = true);
  /// Takes this item off the item set's list.
  void LeaveItemSet();

  /// Set once the removal has begun, by every kind's removal.
  bool hasRemoved = false;

 private:
  /// True when the pointer that went down this frame is over a UI element that takes raycasts.
  bool IsPointerOverUI();
  bool IsPointerOverUI(glm::vec2 screenPoint);
  /// Builds the effect asset at the holder, unrotated, under the controller's itemPosition.
  void PlaceEffect(const std::string& asset);
};

}  // namespace velloran
