#pragma once
#include "platform/core/behaviour.h"

namespace velloran {

/// A fire (tag "Fire"): not tappable and not counted. Its flames light a second after it
/// appears; ice puts it out, a bomb puts it out and explodes, the cat catches fire from it.
class Fire : public platform::Behaviour {
 public:
  /// Seconds of game time before the flames light.
  static constexpr float kLightDelay = 1;
  /// Seconds of the shrink when it is put out (unscaled).
  static constexpr float kOutSeconds = 0.2f;
  /// The flame effect (content path).
  static constexpr const char* kFireEffect = "FireEffect";
  static constexpr const char* kLightSound = "Sounds/FireWhoosh";

  void Start() override;
  void OnTriggerEnter(platform::Collider& other) override;
  /// Puts the fire out: no body, no colliders, a short shrink, gone. Once only.
  void DestroySelf();
  /// Put out (or going out): it lights nothing and reacts to nothing more.
  bool isOut() const { return isOut_; }

 private:
  void SetFire();

  bool isOut_ = false;
  /// The cat catches fire once per fire, not once per collider of it that enters.
  bool hasBurntCat_ = false;
};

}  // namespace velloran
