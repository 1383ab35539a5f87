#pragma once
#include "platform/core/behaviour.h"
#include "platform/tween/fade_target.h"

namespace platform {

class GameObject;

/// Opacity and input switches for a whole subtree; groups multiply (alpha) and combine (flags)
/// down the hierarchy unless a group ignores its parents. A disabled group has no effect. A
/// FadeTarget, so Tween::Fade drives `alpha`. Main thread only.
class CanvasGroup final : public Behaviour, public FadeTarget {
 public:
  /// 0..1, multiplies the opacity of everything below.
  float alpha = 1;
  /// False: buttons, fields and scroll views below do not react (they still block the pointer).
  bool interactable = true;
  /// False: nothing below is hit by the pointer, which passes through to what lies behind.
  bool blocksRaycasts = true;
  /// True: the groups above do not apply here or below.
  bool ignoreParentGroups = false;

  float GetAlpha() const override { return alpha; }
  void SetAlpha(float a) override { alpha = a; }

  /// The combined settings of every group on `go` and above it.
  static float EffectiveAlpha(const GameObject& go);
  static bool EffectiveInteractable(const GameObject& go);
  static bool EffectiveBlocksRaycasts(const GameObject& go);

  void Fields(FieldVisitor& v) override;
};

}  // namespace platform
