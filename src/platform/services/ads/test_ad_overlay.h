#pragma once
#include <functional>
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/text.h"

namespace platform {

class GameObject;
class Scene;

/// The full-screen "ad" of the test ad network: a top-sorting canvas with a dark panel, the title
/// "Test ad", a countdown and a close button (the consent dialog shows "Allow" and "Deny"
/// instead). The countdown runs on real time, since the game stops game time while an ad plays.
/// Closing destroys the overlay. Built by the test ad network; main thread only.
class TestAdOverlay final : public Behaviour {
 public:
  enum class Kind { RewardedVideo, Interstitial, Consent };

  /// What the network hears. Each runs on the main thread; any may be empty.
  struct Hooks {
    std::function<void()> onCountdownEnd;  ///< once, when the countdown reaches 0
    std::function<void()> onClick;         ///< the ad itself was tapped
    /// Once, when the overlay goes (close button, or destroyed with the scene).
    std::function<void(bool countdownDone)> onClose;
    std::function<void(bool allowed)> onConsent;  ///< the consent dialog's choice
  };

  /// Sorting order of the overlay's canvas: above every canvas of the game.
  static constexpr int kSortingOrder = 30000;

  /// Builds the overlay as a scene root that survives scene switches. `seconds` is the length of
  /// the countdown (ignored for Consent).
  static GameObject& Create(Scene& scene, Kind kind, float seconds, Hooks hooks);

  /// The label that shows CountdownLabel().
  Ref<Text> countdownText;

  Kind kind() const { return kind_; }
  /// Real seconds left on the countdown, 0 once done.
  float remainingSeconds() const;
  bool countdownDone() const { return countdownDone_; }
  /// What the countdown shows now ("Reward in 5", then "Reward earned").
  std::string CountdownLabel() const;

  /// The close button: ends the ad. Closing before the countdown ends earns nothing.
  void Close();
  /// A tap on the ad's body.
  void Click();
  /// The consent dialog's buttons; also closes the overlay.
  void Choose(bool allowed);

  void Update() override;
  void OnDestroy() override;
  void Fields(FieldVisitor& v) override;

 private:
  void Refresh();

  Kind kind_ = Kind::RewardedVideo;
  float seconds_ = 0;
  double startedAt_ = 0;
  bool countdownDone_ = false;
  bool closed_ = false;
  Hooks hooks_;
};

}  // namespace platform
