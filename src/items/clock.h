#pragma once
#include "items/game_item.h"
#include "items/game_item_root.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/core/signal.h"

namespace velloran {

/// A clock (tag "Clock"): keeps a copy of the item tapped last and, tapped, brings that copy
/// back where the item was. Using a clock does not raise the removed-item counter.
class Clock : public GameItem {
 public:
  /// Seconds the brought-back copy grows (unscaled), and the clock's own shrink (game time).
  static constexpr float kRestoreSeconds = 0.3f;
  static constexpr float kShrinkSeconds = 0.2f;

  bool isQuestionCube = false;

  void Awake() final;
  void Start() override;
  void OnDestroy() override;
  void Fields(platform::FieldVisitor& v) override;

  /// Takes a copy of the item set's `clickItem` (the item being tapped).
  void SetLastClickItem();
  void ResetData() override;
  void DestroySelf() override;

  /// The copy held now; empty when the clock has none.
  platform::GameObject* lastClickItemSnapshot() const { return lastClickItem.get(); }

 protected:
  /// The creation step; a question cube marks itself first.
  virtual void Init();

 private:
  void Restore();
  /// Stops taking copies: a tapped clock no longer listens.
  void StopListening();

  platform::Ref<platform::GameObject> lastClickItemRoot;
  platform::Ref<platform::GameObject> lastClickItem;
  platform::Ref<GameItemRoot> listenRoot_;
  platform::Signal<>::Id listener_ = 0;
  bool listening_ = false;
};

}  // namespace velloran
