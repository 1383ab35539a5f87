#pragma once
// The level in play: turns a freshly built level tree into something to play, and is the registry
// through which the tappable items report taps.
#include <string>
#include <vector>

#include "items/game_item.h"
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/core/signal.h"
#include "platform/physics/rigidbody.h"

namespace velloran {

/// Attached by the controller to the root of a level right after the level is built. On creation
/// it gives every body but the cat's a holder (a new object that carries the body and the
/// behaviour its tag asks for, with the authored item as its first child), freezes everything and
/// grows the holders in; when the counted items have grown it releases the physics. A level that
/// offers a new item lets taps count and asks only a moment's look later.
class GameItemRoot final : public platform::Behaviour {
 public:
  /// Seconds of game time before the holders start growing, and how long they grow.
  static constexpr float kAppearDelay = 0.5f;
  static constexpr float kAppearSeconds = 0.5f;
  /// Seconds the grown pile stands in view (its physics running) before a new item is offered.
  static constexpr float kPromptLookSeconds = 0.8f;

  // --- The record, in declaration order. ---

  /// The item set of the level in play; replaced by the next level's.
  static platform::Ref<GameItemRoot> Instance;
  /// The counted tappable items still in play.
  std::vector<platform::Ref<GameItem>> gameItems;
  /// True once the physics has been released and taps count.
  bool hasReady = false;
  /// The holder of the item tapped last.
  platform::Ref<platform::GameObject> clickItem;
  /// Raised at every accepted tap.
  platform::Signal<> onClickGameItem;

  /// Discovery: holders, kinds, the appear tweens.
  void Awake() override;

  /// The authored objects of the items still in play (each holder's first child), in holder
  /// order: what a player taps by name. Scripted taps look bare names up among them first.
  std::vector<platform::GameObject*> ItemObjects() const;

  /// The holder name for the `number`-th body (from 1, the cat not counted) of `mass` kg.
  static std::string HolderName(int number, float mass);

 private:
  void CheckReady();
  /// Frees the bodies, lets taps count and starts the level timer or the first-time prompts.
  void Release();
  /// Frees the bodies (once).
  void ReleaseBodies();
  void ShowItemGuide(int itemInfoIndex);
  /// True, with the entry's index, when this level introduces an entry not seen yet.
  static bool NewEntryDue(int& index);

  std::vector<platform::Ref<platform::Rigidbody>> itemRigidbodies;
  int ready = 0;
  platform::Ref<platform::Rigidbody> cat;
  /// A level without counted items is released when every holder has grown (or at once when it
  /// has none), rather than never.
  bool releaseWhenAllGrown_ = false;
  /// The new-item prompt will be shown: taps count from it, a moment after the release.
  bool promptDue_ = false;
  bool bodiesReleased_ = false;
};

}  // namespace velloran
